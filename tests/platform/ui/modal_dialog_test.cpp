/*
 * Runs a small dialog through DoModal without a user and checks three courses: a hook completes
 * it, a hook leaves it open so that it is cancelled, or QBX_DIALOG_LOG records it and cancels it
 * unshown. The dialog's own check can raise a message box, so one test also sets the message box
 * hook. The fixture clears both hooks and the variable afterwards, because they would act on the
 * next test's dialog.
 */
#include "platform/ui/message_box.h"
#include "platform/ui/modal_dialog.h"

#include "tests/platform/ui/test_application.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A dialog that refuses OK without a name, as the system's dialogs check their fields.
class NameDialog final : public QDialog {
 public:
  NameDialog() {
    // The log identifies the dialog by this object name.
    setObjectName("1013");
    setWindowTitle("New Folder");
    auto* layout = new QVBoxLayout(this);
    name = new QLineEdit(this);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(name);
    layout->addWidget(buttons);
    // accept() is virtual, so this connection reaches the override below and its check of the
    // name.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }
  void accept() override {
    if (name->text().isEmpty()) {
      MessageBox(nullptr, "Please enter a name.", "New Folder", MB_OK);
      // Returning without calling QDialog::accept() keeps the dialog open.
      return;
    }
    QDialog::accept();
  }
  QLineEdit* name;
  QDialogButtonBox* buttons;
};

class ModalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ::unsetenv("QBX_DIALOG_LOG");
  }
  void TearDown() override {
    SetModalDialogHook(nullptr);
    SetMessageBoxHook(nullptr);
    ::unsetenv("QBX_DIALOG_LOG");
  }
};

TEST_F(ModalDialogTest, HookActsOnTheShownDialogAndItsChecksStillRun) {
  bool wasVisible = false;
  SetModalDialogHook([&](QDialog& dialog) {
    wasVisible = dialog.isVisible();
    auto& named = static_cast<NameDialog&>(dialog);
    // The name must be set before the click, or accept() would refuse and the result would be
    // IDCANCEL.
    named.name->setText("Recipes");
    named.buttons->button(QDialogButtonBox::Ok)->click();
  });
  NameDialog dialog;
  EXPECT_EQ(DoModal(dialog), IDOK);
  EXPECT_TRUE(wasVisible);
  EXPECT_EQ(dialog.name->text(), "Recipes");
}

TEST_F(ModalDialogTest, DialogTheHookLeavesOpenIsCancelled) {
  std::vector<std::string> boxes;
  // Answers the box that accept() raises for the empty name, so no real one waits for a user.
  SetMessageBoxHook([&](const MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return IDOK;
  });
  SetModalDialogHook([](QDialog& dialog) {
    static_cast<NameDialog&>(dialog).buttons->button(QDialogButtonBox::Ok)->click();
  });
  NameDialog dialog;
  EXPECT_EQ(DoModal(dialog), IDCANCEL);
  EXPECT_EQ(boxes, std::vector<std::string>{"Please enter a name."});
}

TEST_F(ModalDialogTest, LogVariableRecordsTheDialogAndCancelsItUnshown) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string log = folder.filePath("dialogs.log").toStdString();
  ::setenv("QBX_DIALOG_LOG", log.c_str(), 1);
  NameDialog dialog;
  EXPECT_EQ(DoModal(dialog), IDCANCEL);
  EXPECT_FALSE(dialog.isVisible());
  std::ifstream in(log);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // One line of JSON stands for one dialog.
  EXPECT_EQ(line, R"({"dialog":"1013","title":"New Folder"})");
}

}  // namespace
