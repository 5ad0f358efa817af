/*
 * Covers the parsing of filters, the default extension and the three ways a file dialog gets its
 * answer: a hook, a file named by QBX_FILE_DIALOG_ANSWER, or the real dialog. The hook and the
 * variable belong to the whole process, so the fixture clears both after each dialog test. The
 * real dialog blocks its caller until it closes, so a timer running in its event loop plays the
 * user. One test gives the variable to a child process only and reads the chosen path from its
 * output.
 */
#include "platform/ui/file_dialog.h"

#include "tests/platform/ui/test_application.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Descriptions and patterns alternate between single bars, and a double bar ends the list. This
// one holds two pairs, so filter index 2 means "All Files".
constexpr const char* kTaskFilter = "Quillbox Express Task File (*.qtl)|*.qtl|All Files (*.*)|*.*||";

TEST(FileFilterTest, PairsAreReadUpToTheClosingBars) {
  // The space after the semicolon is dropped from the second pattern, and the pair after the
  // double bar is not read at all.
  const std::vector<FileFilter> filters =
      ParseFileFilter("Pages (*.htm;*.html)|*.htm; *.html|All Files (*.*)|*.*||ignored|*.x|");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "Pages (*.htm;*.html)");
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.htm", "*.html"}));
  EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.*"}));
  EXPECT_TRUE(ParseFileFilter("").empty());
  // A description with no pattern part gives no entry, not one with an empty list.
  EXPECT_TRUE(ParseFileFilter("Description without patterns").empty());
}

TEST(FileFilterTest, DefaultExtensionOnlyWhereTheNameHasNone) {
  struct Case {
    const char* name;
    const char* path;
    const char* extension;
    const char* expected;
  };
  // Only a dot after the last slash counts as an extension, so "/home/u.v/tasks" still gets
  // ".qtl". A path that ends in a slash has no name to extend and stays as it is.
  const Case cases[] = {
      {"bare name", "/home/u/tasks", "qtl", "/home/u/tasks.qtl"},
      {"has its own", "/home/u/tasks.txt", "qtl", "/home/u/tasks.txt"},
      {"dot only in the folder", "/home/u.v/tasks", "qtl", "/home/u.v/tasks.qtl"},
      {"extension given with dot", "tasks", ".qtl", "tasks.qtl"},
      {"no default", "/home/u/tasks", "", "/home/u/tasks"},
      {"a folder", "/home/u/", "qtl", "/home/u/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.expected);
  }
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ASSERT_TRUE(folder_.isValid());
    ::unsetenv("QBX_FILE_DIALOG_ANSWER");
  }
  void TearDown() override {
    // A hook may hold references to locals of the test body, which are gone by now, so it must not
    // outlive the test.
    SetFileDialogHook(nullptr);
    ::unsetenv("QBX_FILE_DIALOG_ANSWER");
  }
  // Only builds the path and creates nothing, which lets a test start with the answer file
  // missing.
  std::string Path(const char* name) const { return folder_.filePath(name).toStdString(); }
  QTemporaryDir folder_;
};

TEST_F(FileDialogTest, HookSeesTheRequestAndItsAnswerGetsTheDefaultExtension) {
  // Starts as the kind that is not expected, so kSave below can only have come through the hook.
  FileDialogKind seenKind = FileDialogKind::kOpen;
  FileDialogRequest seen;
  SetFileDialogHook([&](FileDialogKind kind, const FileDialogRequest& request) {
    seenKind = kind;
    seen = request;
    return std::optional<std::string>("/somewhere/list");
  });
  FileDialogRequest request;
  request.filter = kTaskFilter;
  request.defaultExtension = "qtl";
  request.initialFolder = "/somewhere/";
  std::string path;
  ASSERT_TRUE(GetSaveFileName(request, &path));
  EXPECT_EQ(path, "/somewhere/list.qtl");
  EXPECT_EQ(seenKind, FileDialogKind::kSave);
  EXPECT_EQ(seen.filter, kTaskFilter);
  EXPECT_EQ(seen.initialFolder, "/somewhere/");

  SetFileDialogHook([](FileDialogKind, const FileDialogRequest&) { return std::nullopt; });
  // A marker value: a cancelled call must leave the caller's path alone.
  path = "unchanged";
  EXPECT_FALSE(GetOpenFileName(request, &path));
  EXPECT_EQ(path, "unchanged");
}

