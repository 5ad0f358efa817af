// Qt's clipboard of this process: what a session without a display keeps in memory, and what this
// process's own windows put on the desktop's clipboard.
#include "platform/clipboard/clipboard_source.h"

#include "platform/input/input_session.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace qbx::clipboard {

namespace {

// Holds no copy: each call asks Qt's clipboard anew, so Types and a later Read may see different
// contents if the clipboard changes in between.
class QtSource final : public ClipboardSource {
 public:
  std::vector<std::string> Types() override {
    std::vector<std::string> types;
    if (const QMimeData* mime = Mime()) {
      for (const QString& type : mime->formats()) types.push_back(type.toStdString());
    }
    return types;
  }

  // A type that is present but has no data gives an empty string, which callers can tell from
  // nothing.
  std::optional<std::string> Read(const std::string& type) override {
    const QMimeData* mime = Mime();
    const QString name = QString::fromStdString(type);
    if (!mime || !mime->hasFormat(name)) return std::nullopt;
    const QByteArray bytes = mime->data(name);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }

 private:
  static const QMimeData* Mime() {
    // Qt's clipboard needs a QGuiApplication; under a plain QCoreApplication, or none, the source
    // reports no types.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
  }
};

}  // namespace

std::unique_ptr<ClipboardSource> QtClipboardSource() { return std::make_unique<QtSource>(); }

// Never gives null, which OpenClipboard relies on. The session is tested first, so ownership is
// asked only on X11; an unreachable X server falls back to Qt.
std::unique_ptr<ClipboardSource> CurrentClipboardSource(int timeoutMs) {
  if (input::CurrentSession() == input::Session::kX11 &&
      !QGuiApplication::clipboard()->ownsClipboard()) {
    if (auto source = XcbClipboardSource(timeoutMs)) return source;
  }
  return QtClipboardSource();
}

}  // namespace qbx::clipboard
