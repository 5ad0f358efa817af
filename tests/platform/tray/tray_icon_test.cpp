/*
 * Checks how a tray tip is cut to its field and how adding, modifying and removing an icon change
 * both the object and the status file it publishes. The fixture names that file in
 * QBX_TRAY_STATUS_FILE before a test body makes its TrayIcon, and Status() reads it back from disk
 * instead of asking the object. The tip cases are plain calls that need neither the fixture nor an
 * icon.
 */
#include "platform/tray/tray_icon.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QIcon SomeIcon() {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::blue);
  return QIcon(QPixmap::fromImage(image));
}

struct TipCase {
  const char* name;
  std::string tip;
  std::string expected;
};

class TrayTipCut : public testing::TestWithParam<TipCase> {};

// The limit counts bytes, not characters. 61 letters and a two-byte character make exactly 63 and
// stay whole, while 62 letters and the same character would make 64, so the cut goes back to 62.
TEST_P(TrayTipCut, FitsTheField) {
  EXPECT_EQ(FitTrayTip(GetParam().tip), GetParam().expected);
  EXPECT_LE(FitTrayTip(GetParam().tip).size(), 63u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayTipCut,
    testing::Values(TipCase{"Short", "Quillbox Express (3)", "Quillbox Express (3)"},
                    TipCase{"Exactly63", std::string(63, 'a'), std::string(63, 'a')},
                    TipCase{"Sixty4CutTo63", std::string(64, 'a'), std::string(63, 'a')},
                    // byte 63 would be the second half of a two-byte character: drop it whole
                    TipCase{"NoHalfCharacter", std::string(62, 'a') + "\xC3\xA9" + "zz",
                            std::string(62, 'a')},
                    TipCase{"CharacterEndingAt63", std::string(61, 'a') + "\xC3\xA9" + "z",
                            std::string(61, 'a') + "\xC3\xA9"}),
    [](const testing::TestParamInfo<TipCase>& info) { return std::string(info.param.name); });

class TrayIconTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, so no test runs with a path in a folder that was
    // never made.
    ASSERT_TRUE(dir_.isValid());
    statusPath_ = dir_.filePath("tray.ini");
    setenv("QBX_TRAY_STATUS_FILE", statusPath_.toLocal8Bit().constData(), 1);
  }
  void TearDown() override { unsetenv("QBX_TRAY_STATUS_FILE"); }

  // Read as another process would: the file as it is on disk now.
  QString Status(const char* key) {
    // The file is opened anew on each call, so a check sees the latest write. The two bracketed
    // answers tell a missing file from a missing key.
    QFile file(statusPath_);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
    // The equals sign is part of the match, so a key cannot match a longer one that starts the
    // same. "Icon" turns the line "Icon=128" into "128".
    const QString prefix = QString::fromLatin1(key) + '=';
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
      if (line.startsWith(prefix)) return line.mid(prefix.size());
    return QStringLiteral("<no key>");
  }

  QTemporaryDir dir_;
  QString statusPath_;
};

TEST_F(TrayIconTest, ModifyBeforeAddChangesNothing) {
  TrayIcon tray(nullptr, nullptr);
  EXPECT_EQ(tray.Modify(131, SomeIcon(), "Quillbox Express ()"), FALSE);
  EXPECT_FALSE(tray.IsAdded());
  EXPECT_EQ(tray.IconNumber(), 0);
  EXPECT_FALSE(QFile::exists(statusPath_));
}

TEST_F(TrayIconTest, AddModifyRemoveAreReadableFromAnotherProcess) {
  TrayIcon tray(nullptr, nullptr);
  tray.Add(128, SomeIcon(), "Quillbox Express");
  EXPECT_TRUE(tray.IsAdded());
  EXPECT_EQ(Status("Added"), "1");
  EXPECT_EQ(Status("Icon"), "128");
  EXPECT_EQ(Status("Tip"), "Quillbox Express");

  // This tip is 18 + 80 + 1 = 99 bytes, so it must come back cut to 63, the same in the object and
  // in the file.
  EXPECT_EQ(tray.Modify(132, SomeIcon(), "Quillbox Express (" + std::string(80, 'x') + ")"), TRUE);
  EXPECT_EQ(tray.IconNumber(), 132);
  EXPECT_EQ(tray.Tip().size(), 63u);
  EXPECT_EQ(Status("Icon"), "132");
  EXPECT_EQ(Status("Tip").toStdString(), tray.Tip());

  tray.Remove();
  EXPECT_FALSE(tray.IsAdded());
  EXPECT_EQ(Status("Added"), "0");
  // A removed icon refuses changes as one never added does, but it keeps its last number, 132.
  EXPECT_EQ(tray.Modify(131, SomeIcon(), "x"), FALSE);
  EXPECT_EQ(tray.IconNumber(), 132);
}

TEST_F(TrayIconTest, AddingAgainKeepsTheCurrentIconAndTip) {
  TrayIcon tray(nullptr, nullptr);
  tray.Add(128, SomeIcon(), "Quillbox Express");
  tray.Modify(131, SomeIcon(), "Quillbox Express (done)");
  // The number and tip are read back from the object, so the second Add carries 131 and the
  // changed tip, not the 128 of the first.
  tray.Add(tray.IconNumber(), SomeIcon(), tray.Tip());
  EXPECT_EQ(tray.AddCount(), 2);
  EXPECT_EQ(Status("AddCount"), "2");
  EXPECT_EQ(Status("Icon"), "131");
  EXPECT_EQ(Status("Tip"), "Quillbox Express (done)");
}

TEST_F(TrayIconTest, HostCheckReportsOnlyAnAppearingHost) {
  int backs = 0;
  TrayIcon tray(nullptr, [&backs] { ++backs; });
  // Offscreen there is no tray host, and one that never appears is never reported.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  tray.CheckHost();
  tray.CheckHost();
  EXPECT_EQ(backs, 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Pixmaps and the tray query need the application object, so it exists before any test runs. Qt
  // takes its own options out of argv first, then the test library takes its own.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
