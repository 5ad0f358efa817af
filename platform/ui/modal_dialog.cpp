#include "platform/ui/modal_dialog.h"

#include "platform/ui/message_box.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {

std::mutex hookMutex;
ModalDialogHook& Hook() {
  static auto* hook = new ModalDialogHook;
  return *hook;
}

void AppendRecord(const char* logPath, const QDialog& dialog) {
  QJsonObject o;
  o.insert("dialog", dialog.objectName());
  o.insert("title", dialog.windowTitle());
  const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
  const int fd = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ::flock(fd, LOCK_EX);
  qsizetype done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.constData() + done, static_cast<size_t>(line.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  ::close(fd);
}

int Answer(int result) {
  if (result == QDialog::Accepted) return IDOK;
  if (result == QDialog::Rejected) return IDCANCEL;
  return result;
}

}  // namespace

ModalDialogHook SetModalDialogHook(ModalDialogHook hook) {
  std::lock_guard lock(hookMutex);
  std::swap(Hook(), hook);
  return hook;
}

int DoModal(QDialog& dialog) {
  ModalDialogHook hook;
  {
    std::lock_guard lock(hookMutex);
    hook = Hook();
  }
  if (!hook) {
    if (const char* log = std::getenv("QBX_DIALOG_LOG"); log && *log) {
      AppendRecord(log, dialog);
      return IDCANCEL;
    }
    return Answer(dialog.exec());
  }
  QPointer<QDialog> guarded(&dialog);
  QTimer::singleShot(0, &dialog, [guarded, hook] {
    if (!guarded) return;
    hook(*guarded);
    if (guarded && guarded->isVisible()) guarded->reject();
  });
  return Answer(dialog.exec());
}
