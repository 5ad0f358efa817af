/*
 * Keeps the open clipboard as one OpenState inside a process-wide Registry. Opening picks a source
 * and notes its types; the first question about a format works out its data through FormatData,
 * and GetClipboardData copies that into a block. Closing drops the source, the data and the blocks
 * together, while format numbers, translators and the timeout stay for the next opening.
 */
#include "platform/clipboard/clipboard.h"

#include "platform/clipboard/clipboard_source.h"

#include <QMimeData>
#include <QString>

#include <algorithm>
#include <cctype>
#include <list>
#include <map>
#include <memory>

namespace qbx::clipboard {

namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;

// Plain text as X clients and Qt offer it, best first. STRING is Latin-1; the others are taken
// as UTF-8, the system code page.
constexpr const char* kTextTypes[] = {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain",
                                      "STRING", "TEXT"};

std::string Latin1ToUtf8(const std::string& latin1) {
  const QByteArray utf8 =
      QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size())).toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// What the owner offers, each type fetched once, as Qt's mime data for the translators.
class OfferedData final : public QMimeData {
 public:
  explicit OfferedData(ClipboardSource& source) : source_(source) {
    for (const std::string& type : source_.Types()) types_.push_back(QString::fromStdString(type));
  }
  bool hasFormat(const QString& type) const override { return types_.contains(type); }
  QStringList formats() const override { return types_; }

  // A failed read is remembered too, as an empty optional, so a type that was refused is not
  // requested again through this object.
  std::optional<std::string> Bytes(const QString& type) const {
    if (!types_.contains(type)) return std::nullopt;
    if (const auto found = fetched_.find(type); found != fetched_.end()) return found->second;
    return fetched_[type] = source_.Read(type.toStdString());
  }

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    const std::optional<std::string> bytes = Bytes(type);
    if (!bytes) return {};
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
  }

 private:
  ClipboardSource& source_;
  QStringList types_;
  mutable std::map<QString, std::optional<std::string>> fetched_;
};

struct Block {
  std::string bytes;
};

// Member order matters: `offered` refers to `source` and, being declared later, is destroyed
// first. `blocks` is a list because handles are addresses of its elements, which must not move
// when another block is added.
struct OpenState {
  std::unique_ptr<ClipboardSource> source;
  std::unique_ptr<OfferedData> offered;
  std::map<UINT, std::optional<std::string>> formats;  // a format's data, once worked out
  std::list<Block> blocks;
};

struct Registry {
  std::map<std::string, UINT> numbers;  // folded name -> number
  std::map<UINT, std::string> names;
  std::map<UINT, ClipboardTranslator> translators;
  std::unique_ptr<OpenState> open;
  int timeoutMs = 1000;
};

// Allocated once and never destroyed, so it can still be used while other static objects are being
// torn down.
Registry& State() {
  static auto* registry = new Registry;
  return *registry;
}

// The first type that yields bytes wins, even when they are empty; one that is offered but cannot
// be read gives way to the next. STRING is re-encoded: the byte 0xE9 becomes 0xC3 0xA9.
std::optional<std::string> TextData(const OfferedData& offered) {
  for (const char* type : kTextTypes) {
    std::optional<std::string> bytes = offered.Bytes(QString::fromLatin1(type));
    if (!bytes) continue;
    if (std::string_view(type) == "STRING") return Latin1ToUtf8(*bytes);
    return bytes;
  }
  return std::nullopt;
}

