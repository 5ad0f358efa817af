// The help file Taskdock's Help command opens: the build must leave a real compiled-help file in
// the program folder whose pages, contents and index are the ones written in resources/.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace {

const QString kManual = QStringLiteral(QBX_PROGRAM_DIR "/manual_express.chm");
const QString kHelpSources = QStringLiteral(QBX_SOURCE_DIR "/resources/taskdock/help");

// A file that cannot be opened reads as empty, just like an empty one, so callers that need
// content check for that themselves.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The -1 also stands for a run that did not finish or crashed, so comparing with 0 covers every
// kind of failure.
struct ChmlsResult {
  int exitCode = -1;
  QString output;
};

// Error output is merged into the normal output so that a failed check can print it. A tool that
// cannot be started, or runs for more than 60 seconds, gives the default result, and QProcess ends
// a process still running when it is destroyed.
ChmlsResult Chmls(const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral(QBX_CHMLS), arguments);
  if (!process.waitForFinished(60000)) return {};
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAll())};
}

// The archive's own directory, as "/name" entries.
QSet<QString> ArchiveNames() {
  const ChmlsResult listed = Chmls({"--no-page", "--name-only", "list", kManual});
  QSet<QString> names;
  // An empty set makes every later contains() check fail, so a failed listing cannot pass
  // unnoticed.
  if (listed.exitCode != 0) return names;
  for (const QString& line : listed.output.split('\n')) {
    const QString name = line.trimmed();
    // Archive members begin with a slash; other lines that the merged output may hold are skipped.
    if (name.startsWith('/')) names.insert(name);
  }
  return names;
}

// Extracts one archive member; empty when chmls cannot find or decode it.
QByteArray Extract(const QString& member, const QTemporaryDir& scratch) {
  // Slashes become underscores, so "/index.html" is written as "_index.html" directly in the
  // scratch folder and no subfolders are needed.
  const QString target = scratch.filePath(QString(member).replace('/', '_'));
  if (Chmls({"extract", kManual, member, target}).exitCode != 0) return {};
  return ReadAll(target);
}

QStringList SourcePages() {
  return QDir(kHelpSources).entryList({"*.html"}, QDir::Files, QDir::Name);
}

