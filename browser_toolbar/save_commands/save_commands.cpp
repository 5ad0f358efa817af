/*
 * Carries out the bands' commands, either by handing the page's document to a saver or by opening
 * something through the shell. Whether the main application is present is asked again on each
 * call, so the answer is not kept between commands. Programs and help files are found through
 * ThisProgramFolder.
 */
#include "browser_toolbar/save_commands/save_commands.h"

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/folders/folders.h"
#include "platform/shell/shell.h"
#include "platform/ui/message_box.h"
#include "shared_capture/article_saver/saver_calls.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/page_save/page_save.h"
#include "shared_capture/task_handover/task_handover.h"

namespace {

// The folder of the library, where "Quillbox.exe", "Taskdock.exe" and the help files lie: the one
// the book client looked in when it said whether the main application is installed.
std::string ThisProgramFolder() { return BookClient::ClientProgramFolder(); }

void Open(const std::string& file) {
  ShellExecute(nullptr, "open", file.c_str(), nullptr, nullptr, SW_SHOW);
}

}  // namespace

void SavePage(IDispatch* document) { SaveWholePage(document); }

void SaveSelection(IDispatch* document) {
  if (!BookClient::MainApplicationPresent()) return;
  // The pointer lives for this statement only, so the saver is released as soon as its call
  // returns. When no saver can be made, nothing is saved.
  if (ComPtr<IArticleSaver> saver = NewArticleSaver()) saver->SaveSelection(document);
}

void SaveMoreItems(IDispatch* document) {
  if (!BookClient::MainApplicationPresent()) return;
  if (ComPtr<IArticleSaver> saver = NewArticleSaver()) saver->SaveMoreItems(document, -1, -1);
}

void LaunchMainApplication() {
  // The file name is appended without a separator, so the folder text has to end with a backslash.
  if (BookClient::MainApplicationPresent()) Open(ThisProgramFolder() + "Quillbox.exe");
}

void OpenMainApplicationOrWebSite() {
  if (BookClient::MainApplicationPresent()) {
    Open(ThisProgramFolder() + "Quillbox.exe");
  } else {
    Open(kMakerWebSite);
  }
}

void OpenHelp() {
  const std::string manual = ThisProgramFolder() + "manual.chm";
  // The choice is made at each call, so a full manual added later is picked up the next time.
  Open(PathFileExists(manual) ? manual : ThisProgramFolder() + "manual_express.chm");
}

bool EnsureTaskManager() { return EnsureTaskdockRuns(ThisProgramFolder()); }

void AddToTaskList(const TaskRecord& task) {
  // Each result other than kHandedOver leads to this one message, and the caller learns nothing of
  // it.
  if (HandOverTask(task, ThisProgramFolder()) != HandOverResult::kHandedOver) {
    MessageBox(nullptr, "Can not save file!", nullptr, MB_OK);
  }
}
