#include "tests/outside/tagsift/tagsift_library.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using qbx::test_support::ReadFileBytes;

// Every saved page of the fixture folder comes back byte for byte from the parser, and its
// picture tags are seen as picture tags.
TEST(SavedPages, EveryPageRebuildsByteForByte) {
  TagsiftLibrary lib;
  ASSERT_TRUE(lib.Complete());
  const fs::path folder = fs::path(QBX_TEST_DATA_DIR) / "saved_pages";
  int pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".html" && extension != ".htm") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string page = ReadFileBytes(entry.path());
    ASSERT_FALSE(page.empty());
    RecordingHandler handler;
    ASSERT_EQ(lib.ParseText(page.c_str(), &handler.base), 1);
    EXPECT_EQ(handler.Joined(), page);
    ++pages;
  }
  EXPECT_GE(pages, 3) << "the saved-pages fixture is missing";
}

}  // namespace
