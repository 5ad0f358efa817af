/*
 * Runs a dialog in one of three ways: driven by the hook, logged and answered as cancelled, or
 * shown to the user. The hook is shared by the whole process under a mutex. DoModal copies it and
 * releases the mutex before the event loop starts, so a hook may itself open a dialog or install
 * another hook.
 */
#include "platform/ui/modal_dialog.h"

#include "platform/files/file_io.h"
#include "platform/ui/message_box.h"

#include <cstdlib>
#include <mutex>

#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

namespace {

std::mutex hookMutex;
ModalDialogHook& Hook() {
  // Never freed, so it stays usable while other static objects are destroyed at exit.
  static auto* hook = new ModalDialogHook;
  return *hook;
}

void AppendRecord(const char* logPath, const QDialog& dialog) {
  QJsonObject o;
  o.insert("dialog", dialog.objectName());
  o.insert("title", dialog.windowTitle());
  const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
  qbx::files::AppendLocked(logPath, line.toStdString());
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
  // The zero timer fires once exec runs its event loop, so the hook finds the dialog already
  // shown.
  QTimer::singleShot(0, &dialog, [guarded, hook] {
    if (!guarded) return;
    hook(*guarded);
    // The hook may have closed or deleted the dialog; rejecting only a visible one keeps the
    // result it chose.
    if (guarded && guarded->isVisible()) guarded->reject();
  });
  return Answer(dialog.exec());
}
