/*
 * Writes small pages and pictures into a fresh folder, runs OptimizeSize on it, and reads the
 * pages back from disk to compare them byte for byte. The call returns its progress texts, which
 * show which pages were visited and which files were taken as equal. Which of several equal
 * pictures is kept is not fixed, so tests first read the kept path out of a rewritten page, or
 * accept either one, and build the expected text from that. The pages and pictures must be on disk
 * before the call.
 */
#include "tests/help_optimizer/helpslim_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace helpslim_test {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// The explicit length of 8 takes exactly the signature bytes, without the literal's terminating
// zero. Twins are written from this one constant, so they are equal whatever their names.
const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + "same picture bytes";
// Shares the signature with kPicture but differs after it, and in length: 23 bytes against 26.
const std::string kOtherPicture = std::string("\x89PNG\r\n\x1a\n", 8) + "another picture";

// Expected pages are built by this same function with the rewritten tag, so a comparison also
// covers every byte around the tag.
std::string PageWith(const std::string& tag) {
  return "<html><head><title>t</title></head>\n<body><p>text</p>" + tag + "</body></html>\n";
}

// Two pages, each using a picture from its own "_files" folder; the pictures are equal.
struct TwoPagesProject {
  fs::path root;
  fs::path picA, picB;
  // The name becomes the folder's name; a test that builds two projects must give them different
  // names to keep them apart.
  explicit TwoPagesProject(const std::string& name) : root(FreshFolder(name)) {
    picA = root / "a_files" / "pic.png";
    picB = root / "b_files" / "logo.png";
    // The two pages differ on purpose in letter case, quotation marks and attribute order, so a
    // rewrite that normalised any of these would show up.
    WriteFile(root / "a.htm", PageWith("<img src=\"a_files/pic.png\" alt=a>"));
    WriteFile(picA, kPicture);
    WriteFile(root / "b.htm", PageWith("<IMG ALT='b' SRC='b_files/logo.png'>"));
    WriteFile(picB, kPicture);
  }
};

// The parameter is true for a run with a progress callback and false for a run with a null one.
class OptimizeSizeProgress : public testing::TestWithParam<bool> {};