TEST_F(FileDialogTest, AnswerFileGivesThePathAndMissingOrEmptyMeansCancelled) {
  const std::string answer = Path("answer");
  ::setenv("QBX_FILE_DIALOG_ANSWER", answer.c_str(), 1);
  FileDialogRequest request;
  request.defaultExtension = "qtl";
  std::string path;
  EXPECT_FALSE(GetOpenFileName(request, &path));  // no answer file yet
  // The temporary stream closes at the end of the statement, so the empty file is on disk before
  // the next call looks for it.
  std::ofstream(answer) << "";
  EXPECT_FALSE(GetOpenFileName(request, &path));
  // The closing line break is not part of the path, but the space inside the name is kept.
  std::ofstream(answer) << "/data/My Tasks.qtl\n";
  ASSERT_TRUE(GetOpenFileName(request, &path));
  EXPECT_EQ(path, "/data/My Tasks.qtl");
}

TEST_F(FileDialogTest, ChildProcessTakesItsAnswerFromTheFile) {
  const std::string answer = Path("answer");
  std::ofstream(answer) << "/data/picked";
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Set for the child alone. The variable stays unset in this process, so the answer can only come
  // from the helper's own reading of the file.
  environment.insert("QBX_FILE_DIALOG_ANSWER", QString::fromStdString(answer));
  child.setProcessEnvironment(environment);
  child.start(DIALOG_HELPER, {"open", kTaskFilter, "qtl"});
  ASSERT_TRUE(child.waitForFinished(20000));
  EXPECT_EQ(child.readAllStandardOutput().trimmed(), "/data/picked.qtl");
}

TEST_F(FileDialogTest, RealDialogOffersTheFiltersAndReturnsTheChosenFile) {
  const std::string existing = Path("tasks.qtl");
  std::ofstream(existing) << "[Common]\n";
  QStringList offered;
  QString selectedFilter;
  // Acts as the user once the dialog is up; a dialog still open after a while is cancelled, so
  // a fault fails the test instead of hanging it.
  QTimer user;
  int ticks = 0;
  // Runs every 50 ms from within the dialog's own event loop, since GetOpenFileName has not
  // returned yet. Ticks with no visible file dialog are not counted.
  QObject::connect(&user, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (!dialog || !dialog->isVisible()) continue;
      // 200 ticks of 50 ms give the dialog about ten seconds. Until then each tick fills in the
      // name and accepts again if the dialog is still open.
      if (++ticks > 200) {
        static_cast<QDialog*>(dialog)->reject();
        return;
      }
      offered = dialog->nameFilters();
      selectedFilter = dialog->selectedNameFilter();
      // Typed into the name field, as a user would.
      if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
        name->setText(QString::fromStdString(existing));
      }
      // QFileDialog makes accept() protected, so the call goes through QDialog, where it is
      // public. It is virtual, so the file dialog's own handling of the name still runs.
      static_cast<QDialog*>(dialog)->accept();
      return;
    }
  });
  user.start(50);
  FileDialogRequest request;
  request.filter = kTaskFilter;
  // Counted from 1, so this preselects the second pair.
  request.filterIndex = 2;
  request.initialFolder = folder_.path().toStdString();
  std::string path;
  ASSERT_TRUE(GetOpenFileName(request, &path));
  EXPECT_EQ(path, existing);
  EXPECT_EQ(offered, (QStringList{"Quillbox Express Task File (*.qtl)", "All Files (*.*)"}));
  EXPECT_EQ(selectedFilter, "All Files (*.*)");
}

}  // namespace
