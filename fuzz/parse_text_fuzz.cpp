// Fuzzes ParseText with a handler that rewrites every "SRC" through Helpslim's rule, checking
// that the pieces rebuild the page and that rewritten values read back as written.
#include "help_optimizer/attribute_rules.h"
#include "outside/tagsift/tagsift.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The attribute rules leave a tag alone when GetValue, SetValue or BuildAbsURL is null, so a
// pointer left unset here would let the last loop pass without testing a rewrite.
helpslim::TagsiftFunctions Functions() {
  helpslim::TagsiftFunctions f;
  f.ParseText = &ParseText;
  f.GetValue = &GetValue;
  f.SetValue = &SetValue;
  f.GetBaseURL = &GetBaseURL;
  f.GetRootURL = &GetRootURL;
  f.BuildAbsURL = &BuildAbsURL;
  return f;
}

struct Collector {
  // Must stay the first member: ParseText gets only the handler's address, and Self casts that
  // back to the Collector around it.
  TagsiftHandler handler{&kTable};
  std::string joined;
  std::vector<std::pair<std::string, int>> tags;
  static Collector* Self(TagsiftHandler* h) { return reinterpret_cast<Collector*>(h); }
  static int OnTag(TagsiftHandler* h, const char* tag, int kind, const char*) {
    // Tags and text go into one string in call order, so a lost or repeated piece shows when it is
    // compared with the page.
    Self(h)->joined += tag;
    Self(h)->tags.emplace_back(tag, kind);
    return 0;
  }
  static int OnText(TagsiftHandler* h, const char* text) {
    Self(h)->joined += text;
    return 0;
  }
  static constexpr TagsiftHandlerTable kTable{&OnTag, &OnText, nullptr, nullptr};
};

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Cut at the first zero byte, because ParseText takes a C string and could not give back what
  // follows.
  const std::string page(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  Collector collector;
  Check(ParseText(page.c_str(), &collector.handler) == 1);
  Check(collector.joined == page);

  const helpslim::TagsiftFunctions functions = Functions();
  helpslim::PageContext context;
  context.functions = &functions;
  context.baseAddress = "file:///project/page.htm";
  // An even size such as 10 skips conversion; an odd one such as 11 converts through 1252.
  context.pageCodePage = size % 2 == 0 ? 65001 : 1252;
  helpslim::DuplicateGroups groups;

  for (const auto& [tag, kind] : collector.tags) {
    char value[TAGSIFT_BUFFER_SIZE];
    if (GetValue(tag.c_str(), "SRC", value) == 0) continue;
    char address[TAGSIFT_BUFFER_SIZE];
    if (BuildAbsURL(value, context.baseAddress.c_str(), address) == 1) {
      // Every pair shares its first path, so all addresses land in one group with a long
      // representative full of special characters.
      groups.AddPair("/representative/" + std::string(300, 'r') + "\"&'<>.png", address);
    }
    // Setting a value and reading it back gives the value.
    const std::string wanted = std::string(value) + "&\"'x";
    std::string buffer(tag);
    // Six bytes per character allow for escaping. The value a.png makes wanted 9 characters long,
    // which adds 54 + 32 = 86 bytes.
    buffer.resize(buffer.size() + 6 * wanted.size() + 32, '\0');
    Check(SetValue(buffer.data(), "SRC", wanted.c_str(), buffer.size()) == 1);
    char readBack[TAGSIFT_BUFFER_SIZE];
    // wanted is four characters longer than value and may no longer fit readBack.
    if (wanted.size() < TAGSIFT_BUFFER_SIZE) {
      Check(GetValue(buffer.c_str(), "SRC", readBack) == 1);
      Check(wanted == readBack);
    }
    // A buffer too small is refused, not overrun.
    std::vector<char> small(tag.size() + 1);
    std::memcpy(small.data(), tag.c_str(), small.size());
    SetValue(small.data(), "SRC", wanted.c_str(), small.size());
    Check(std::strlen(small.data()) < small.size());
  }
  // Helpslim's rule, now that the groups hold the page's own addresses.
  for (const auto& [tag, kind] : collector.tags) {
    const std::string rewritten = helpslim::ApplySourceRule(tag.c_str(), kind, context, groups);
    // WithValue pads its buffer with zeros; any it failed to cut off would be found here.
    Check(rewritten.find('\0') == std::string::npos);
  }
  return 0;
}