TEST_P(OptimizeSizeProgress, EqualPicturesOfTwoPagesBecomeOne) {
  const bool withProgress = GetParam();
  TwoPagesProject project("two-pages");
  HelpslimLibrary helpslim;
  const std::vector<std::string> texts = helpslim.OptimizeSize(project.root.string(), withProgress);

  const std::string a = ReadFile(project.root / "a.htm");
  const std::string b = ReadFile(project.root / "b.htm");
  // The representative is whichever of the two the comparison reported first; both pages name
  // it by its full path afterwards, everything else of the pages unchanged.
  const bool aIsKept = a.find(project.picA.string()) != std::string::npos;
  // Page a shows the choice: if its picture still lies in a_files, then logo.png was the
  // duplicate, otherwise pic.png was.
  const fs::path kept = aIsKept ? project.picA : project.picB;
  // Only the value between the quotation marks may change: page a keeps its double ones, page b
  // its single ones and its upper case.
  EXPECT_EQ(a, PageWith("<img src=\"" + kept.string() + "\" alt=a>"));
  EXPECT_EQ(b, PageWith("<IMG ALT='b' SRC='" + kept.string() + "'>"));

  if (withProgress) {
    // The kept file's name stands left of the equals sign and the duplicate's name right of it,
    // both without their folders.
    const std::string found = aIsKept ? "Same file found: pic.png=logo.png"
                                      : "Same file found: logo.png=pic.png";
    EXPECT_THAT(texts, ElementsAre("Finding same file...", found, "Optimizing file size: a.htm",
                                   "Optimizing file size: b.htm"));
  } else {
    // The page checks above have already run for this case too, so a null callback silences the
    // reports but not the rewriting.
    EXPECT_TRUE(texts.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Callback, OptimizeSizeProgress, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WithProgress" : "NullProgress"; });

// All three pictures are called p.gif, so the report reads the same whichever one is kept.
TEST(OptimizeSize, ThreeEqualPicturesMakeOneGroupAndOneReport) {
  const fs::path root = FreshFolder("three");
  for (const char* page : {"a", "b", "c"}) {
    WriteFile(root / (std::string(page) + ".htm"),
              PageWith("<img src=\"" + std::string(page) + "_files/p.gif\">"));
    WriteFile(root / (std::string(page) + "_files") / "p.gif", kPicture);
  }
  // No page names this file and its content has no twin, so it must not add a report.
  WriteFile(root / "c_files" / "unique.gif", kOtherPicture);
  HelpslimLibrary helpslim;
  const std::vector<std::string> texts = helpslim.OptimizeSize(root.string());

  int reports = 0;
  // Each match adds one. Only the start of the text is compared, so the check holds whatever
  // follows the first two names.
  for (const std::string& text : texts) reports += text.starts_with("Same file found: p.gif=p.gif");
  EXPECT_EQ(reports, 1);
  // One opening text, one report for the group and three page texts make five.
  EXPECT_EQ(texts.size(), 5u);
  const std::string a = ReadFile(root / "a.htm");
  // The pages differed only in their picture folder, so naming the same full path makes them
  // identical.
  EXPECT_EQ(ReadFile(root / "b.htm"), a);
  EXPECT_EQ(ReadFile(root / "c.htm"), a);
  EXPECT_THAT(a, testing::MatchesRegex(".*<img src=\"" + root.string() + "/[abc]_files/p\\.gif\">.*"));
}

// One value named twice on a page, and the same value on a page of another folder, where it
// names a different file that has no twin.
TEST(OptimizeSize, RepeatedValuesResolveAgainstTheirOwnPage) {
  const fs::path root = FreshFolder("repeated");
  // The first value is quoted and the second is not, so both forms of the same reference are
  // covered.
  const std::string twice = PageWith("<img src=\"x_files/p.png\"><img src=x_files/p.png alt=2>");
  WriteFile(root / "a.htm", twice);
  WriteFile(root / "x_files" / "p.png", kPicture);
  WriteFile(root / "y_files" / "q.png", kPicture);
  // The folder itself is named like a page because only folders matching the page pattern are
  // searched. Under another name this inner page would not be visited, and finding it unchanged
  // would prove nothing.
  WriteFile(root / "sub.htm" / "a.htm", twice);
  WriteFile(root / "sub.htm" / "x_files" / "p.png", kOtherPicture);
  HelpslimLibrary helpslim;
  helpslim.OptimizeSize(root.string());

  const std::string a = ReadFile(root / "a.htm");
  const fs::path kept = a.find((root / "x_files").string()) != std::string::npos
                            ? root / "x_files" / "p.png"
                            : root / "y_files" / "q.png";
  // The value that had no quotation marks gains them when it is replaced.
  EXPECT_EQ(a, PageWith("<img src=\"" + kept.string() + "\"><img src=\"" + kept.string() +
                        "\" alt=2>"));
  EXPECT_EQ(ReadFile(root / "sub.htm" / "a.htm"), twice);
}

// The two pictures are equal, but img is not a "_files" folder. No "Same file found" text appears,
// although both pages are still visited.
TEST(OptimizeSize, PictureOutsideFilesFoldersTakesNoPart) {
  const fs::path root = FreshFolder("outside-files");
  const std::string a = PageWith("<img src=\"img/pic.png\">");
  const std::string b = PageWith("<img src=\"b_files/pic.png\">");
  WriteFile(root / "a.htm", a);
  WriteFile(root / "img" / "pic.png", kPicture);
  WriteFile(root / "b.htm", b);
  WriteFile(root / "b_files" / "pic.png", kPicture);
  HelpslimLibrary helpslim;
  EXPECT_THAT(helpslim.OptimizeSize(root.string()),
              ElementsAre("Finding same file...", "Optimizing file size: a.htm",
                          "Optimizing file size: b.htm"));
  EXPECT_EQ(ReadFile(root / "a.htm"), a);
  EXPECT_EQ(ReadFile(root / "b.htm"), b);
}

TEST(OptimizeSize, PageWithoutDuplicatesKeepsEveryByte) {
  const fs::path root = FreshFolder("no-duplicates");
  // Collects what a careless parser would damage: picture tags inside a comment and a script
  // string, loose angle brackets in script, style, text and an attribute value, mixed line ends,
  // and unquoted and self-closing tags.
  const std::string page =
      "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><!-- <img src=x> -->\r\n"
      "<script src=\"a_files/s.js\"></script><script>if (a<b) x='<img src=q>';</script>\r\n"
      "<style>p > b { color: red }</style></head>\r\n"
      "<body><img src=a_files/one.png alt=\"1 > 0\"><iframe src='a_files/f.htm'></iframe>"
      "<a href=\"a_files/one.png\">link</a> 3 < 4 <img src=\"a_files/two.png\"/></body></html>";
  WriteFile(root / "a.htm", page);
  // The two pictures differ, so there is no duplicate and no reason to touch a reference.
  WriteFile(root / "a_files" / "one.png", kPicture);
  WriteFile(root / "a_files" / "two.png", kOtherPicture);
  WriteFile(root / "a_files" / "s.js", "var s;");
  HelpslimLibrary helpslim;
  helpslim.OptimizeSize(root.string());
  EXPECT_EQ(ReadFile(root / "a.htm"), page);
}

TEST(OptimizeSize, LibrariesMissingLeavePagesAloneWithTheSameReports) {
  TwoPagesProject noParser("no-parser");
  // Both pages are read before the call, so they hold the original bytes.
  const std::string a = ReadFile(noParser.root / "a.htm");
  const std::string b = ReadFile(noParser.root / "b.htm");
  HelpslimLibrary withoutTagsift(Libraries::WithoutTagsift);
  // The comparison still runs and reports; only the pages stay as they are.
  EXPECT_THAT(withoutTagsift.OptimizeSize(noParser.root.string()),
              ElementsAre("Finding same file...",
                          testing::AnyOf("Same file found: pic.png=logo.png",
                                         "Same file found: logo.png=pic.png"),
                          "Optimizing file size: a.htm", "Optimizing file size: b.htm"));
  EXPECT_EQ(ReadFile(noParser.root / "a.htm"), a);
  EXPECT_EQ(ReadFile(noParser.root / "b.htm"), b);

  // The pages name their pictures by relative paths, so this second project has the same page text
  // and a and b still serve as the expected bytes.
  TwoPagesProject noComparison("no-comparison");
  HelpslimLibrary withoutTwinfile(Libraries::WithoutTwinfile);
  // Without the comparison no equal files are known, so the report between the opening text and
  // the page texts is absent.
  EXPECT_THAT(withoutTwinfile.OptimizeSize(noComparison.root.string()),
              ElementsAre("Finding same file...", "Optimizing file size: a.htm",
                          "Optimizing file size: b.htm"));
  EXPECT_EQ(ReadFile(noComparison.root / "a.htm"), a);
  EXPECT_EQ(ReadFile(noComparison.root / "b.htm"), b);
}

TEST(OptimizeSize, RewrittenPageFarLongerThanTwiceItsSizeIsWrittenWhole) {
  // Many short references to a duplicate whose full path is long: the rewritten page is many
  // times the original's size.
  const fs::path root = FreshFolder("grow") / std::string(120, 'd');
  std::string tags, expected;
  const std::string kept = (root / "a_files" / "x.png").string();
  // Each tag has 23 characters, 69000 in all. The folder of 120 letters makes each rewritten tag
  // longer than 140, so the new page exceeds 420000.
  for (int i = 0; i < 3000; ++i) tags += "<img src=a_files/x.png>";
  WriteFile(root / "a.htm", tags);
  WriteFile(root / "a_files" / "x.png", kPicture);
  WriteFile(root / "a_files" / "y.png", kPicture);
  HelpslimLibrary helpslim;
  helpslim.OptimizeSize(root.string());
  const std::string page = ReadFile(root / "a.htm");
  const std::string keptY = (root / "a_files" / "y.png").string();
  const std::string& representative = page.find(kept) != std::string::npos ? kept : keptY;
  for (int i = 0; i < 3000; ++i) expected += "<img src=\"" + representative + "\">";
  // Checks the test's own premise: if the paths were too short, the page would not outgrow twice
  // its size and the test would show nothing.
  EXPECT_GT(expected.size(), 2 * tags.size() + 1);
  EXPECT_EQ(page, expected);
}

TEST(OptimizeSize, ValuesAreReadAndWrittenInThePageCodePage) {
  const fs::path root = FreshFolder("latin1");
  // The files have UTF-8 names; the page spells them in windows-1252.
  const std::string head = "<html><head><meta http-equiv=\"Content-Type\" "
                           "content=\"text/html; charset=windows-1252\"></head><body>";
  // The single byte E9 must be converted to the two bytes C3 A9 before the file can be found on
  // disk.
  WriteFile(root / "a.htm", head + "<img src=\"a_files/caf\xE9.png\"></body></html>");
  WriteFile(root / "a_files" / "caf\xC3\xA9.png", kPicture);
  WriteFile(root / "b.htm", head + "<img src=\"b_files/caf\xE9.png\"></body></html>");
  WriteFile(root / "b_files" / "caf\xC3\xA9.png", kPicture);
  HelpslimLibrary helpslim;
  helpslim.OptimizeSize(root.string());
  const std::string a = ReadFile(root / "a.htm");
  EXPECT_EQ(ReadFile(root / "b.htm"), a);
  // The full path goes back into the page with the single byte E9; the UTF-8 bytes would be read
  // as two other characters under the declared charset.
  EXPECT_THAT(a, testing::AnyOf(
                     testing::HasSubstr("src=\"" + root.string() + "/a_files/caf\xE9.png\""),
                     testing::HasSubstr("src=\"" + root.string() + "/b_files/caf\xE9.png\"")));
}

TEST(OptimizeSize, PagesThatCannotBeRewrittenSafelyKeepTheirBytes) {
  const fs::path root = FreshFolder("left-alone");
  // A zero byte would cut the page short; a tag of 16384 characters or more is not touched.
  const std::string withZero = "<img src=a_files/x.png>\0tail<img src=a_files/x.png>"s;
  // The alt text alone reaches the limit. The short tag after it shows that only the long tag is
  // passed over, not the whole page.
  const std::string longTag =
      "<img alt=\"" + std::string(16384, 'a') + "\" src=\"a_files/x.png\"><img src=a_files/y.png>";
  WriteFile(root / "a.htm", withZero);
  WriteFile(root / "b.htm", longTag);
  WriteFile(root / "a_files" / "x.png", kPicture);
  WriteFile(root / "a_files" / "y.png", kPicture);
  HelpslimLibrary helpslim;
  helpslim.OptimizeSize(root.string());
  EXPECT_EQ(ReadFile(root / "a.htm"), withZero);
  const std::string b = ReadFile(root / "b.htm");
  // The search finds the closing bracket of the long tag, and adding one includes it, so the whole
  // first tag is compared.
  EXPECT_TRUE(b.starts_with(longTag.substr(0, longTag.find("><img") + 1))) << "long tag changed";
  EXPECT_THAT(b, testing::HasSubstr("<img src=\"" + root.string() + "/a_files/"));
}

// A FIFO named like a page is never opened for reading (it would hold the call until someone
// writes to it); the other pages are rewritten as ever.
TEST(OptimizeSize, FifoNamedLikeAPageIsPassedOver) {
  TwoPagesProject project("fifo-page");
  const fs::path fifo = project.root / "c.htm";
  // Without the FIFO the rest would pass without testing anything, so a failure here ends the
  // test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  HelpslimLibrary helpslim;
  helpslim.OptimizeSize(project.root.string());
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_NE(ReadFile(project.root / "a.htm"), PageWith("<img src=\"a_files/pic.png\" alt=a>"))
      << "the page beside the FIFO was not rewritten";
}

// Letter case does not matter to the pattern, and it applies to folders too: more.htm is entered,
// other is not.
TEST(OptimizeSize, PagesAreFoundByThePatternInMatchingFoldersOnly) {
  const fs::path root = FreshFolder("page-list");
  WriteFile(root / "a.html", "<p>a</p>");
  WriteFile(root / "B.HTM", "<p>b</p>");
  WriteFile(root / "empty.htm", "");
  WriteFile(root / "notes.txt", "<p>n</p>");
  WriteFile(root / "more.htm" / "inner.htm", "<p>i</p>");
  WriteFile(root / "other" / "hidden.htm", "<p>h</p>");
  HelpslimLibrary helpslim;
  // The order is part of the check: B.HTM comes before a.html, as capitals sort before small
  // letters. The empty page is reported like the rest.
  EXPECT_THAT(helpslim.OptimizeSize(root.string() + "/"),
              ElementsAre("Finding same file...", "Optimizing file size: B.HTM",
                          "Optimizing file size: a.html", "Optimizing file size: empty.htm",
                          "Optimizing file size: inner.htm"));
  EXPECT_EQ(ReadFile(root / "empty.htm"), "");
}

TEST(OptimizeSize, RelativeFolderResolvesLikeAnAbsoluteOne) {
  TwoPagesProject project("relative");
  const fs::path previous = fs::current_path();
  // The working folder belongs to the whole process, so it is put back right after the call,
  // before later tests can depend on it.
  fs::current_path(project.root.parent_path());
  HelpslimLibrary helpslim;
  helpslim.OptimizeSize("./" + project.root.filename().string() + "//");
  fs::current_path(previous);
  // The written path must begin with the project's own root, not with the "./" form that was
  // passed in.
  EXPECT_NE(ReadFile(project.root / "a.htm").find("src=\"" + project.root.string() + "/"),
            std::string::npos);
}

}  // namespace
}  // namespace helpslim_test
