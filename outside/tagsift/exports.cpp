// The exported C functions of "Tagsift.DLL", thin wrappers over the tokenizer, the attribute
// operations and the address operations.
#include "outside/tagsift/tagsift.h"

#include "outside/tagsift/addresses.h"
#include "outside/tagsift/attributes.h"
#include "outside/tagsift/tokenizer.h"

#include <strings.h>

#include <cstring>
#include <string>

#define TAGSIFT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Copies `text` into a TAGSIFT_BUFFER_SIZE buffer; an answer that does not fit leaves it empty.
int WriteAnswer(const std::optional<std::string>& text, char* out) {
  if (out == nullptr) return 0;
  // The size must stay below the buffer size to leave room for the terminator. A zero byte inside
  // the answer is refused too, as a C caller would see only the part before it.
  if (!text || text->size() >= TAGSIFT_BUFFER_SIZE || text->find('\0') != std::string::npos) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, text->c_str(), text->size() + 1);
  return 1;
}

}  // namespace

// Runs the tokenizer over the whole text and reports each piece through the handler's table before
// returning. Each callback in the table may be null and is then skipped.
TAGSIFT_EXPORT int ParseText(const char* text, TagsiftHandler* handler) {
  if (text == nullptr || handler == nullptr || handler->table == nullptr) return 0;
  const std::string_view page(text);
  const TagsiftHandlerTable* table = handler->table;
  // One string serves all pieces and gives each its terminating zero. The pointer passed to a
  // callback holds only until the next piece, so a handler must copy what it keeps.
  std::string piece;
  tagsift::Tokenize(page, [&](const tagsift::Piece& p) {
    piece.assign(p.text);
    if (p.isTag) {
      if (table->OnTag) table->OnTag(handler, piece.c_str(), p.kind, p.name.c_str());
    } else if (table->OnText) {
      table->OnText(handler, piece.c_str());
    }
  });
  // The end callback takes an int, so longer pages report INT32_MAX.
  if (table->OnEnd) table->OnEnd(handler, static_cast<int>(page.size() > INT32_MAX ? INT32_MAX : page.size()));
  return 1;
}

TAGSIFT_EXPORT int GetValue(const char* tag, const char* name, char* value) {
  // Emptied first, so the buffer holds a valid string even when the other arguments are null.
  if (value != nullptr) value[0] = '\0';
  if (tag == nullptr || name == nullptr || value == nullptr) return 0;
  return WriteAnswer(tagsift::AttributeValue(tag, name), value);
}

TAGSIFT_EXPORT int SetValue(char* tag, const char* name, const char* value, size_t capacity) {
  if (tag == nullptr || name == nullptr || value == nullptr || *name == '\0') return 0;
  const std::string rewritten = tagsift::WithAttribute(tag, name, value);
  // capacity is the size of the whole tag buffer including the terminator. When the new text does
  // not fit, the tag stays as it was.
  if (rewritten.size() + 1 > capacity) return 0;
  std::memcpy(tag, rewritten.c_str(), rewritten.size() + 1);
  return 1;
}

TAGSIFT_EXPORT int DeleteValue(char* tag, const char* name) {
  if (tag == nullptr || name == nullptr) return 0;
  // The new text is a separate string, so copying it back over tag does not overlap its source.
  const std::optional<std::string> rewritten = tagsift::WithoutAttribute(tag, name);
  if (!rewritten) return 0;
  std::memcpy(tag, rewritten->c_str(), rewritten->size() + 1);  // never longer than before
  return 1;
}

TAGSIFT_EXPORT int GetEvent(const char* tag, char* event) {
  if (event != nullptr) event[0] = '\0';
  if (tag == nullptr) return 0;
  return WriteAnswer(tagsift::FirstEventAttribute(tag), event);
}

TAGSIFT_EXPORT int GetBaseURL(const char* document, char* base) {
  // Going through WriteAnswer with no answer still empties the caller's buffer.
  if (document == nullptr) return WriteAnswer(std::nullopt, base);
  return WriteAnswer(tagsift::BaseAddressOf(document), base);
}

TAGSIFT_EXPORT int GetRootURL(const char* document, char* root) {
  if (document == nullptr) return WriteAnswer(std::nullopt, root);
  return WriteAnswer(tagsift::RootAddressOf(document), root);
}

TAGSIFT_EXPORT int BuildAbsURL(const char* address, const char* base, char* result) {
  if (address == nullptr) return WriteAnswer(std::nullopt, result);
  // A null base acts as an empty one: addresses with a scheme still resolve, relative ones fail.
  return WriteAnswer(tagsift::AbsoluteAddress(address, base != nullptr ? base : ""), result);
}

TAGSIFT_EXPORT int IsLocalURL(const char* address) {
  return address != nullptr && tagsift::IsLocalAddress(address) ? 1 : 0;
}

TAGSIFT_EXPORT int IsEqualURL(const char* first, const char* second) {
  if (first == nullptr || second == nullptr) return 0;
  const auto a = tagsift::AbsoluteAddress(first, "");
  const auto b = tagsift::AbsoluteAddress(second, "");
  return a && b && strcasecmp(a->c_str(), b->c_str()) == 0 ? 1 : 0;
}

TAGSIFT_EXPORT int UnescapeURL(const char* address, char* result) {
  if (address == nullptr) return WriteAnswer(std::nullopt, result);
  // An address with "%00" fails, because WriteAnswer refuses the decoded zero byte.
  return WriteAnswer(tagsift::PercentDecode(address), result);
}

TAGSIFT_EXPORT int EscapeURL(const char* address, char* result) {
  if (address == nullptr) return WriteAnswer(std::nullopt, result);
  // Not escaped as a path, so '%', '#' and '?' keep their role: "a b?c" becomes "a%20b?c".
  return WriteAnswer(tagsift::PercentEncode(address, false), result);
}
