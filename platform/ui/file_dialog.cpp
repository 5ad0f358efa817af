/*
 * Answers open and save requests with a path or a cancellation. Both public calls go through
 * RunFileDialog, which asks the hook if one is set, else the answer file if the environment names
 * one, else a real Qt dialog. Whichever source answers, the default extension is added in the same
 * place. The hook is shared by all threads and guarded by a mutex.
 */
#include "platform/ui/file_dialog.h"

#include "platform/ui/centred_dialog.h"
#include "platform/ui/window_widget.h"

#include <cstdlib>
#include <mutex>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace {

std::mutex hookMutex;
FileDialogHook& Hook() {
  // Allocated once and not destroyed, so the hook can still be used while other static objects are
  // being torn down at exit.
  static auto* hook = new FileDialogHook;
  return *hook;
}

std::optional<std::string> AnswerFromFile(const char* answerPath) {
  QFile file(QString::fromLocal8Bit(answerPath));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Trimming lets the file end with a newline without it becoming part of the path.
  const QString answer = QString::fromUtf8(file.readAll()).trimmed();
  if (answer.isEmpty()) return std::nullopt;
  return answer.toStdString();
}

QStringList QtNameFilters(const std::vector<FileFilter>& filters) {
  QStringList names;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const std::string& p : filter.patterns) patterns << QString::fromStdString(p);
    // The description usually shows its patterns already; Qt reads the last parentheses, so
    // they are replaced by the real patterns.
    QString description = QString::fromStdString(filter.description).trimmed();
    // "Task File (*.qtl)" is cut to "Task File" before the patterns are appended. A description
    // that begins with its only parenthesis is kept, as cutting it would leave no text.
    if (description.endsWith(')') && description.lastIndexOf('(') > 0) {
      description = description.left(description.lastIndexOf('(')).trimmed();
    }
    names << description + " (" + patterns.join(' ') + ")";
  }
  return names;
}

std::optional<std::string> ShowRealDialog(FileDialogKind kind, const FileDialogRequest& request) {
  // Widgets need a QApplication; without one the request counts as cancelled.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return std::nullopt;
  const bool open = kind == FileDialogKind::kOpen;
  QString title = QString::fromStdString(request.title);
  if (title.isEmpty()) title = open ? "Open" : "Save As";
  CentredDialog<QFileDialog> dialog(WidgetOfWindow(request.owner), title,
                     QString::fromStdString(request.initialFolder));
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open && request.fileMustExist ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
  if (!open && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  const QStringList names = QtNameFilters(ParseFileFilter(request.filter));
  if (!names.isEmpty()) {
    dialog.setNameFilters(names);
    // Turns the 1-based index into a list position. With two filters, 2 selects names[1], while 0
    // or 3 falls back to the first.
    const int index = request.filterIndex >= 1 && request.filterIndex <= names.size()
                          ? request.filterIndex - 1
                          : 0;
    dialog.selectNameFilter(names[index]);
  }
  if (!request.defaultExtension.empty()) {
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  }
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

BOOL RunFileDialog(FileDialogKind kind, FileDialogRequest request, std::string* path) {
  // A dialog that names no owner belongs to the program's main window.
  request.owner = OwnerOrMainWindow(request.owner);
  FileDialogHook hook;
  {
    // The hook is copied under the lock and called after it is released, so a hook may itself open
    // a dialog or replace the hook without deadlocking.
    std::lock_guard lock(hookMutex);
    hook = Hook();
  }
  std::optional<std::string> chosen;
  if (hook) {
    chosen = hook(kind, request);
  } else if (const char* answer = std::getenv("QBX_FILE_DIALOG_ANSWER"); answer && *answer) {
    chosen = AnswerFromFile(answer);
  } else {
    chosen = ShowRealDialog(kind, request);
  }
  if (!chosen || chosen->empty()) return FALSE;
  if (path) *path = WithDefaultExtension(*chosen, request.defaultExtension);
  return TRUE;
}

}  // namespace

// Returns the previous hook so that a caller can put it back later. An empty function removes the
// hook.
FileDialogHook SetFileDialogHook(FileDialogHook hook) {
  std::lock_guard lock(hookMutex);
  std::swap(Hook(), hook);
  return hook;
}

BOOL GetOpenFileName(const FileDialogRequest& request, std::string* path) {
  return RunFileDialog(FileDialogKind::kOpen, request, path);
}

BOOL GetSaveFileName(const FileDialogRequest& request, std::string* path) {
  return RunFileDialog(FileDialogKind::kSave, request, path);
}

// Splits at each '|' and then takes the parts in pairs. "A|*.a;*.b|All|*.*||" gives the parts A,
// "*.a;*.b", All, "*.*" and one empty part, hence two filters, the first with two patterns.
std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : filter) {
    if (c == '|') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  std::vector<FileFilter> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;  // the "||" that ends the list
    FileFilter f{parts[i], {}};
    std::string pattern;
    // The added ';' flushes the last pattern. Empty patterns and spaces are dropped.
    for (char c : parts[i + 1] + ";") {
      if (c == ';') {
        if (!pattern.empty()) f.patterns.push_back(pattern);
        pattern.clear();
      } else if (c != ' ') {
        pattern += c;
      }
    }
    filters.push_back(std::move(f));
  }
  return filters;
}

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (extension.empty() || path.empty() || path.back() == '/') return path;
  // Only the last component is searched for a dot, so "/a.b/name" with "txt" becomes
  // "/a.b/name.txt". Any dot there counts, so "name." and ".name" stay as they are.
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.find('.') != std::string::npos) return path;
  const std::string bare = extension.front() == '.' ? extension.substr(1) : extension;
  return path + "." + bare;
}