// The data of `format` on the open clipboard, worked out at the first question.
const std::optional<std::string>& FormatData(OpenState& open, UINT format) {
  // A stored "nothing" counts as found, so a format that failed stays unavailable until the
  // clipboard is opened again.
  if (const auto found = open.formats.find(format); found != open.formats.end())
    return found->second;
  Registry& registry = State();
  std::optional<std::string> data;
  if (format == CF_TEXT) {
    data = TextData(*open.offered);
    // Without a zero byte, find gives npos, the largest value, and min keeps the full size. The
    // five bytes a, b, 0, c, d become a, b, 0: size 3.
    if (data) {
      // The text ends at its first zero byte, and the block carries one.
      data->resize(std::min(data->size(), data->find('\0')));
      data->push_back('\0');
    }
  } else if (const auto translator = registry.translators.find(format);
             translator != registry.translators.end()) {
    // A translator takes precedence over the owner's own data of that name. Its result gets a
    // closing zero byte; data passed through by name below does not.
    data = translator->second(*open.offered);
    if (data) data->push_back('\0');
  } else if (const auto name = registry.names.find(format); name != registry.names.end()) {
    data = open.offered->Bytes(QString::fromStdString(name->second));
  }
  return open.formats[format] = std::move(data);
}

}  // namespace

}  // namespace qbx::clipboard

using namespace qbx::clipboard;

// Entries are never removed, so the map's size gives the next unused number: 0xC000 for the first
// name, 0xC001 for the second. Later spellings share the number, but the first spelling is the one
// FormatData looks for among the offered types.
UINT RegisterClipboardFormat(const char* name) {
  if (!name || !*name) return 0;
  Registry& registry = State();
  const std::string folded = Folded(name);
  if (const auto found = registry.numbers.find(folded); found != registry.numbers.end())
    return found->second;
  const UINT number = kFirstRegisteredFormat + static_cast<UINT>(registry.numbers.size());
  registry.numbers[folded] = number;
  registry.names[number] = name;
  return number;
}

// The timeout is handed to the source here, so a change made while the clipboard is open takes
// effect at the next opening.
BOOL OpenClipboard(HWND) {
  Registry& registry = State();
  if (registry.open) return FALSE;
  auto open = std::make_unique<OpenState>();
  open->source = CurrentClipboardSource(registry.timeoutMs);
  open->offered = std::make_unique<OfferedData>(*open->source);
  registry.open = std::move(open);
  return TRUE;
}

BOOL CloseClipboard() {
  Registry& registry = State();
  if (!registry.open) return FALSE;
  registry.open.reset();
  return TRUE;
}

// This fetches the data rather than looking at the list of types, so TRUE means GetClipboardData
// will find it already worked out; the first question may have to wait for the owner.
BOOL IsClipboardFormatAvailable(UINT format) {
  Registry& registry = State();
  if (!registry.open) return FALSE;
  return FormatData(*registry.open, format).has_value() ? TRUE : FALSE;
}

// Each call makes a new block with its own copy, so writing into one changes neither the stored
// data nor other blocks.
HANDLE GetClipboardData(UINT format) {
  Registry& registry = State();
  if (!registry.open) return nullptr;
  const std::optional<std::string>& data = FormatData(*registry.open, format);
  if (!data) return nullptr;
  registry.open->blocks.push_back(Block{*data});
  return &registry.open->blocks.back();
}

SIZE_T GlobalSize(HGLOBAL block) { return block ? static_cast<Block*>(block)->bytes.size() : 0; }

// Null also for an empty block, which a registered format with no bytes produces. No lock is
// counted, so GlobalUnlock has nothing to undo.
void* GlobalLock(HGLOBAL block) {
  if (!block) return nullptr;
  Block* b = static_cast<Block*>(block);
  return b->bytes.empty() ? nullptr : b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) { return block ? TRUE : FALSE; }

// Format 0 is what a failed registration returns. A translator set for CF_TEXT is not consulted,
// since FormatData handles that format first, and data already worked out on the open clipboard is
// kept.
void SetClipboardFormatTranslator(UINT format, ClipboardTranslator translator) {
  if (format == 0) return;
  State().translators[format] = std::move(translator);
}

void SetClipboardReadTimeout(int milliseconds) { State().timeoutMs = std::max(1, milliseconds); }
int ClipboardReadTimeout() { return State().timeoutMs; }
