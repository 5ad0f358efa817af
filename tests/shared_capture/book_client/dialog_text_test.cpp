/*
 * Checks that SetDialogItemText replaces the texts of a live Qt dialog with strings from the real
 * library, and leaves them alone when the key, the control or the window can't be found. The
 * dialog is addressed by its published window handle and a control number, so it has to be
 * published before the calls.
 */
#include "shared_capture/book_client/book_client_testing.h"
#include "shared_capture/book_client/dialog_text.h"

#include "platform/ui/message_box.h"
#include "platform/ui/system_window.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(SetDialogItemText, SetsLocalizedTextsAndKeepsResourceTextsWhereNoneExists) {
  // QApplication keeps referring to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "dialog_text_test";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  const fs::path folder = fs::temp_directory_path() / "dialog-program";
  fs::create_directories(folder);
  fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / "QuillboxAPI.DLL", folder / "QuillboxAPI.DLL");
  fs::create_symlink(fs::path(QBX_PROGRAM_DIR) / "QuillboxAPI.en.ini", folder / "QuillboxAPI.en.ini");
  BookClient::SetProgramFolderForTesting(folder.string() + "/");

  // A real published dialog: the window base publishes it and registers its widget.
  QDialog dialog;
  SystemWindow published(dialog, "Password", "#32770");
  auto* label = new QLabel("&Please enter password:", &dialog);
  // A control number is found by either of two routes: this property, or an object name that
  // spells the number, as on the buttons below.
  label->setProperty("controlId", 1062);
  auto* ok = new QPushButton("OK-resource", &dialog);
  ok->setObjectName("1");
  auto* cancel = new QPushButton("Cancel-resource", &dialog);
  cancel->setObjectName("2");
  const HWND window = published.Handle();
  ASSERT_NE(window, nullptr);

  struct Case {
    const char* name;
    HWND dialog;
    int item;
    const char* key;
    int result;
  };
  // Item 0 stands for the dialog's own caption. The result is 1 when a text was set and 0
  // otherwise; the last row uses a handle that was never published.
  const Case cases[] = {
      {"caption", window, 0, "strEnterPassword", 1},
      {"label by property", window, 1062, "strEnterPassword", 1},
      {"button by object name", window, 1, "strOK", 1},
      {"key without text", window, 2, "strNoSuchKey", 0},
      {"missing control", window, 999, "strOK", 0},
      {"unknown window", HandleFromNumber(0x4343), 0, "strOK", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BookClient::SetDialogItemText(c.dialog, c.item, c.key), c.result) << c.name;
  }
  // The results alone don't show what changed, so the widgets are read too. Cancel was addressed
  // with an unknown key and keeps its resource text.
  EXPECT_EQ(dialog.windowTitle(), "Please enter password:");
  EXPECT_EQ(label->text(), "Please enter password:");
  EXPECT_EQ(ok->text(), "OK");
  EXPECT_EQ(cancel->text(), "Cancel-resource");

  BookClient::SetProgramFolderForTesting("");
}

}  // namespace