// Collects the value of each param named Local, the page an entry leads to, from a contents or
// index file. Order and duplicates are kept, since one test looks at the first entry.
QStringList LocalTargets(const QString& sitemap) {
  QStringList targets;
  static const QRegularExpression local(
      R"re(<param\s+name="Local"\s+value="([^"]+)")re",
      QRegularExpression::CaseInsensitiveOption);
  for (auto match = local.globalMatch(sitemap); match.hasNext();) {
    targets << match.next().captured(1);
  }
  return targets;
}

// Reads from the highest byte down: 03 00 00 00 gives 0 for the first three steps and then 3. The
// cast keeps bytes above 0x7F from being sign-extended. The caller must make sure that four bytes
// exist at the offset.
std::uint32_t LittleEndian32(const QByteArray& bytes, int offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

TEST(ManualExpress, IsAnItsfArchiveWithItsDirectoryAndCompressedSection) {
  const QByteArray bytes = ReadAll(kManual);
  // Stops here when the file is missing, because the version field is read by index below.
  ASSERT_GE(bytes.size(), 0x60) << kManual.toStdString() << " is missing or truncated";
  EXPECT_EQ(bytes.left(4), QByteArray("ITSF"));
  EXPECT_EQ(LittleEndian32(bytes, 4), 3u) << "format version";
  EXPECT_TRUE(bytes.contains("ITSP")) << "no directory header";
  EXPECT_TRUE(bytes.contains("LZXC")) << "no compressed-section control data";

  const QSet<QString> names = ArchiveNames();
  for (const char* member : {"/#SYSTEM", "/#TOPICS", "/#URLTBL", "/#STRINGS"}) {
    EXPECT_TRUE(names.contains(member)) << member;
  }
}

// Every page written for the manual is inside, and decodes to exactly its source text.
TEST(ManualExpress, HoldsEveryPageOfTheSourcesByteForByte) {
  const QStringList pages = SourcePages();
  ASSERT_TRUE(pages.contains("index.html")) << "help sources not found in "
                                            << kHelpSources.toStdString();
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QSet<QString> names = ArchiveNames();
  // The style sheet is added by name because SourcePages() lists only the HTML files.
  for (const QString& page : pages + QStringList{"style.css"}) {
    SCOPED_TRACE(page.toStdString());
    EXPECT_TRUE(names.contains('/' + page));
    const QByteArray source = ReadAll(kHelpSources + '/' + page);
    // Extract() returns nothing on failure, so an empty source would compare equal to a page that
    // could not be extracted.
    ASSERT_FALSE(source.isEmpty());
    EXPECT_EQ(Extract(QLatin1Char('/') + page, scratch).toStdString(), source.toStdString());
  }
}

TEST(ManualExpress, OpensOnTheContentsPageWithItsTitle) {
  const ChmlsResult system = Chmls({"printsystem", kManual});
  ASSERT_EQ(system.exitCode, 0) << system.output.toStdString();
  const struct {
    const char* entry;
    const char* value;
  } expected[] = {
      {"Default topic", "index.html"},
      {"Title", "Taskdock help"},
      {"Contents file", "manual_express.hhc"},
      {"Index file", "manual_express.hhk"},
  };
  // Both texts are escaped so that the dot in "index.html" matches only a dot. After the value
  // only white space and NULs may follow up to the line end, so "index.html.old" would not pass.
  for (const auto& [entry, value] : expected) {
    // chmls prints each value with its terminating NUL.
    const QRegularExpression line(QString("%1[^\\n]*:\\s*%2[\\s\\x{00}]*\\n")
                                      .arg(QRegularExpression::escape(entry),
                                           QRegularExpression::escape(value)));
    EXPECT_TRUE(system.output.contains(line)) << entry << " should be " << value << " in\n"
                                              << system.output.toStdString();
  }
}

// The contents tree (as the viewer decodes it from the binary table) and the index lead to pages
// that are in the archive, and together reach every page.
TEST(ManualExpress, ContentsAndIndexLeadOnlyToPagesInside) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString tocFile = scratch.filePath("toc.hhc");
  ASSERT_EQ(Chmls({"extracttoc", kManual, tocFile}).exitCode, 0);
  const QStringList contents = LocalTargets(QString::fromUtf8(ReadAll(tocFile)));
  const QStringList index =
      LocalTargets(QString::fromUtf8(Extract("/manual_express.hhk", scratch)));
  // Also guards the call to first() below, which needs a list that is not empty.
  ASSERT_FALSE(contents.isEmpty());
  ASSERT_FALSE(index.isEmpty());
  EXPECT_EQ(contents.first(), "index.html") << "the contents start with the contents page";

  const QSet<QString> names = ArchiveNames();
  QSet<QString> reached;
  // Targets are compared as whole names, so an entry with an anchor such as "page.html#part" would
  // count as missing from the archive.
  for (const QString& target : contents + index) {
    EXPECT_TRUE(names.contains('/' + target)) << target.toStdString();
    reached.insert(target);
  }
  for (const QString& page : SourcePages()) {
    EXPECT_TRUE(reached.contains(page))
        << page.toStdString() << " is in neither contents nor index";
  }
}

// A link between pages that points outside the archive is a dead end in the viewer.
TEST(ManualExpress, LinksBetweenPagesStayInside) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QSet<QString> names = ArchiveNames();
  // Captures the file part of a link: "page.html#part" gives "page.html". An address with a colon,
  // such as one starting with "http:", does not match, nor does a bare "#part", as at least one
  // character must come before the anchor.
  static const QRegularExpression reference(R"re((?:href|src)="([^"#:]+)(?:#[^"]*)?")re");
  for (const QString& page : SourcePages()) {
    // Links are taken from the archive's copy, not from the sources. A page that failed to extract
    // would have no links and pass, hence the check for empty text.
    const QString text = QString::fromUtf8(Extract('/' + page, scratch));
    ASSERT_FALSE(text.isEmpty()) << page.toStdString();
    for (auto match = reference.globalMatch(text); match.hasNext();) {
      const QString target = match.next().captured(1);
      EXPECT_TRUE(names.contains('/' + target))
          << page.toStdString() << " links to " << target.toStdString();
    }
  }
}

}  // namespace
