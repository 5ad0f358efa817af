// Shows the "Quick save" page (1017, on its own) or the "Edit quick save" dialog (1018) for a
// person to look at (scripts/dialog-screenshots): show_quick_save <1017|1018> [book]. The book
// (made afresh, with a few folders) is the default target; the page lists three items.
#include "outside/quillbox_api/book_file.h"
#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/quick_save/edit_quick_save_dialog.h"
#include "task_manager/quick_save/hot_key_word.h"
#include "task_manager/quick_save/quick_save_list.h"
#include "task_manager/quick_save/quick_save_page.h"

#include <QApplication>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const int number = std::atoi(argv[1]);
  BookClient::SetProgramFolderForTesting(QBX_PROGRAM_DIR "/");
  const std::string book =
      argc > 2 ? argv[2] : (std::filesystem::temp_directory_path() / "QuickSave.book").string();
  std::filesystem::remove(book);  // a fresh book each time, so its folders are those below
  int news = 0;
  {
    auto file = book::BookFile::Open(book, book::OpenMode::kCreateIfMissing);
    news = file->CreateFolder(0, "News");
    file->CreateFolder(news, "Science");
    file->CreateFolder(0, "Recipes");
  }
  BookClient::SetDefaultTarget(book, 0);
  QuickSaveItem item;
  item.Name = "News of the day";
  item.HotKey = 0x51 | kHotKeyCtrl;
  item.FileName = book;
  item.FolderID = news;
  item.ProfileName = "Default";
  if (number == 1018) {
    EditQuickSaveDialog dialog(item, nullptr, nullptr);
    dialog.DoModal();
    return 0;
  }
  if (number != 1017) return 2;
  QuickSaveList list;
  list.Add(item);
  item.Name = "Selections";
  item.HotKey = 0x53 | kHotKeyCtrl | kHotKeyShift;
  item.SaveItem = 1;
  list.Add(item);
  item.Name = "Recipes (no hot key yet)";
  item.HotKey = 0;
  item.SaveItem = 0;
  item.FolderID = 0;
  list.Add(item);
  list.Save(SettingsFile());
  CConfigQuickSaveDlg page(SettingsFile(), nullptr);
  page.setWindowFlags(Qt::Window);
  page.setWindowTitle(QString::fromStdString(BookClient::LoadText(page.CaptionKey())));
  page.OnInitPage();
  page.show();
  return app.exec();
}
