// The rules content blocking decides by: the Flash class identifier, the Flash file suffix, the
// smallest image blocked, and the stored copy that makes an image an animated GIF.
#include "browser_toolbar/content_blocking/content_blocking.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(BlockingRules, FlashClassIdIgnoresCaseOfPrefixAndIdentifier) {
  struct Case {
    std::u16string classId;
    bool flash;
  } cases[] = {
      {u"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000", true},
      {u"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000", true},
      {u"CLSID:D27CDB6E-AE6D-11cf-96B8-444553540000", true},
      {u"D27CDB6E-AE6D-11CF-96B8-444553540000", false},        // no prefix
      {u"clsid:D27CDB6E-AE6D-11CF-96B8-444553540001", false},  // another control
      {u"clsid:D27CDB6E-AE6D-11CF-96B8-444553540000 ", false}, // more after it
      {u"clsid:", false},
      {u"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsFlashClassId(c.classId), c.flash) << std::string(c.classId.begin(), c.classId.end());
}

TEST(BlockingRules, FlashSourceIsTheSuffixAfterTheLastPoint) {
  struct Case {
    std::u16string source;
    bool flash;
  } cases[] = {
      {u"http://example.org/movie.swf", true},
      {u"http://example.org/MOVIE.SWF", true},
      {u"http://example.org/movie.swf?x=1", false},  // the suffix is ".swf?x=1"
      {u"http://example.org/a.swf/movie", false},    // ".swf/movie"
      {u"movie", false},                             // no point at all
      {u".swf", true},
      {u"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsFlashSource(c.source), c.flash) << std::string(c.source.begin(), c.source.end());
}

TEST(BlockingRules, ImagesUnder16PixelsEitherWayAreNotBlocked) {
  EXPECT_TRUE(TooSmallToBlock(true, 15, 32));
  EXPECT_TRUE(TooSmallToBlock(true, 32, 15));
  EXPECT_FALSE(TooSmallToBlock(true, 16, 16));
  // A size that cannot be read does not decide.
  EXPECT_FALSE(TooSmallToBlock(false, 0, 0));
}

TEST(BlockingRules, AnimatedGifCopyByExtensionInAnyCaseAndFrameCount) {
  const std::filesystem::path folder = std::getenv("TMPDIR");
  const std::string header("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13);
  const std::string image("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4C\x01\x00", 15);
  const auto write = [&](const char* name, const std::string& bytes) {
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  };
  const std::string two = header + image + image + ";";
  EXPECT_TRUE(IsAnimatedGifCopy(write("two.gif", two)));
  EXPECT_TRUE(IsAnimatedGifCopy(write("TWO.GIF", two)));
  EXPECT_FALSE(IsAnimatedGifCopy(write("one.gif", header + image + ";")));
  EXPECT_FALSE(IsAnimatedGifCopy(write("two.png", two)));  // not kept as a GIF
  EXPECT_FALSE(IsAnimatedGifCopy(write("two", two)));
  EXPECT_FALSE(IsAnimatedGifCopy((folder / "missing.gif").string()));
}

TEST(BlockingRules, FlagsFromTheSwitches) {
  EXPECT_EQ(BlockingFlags(0, 0), 0);
  EXPECT_EQ(BlockingFlags(1, 0), kBlockFlashFlag);
  EXPECT_EQ(BlockingFlags(0, 5), kBlockGifFlag);
  EXPECT_EQ(BlockingFlags(1, 1), kBlockFlashFlag | kBlockGifFlag);
}

}  // namespace
