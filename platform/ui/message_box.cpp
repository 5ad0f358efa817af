/*
 * Shows a message box, or answers for it, and returns the number of the chosen button. MessageBox
 * fills in a request and passes it to the hook if one is set, else to a log file if the
 * environment names one, else to a real Qt box. The log route and the real box share
 * DefaultButtonOf, so an unattended run gets the answer that is preselected on screen. The hook is
 * guarded by a mutex.
 */
#include "platform/ui/message_box.h"

#include "platform/ui/centred_dialog.h"
#include "platform/ui/message_box_log.h"
#include "platform/ui/window_widget.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

std::mutex hookMutex;
MessageBoxHook& Hook() {
  // Lives until the process ends, so a box raised during static destruction still finds a valid
  // hook object.
  static auto* hook = new MessageBoxHook;
  return *hook;
}

// The order matters: DefaultButtonOf uses it as the numbering of the default button. The list is
// never empty, as an unknown type gives a lone OK.
std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

QMessageBox::StandardButton StandardButtonOf(int answer) {
  switch (answer) {
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::Ok;
  }
}

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowRealBox(const MessageBoxRequest& request) {
  // Returns 0, which is no button's answer, when there is no QApplication to show widgets with.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  CentredDialog<QMessageBox> box(WidgetOfWindow(request.owner));
  box.setWindowTitle(QString::fromStdString(request.caption));
  box.setText(QString::fromStdString(request.text));
  box.setIcon(IconOf(request.type));
  const std::vector<int> answers = ButtonsOf(request.type);
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (int answer : answers) {
    QPushButton* button = box.addButton(StandardButtonOf(answer));
    buttons.emplace_back(button, answer);
    if (answer == DefaultButtonOf(request.type)) box.setDefaultButton(button);
    // Escape closes the box only where the system's would: with Cancel, or a lone OK.
    if (answer == IDCANCEL || answers.size() == 1) box.setEscapeButton(button);
  }
  box.exec();
  // Qt reports the clicked button as an object, so the pairs kept above lead back to its number.
  for (const auto& [button, answer] : buttons) {
    if (box.clickedButton() == button) return answer;
  }
  return answers.size() == 1 ? answers.front() : IDCANCEL;
}

}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(hookMutex);
  // After the swap `hook` holds the previous one, which the caller can restore.
  std::swap(Hook(), hook);
  return hook;
}

int DefaultButtonOf(UINT type) {
  const std::vector<int> answers = ButtonsOf(type);
  // The shift turns the mask's bits into an index: 0x100 gives 1, which is IDNO for a yes/no box.
  // An index past the last button falls back to the first.
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < answers.size() ? answers[index] : answers.front();
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  // A box that names no owner belongs to the program's main window, as a framework's box does.
  const MessageBoxRequest request{OwnerOrMainWindow(owner), text ? text : "",
                                  caption ? caption : "Error", type};
  MessageBoxHook hook;
  {
    // Copying under the lock and calling outside it lets the hook raise another box or change the
    // hook.
    std::lock_guard lock(hookMutex);
    hook = Hook();
  }
  if (hook) return hook(request);
  if (const char* log = std::getenv("QBX_MESSAGE_BOX_LOG"); log && *log) {
    const int answer = DefaultButtonOf(type);
    // A record that cannot be written turns the answer into 0, so the failure does not pass for a
    // normal reply.
    if (!AppendMessageBoxRecord(log, {request.caption, request.text, type, answer})) return 0;
    return answer;
  }
  return ShowRealBox(request);
}
