/*
 * Checks the three sources of a MessageBox answer: a hook, the log mode that records the box and
 * picks its default button, and a click on a real box. The hook is asked before the log, and a
 * real box appears when neither is set. Both settings belong to the whole process, so the fixture
 * leaves none behind for the next test. Records are read back from disk, which lets one test check
 * the boxes logged by child processes.
 */
#include "platform/ui/message_box.h"
#include "platform/ui/message_box_log.h"

#include "tests/platform/ui/test_application.h"
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  // The variable may be inherited from the environment the tests were started in. Left set, it
  // would answer the real box test without showing a box.
  void SetUp() override {
    TestApplication();
    ASSERT_TRUE(folder_.isValid());
    ::unsetenv("QBX_MESSAGE_BOX_LOG");
  }
  void TearDown() override {
    // Hooks here can refer to locals of a finished test body, so none may stay set.
    SetMessageBoxHook(nullptr);
    ::unsetenv("QBX_MESSAGE_BOX_LOG");
  }
  std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }
  QTemporaryDir folder_;
};

TEST_F(MessageBoxTest, HookSeesTheBoxAndGivesTheAnswer) {
  std::vector<MessageBoxRequest> seen;
  SetMessageBoxHook([&](const MessageBoxRequest& r) {
    seen.push_back(r);
    return IDNO;
  });
  // No window stands behind this number. The hook must receive the owner exactly as the caller
  // gave it.
  const HWND owner = HandleFromNumber(0x12345);
  EXPECT_EQ(MessageBox(owner, "Delete it?", "Quillbox Express", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].owner, owner);
  EXPECT_EQ(seen[0].text, "Delete it?");
  EXPECT_EQ(seen[0].caption, "Quillbox Express");
  EXPECT_EQ(seen[0].type, MB_YESNO | MB_ICONQUESTION);
  // The previous hook comes back when another is set.
  MessageBoxHook previous = SetMessageBoxHook(nullptr);
  ASSERT_TRUE(previous);
  // The returned hook still writes to `seen`, so it may be called only while that vector exists.
  EXPECT_EQ(previous({}), IDNO);
}

TEST_F(MessageBoxTest, HookWinsOverTheLogFile) {
  ::setenv("QBX_MESSAGE_BOX_LOG", Path("boxes.log").c_str(), 1);
  SetMessageBoxHook([](const MessageBoxRequest&) { return IDCANCEL; });
  EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_OKCANCEL), IDCANCEL);
  // The hook answered, so nothing was logged, and reading a log that was never written gives an
  // empty list.
  EXPECT_TRUE(ReadMessageBoxLog(Path("boxes.log")).empty());
}

TEST_F(MessageBoxTest, LogFileAnswersWithTheDefaultButton) {
  const std::string log = Path("boxes.log");
  ::setenv("QBX_MESSAGE_BOX_LOG", log.c_str(), 1);
  struct Case {
    const char* name;
    UINT type;
    int answer;
  };
  // The default button is counted within the type's own buttons: for yes and no with the second as
  // default, that is No. MB_OK has one button, so asking for its third falls back to OK.
  const Case cases[] = {
      {"ok", MB_OK | MB_ICONERROR, IDOK},
      {"ok cancel", MB_OKCANCEL, IDOK},
      {"ok cancel, second default", MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {"yes no", MB_YESNO | MB_ICONQUESTION, IDYES},
      {"yes no, second default", MB_YESNO | MB_DEFBUTTON2, IDNO},
      {"yes no cancel, third default", MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {"retry cancel", MB_RETRYCANCEL, IDRETRY},
      {"abort retry ignore, second", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {"default beyond the buttons", MB_OK | MB_DEFBUTTON3, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessageBox(nullptr, c.name, "caption", c.type), c.answer);
  }
  const std::vector<MessageBoxRecord> records = ReadMessageBoxLog(log);
  // Each box adds one record in call order, so records[i] belongs to cases[i]. The assertion stops
  // the test before a surplus record could index past the cases.
  ASSERT_EQ(records.size(), std::size(cases));
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].text, cases[i].name);
    EXPECT_EQ(records[i].type, cases[i].type);
    EXPECT_EQ(records[i].answer, cases[i].answer);
  }
}

TEST_F(MessageBoxTest, LogRecordsKeepLineBreaksQuotesAndNonAsciiText) {
  const std::string log = Path("boxes.log");
  ::setenv("QBX_MESSAGE_BOX_LOG", log.c_str(), 1);
  // The text holds line breaks, quotes, a backslash and letters outside ASCII. It must still come
  // back as one record, equal byte for byte.
  const std::string text = "Cannot install these quick save items:\n\n\"Ctrl+Q\" \\ Größe";
  MessageBox(nullptr, text.c_str(), nullptr, MB_OK);
  const std::vector<MessageBoxRecord> records = ReadMessageBoxLog(log);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].text, text);
  EXPECT_EQ(records[0].caption, "Error");  // the caption of a box given none
}

TEST_F(MessageBoxTest, ChildProcessWithTheLogVariableShowsNothingAndLogsEachBox) {
  const std::string log = Path("child.log");
  // Two separate processes write to the same log in turn, so the second must append to it and not
  // replace the first one's record.
  for (const char* text : {"first box", "second box"}) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QBX_MESSAGE_BOX_LOG", QString::fromStdString(log));
    child.setProcessEnvironment(environment);
    // The type travels as a decimal number, which the helper turns back into flags.
    child.start(DIALOG_HELPER, {"box", QString::number(MB_YESNO | MB_DEFBUTTON2), "Title", text});
    ASSERT_TRUE(child.waitForFinished(20000));
    EXPECT_EQ(child.readAllStandardOutput().trimmed().toInt(), IDNO);
  }
  const std::vector<MessageBoxRecord> records = ReadMessageBoxLog(log);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].text, "first box");
  EXPECT_EQ(records[1].text, "second box");
  EXPECT_EQ(records[1].caption, "Title");
  EXPECT_EQ(records[1].answer, IDNO);
}

TEST_F(MessageBoxTest, RealBoxShowsTheTypesButtonsAndIconAndReturnsTheClickedOne) {
  QStringList buttonTexts;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString shownText;
  QString title;
  bool defaultIsNo = false;
  // Armed before the call because MessageBox blocks. The box is gone once that call returns, so
  // everything to be checked is copied out here.
  QTimer::singleShot(50, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    // The ampersand marks the shortcut letter and is removed, so the texts compare as plain words.
    for (QAbstractButton* b : box->buttons()) buttonTexts << b->text().remove('&');
    icon = box->icon();
    shownText = box->text();
    title = box->windowTitle();
    defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
    // Cancel is not the default, which is No here, so an answer of IDCANCEL shows that the click
    // decided it.
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(MessageBox(nullptr, "Save changes?", "Quillbox Express",
                       MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2),
            IDCANCEL);
  // Sorted because the order of the buttons is not what is being checked.
  buttonTexts.sort();
  EXPECT_EQ(buttonTexts, (QStringList{"Cancel", "No", "Yes"}));
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(shownText, "Save changes?");
  EXPECT_EQ(title, "Quillbox Express");
  EXPECT_TRUE(defaultIsNo);
}

}  // namespace
