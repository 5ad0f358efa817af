// Shows one dialog of Taskdock (or a page of its options sheet) or of the book tree for a person to look at (scripts/
// dialog-screenshots): show_dialog <number> [book]. The book (made when missing, with a few
// folders) is the default target; the task list holds two tasks.
#include "outside/quillbox_api/book_file.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/book_tree/password_dialog.h"
#include "shared_capture/book_tree/select_folder_dialog.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/dialogs/task_dialog_commands.h"
#include "task_manager/options/options_pages.h"
#include "task_manager/options/options_sheet.h"
#include "task_manager/task_list/task_list.h"

#include <QApplication>

#include <filesystem>
#include <string>

// Exit code 2 means that the number is absent or has no case below; 0 means that the chosen dialog
// was shown and closed. The book is made and the tasks are filled in before the number is looked
// at, so an unknown number still leaves a book behind.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  // Text that is no number becomes 0 here and ends in the default case.
  const int number = std::atoi(argv[1]);
  BookClient::SetProgramFolderForTesting(QBX_PROGRAM_DIR "/");
  const std::string book =
      argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "Reading.book").string();
  // A book that exists is used as it stands, so changes made through the dialogs in one run are
  // there in the next.
  if (!std::filesystem::exists(book)) {
    auto file = book::BookFile::Open(book, book::OpenMode::kCreateIfMissing);
    const int news = file->CreateFolder(0, "News");
    file->CreateFolder(news, "Science");
    file->CreateFolder(news, "Weather");
    file->CreateFolder(0, "Recipes");
    file->CreateFolder(0, "Travel plans");
    // Read, changed and written back whole, so that the other entries of the summary keep their
    // values.
    auto summary = file->Summary();
    summary[1] = "My reading";
    file->SetSummary(summary);
  }
  BookClient::SetDefaultTarget(book, 0);
  // The callback takes the place of posting to a window and reports success each time.
  TaskList tasks(SettingsFile(), [](HWND, UINT, WPARAM, LPARAM) { return TRUE; });
  tasks.SetRunning(0);
  for (const char* url : {"https://example.org/news/1.html", "https://example.org/news/2.html"}) {
    TaskRecord task;
    task.URL = url;
    task.Title = "A page";
    task.BookFileName = book;
    task.ProfileName = "Default";
    tasks.Append(task);
  }
  TaskDialogCommands commands(tasks, nullptr);
  switch (number) {
    case 1014: commands.AddTask(); break;
    case 1013: commands.EditTasks(); break;
    case 1015: commands.AddBatchTasks(); break;
    case 1029: {
      std::string entered;
      AskPassword(nullptr, entered);
      break;
    }
    case 1011: {
      SelectFolderDialog dialog;
      dialog.SetBookPath(book);
      dialog.DoModal();
      break;
    }
    // Both numbers open the same sheet, 1010 on its first page and 1016 on its second.
    case 1010:
    case 1016: {
      OptionsSheet sheet(nullptr, TaskdockOptionsPages(SettingsFile()),
                         [](const char* key) { return BookClient::LoadText(key); });
      sheet.SetStartPage(number == 1010 ? 0 : 1);
      sheet.DoModal();
      break;
    }
    default: return 2;
  }
  return 0;
}
