#include "tests/help_optimizer/helpslim_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

namespace helpslim_test {
namespace {

const std::regex kPictureSource(R"re(<img src="([^"]*)")re");

std::vector<std::string> PictureSources(const std::string& page) {
  std::vector<std::string> sources;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), kPictureSource);
       it != std::sregex_iterator(); ++it) {
    sources.push_back((*it)[1]);
  }
  return sources;
}

std::string WithoutPictureSources(const std::string& page) {
  return std::regex_replace(page, kPictureSource, "<img src=\"\"");
}

// Real pages saved by the browser, three of them sharing pictures, style sheets and a
// background picture: after OptimizeSize every picture reference of equal content names one
// file, every named file exists, and nothing else of the pages changed.
TEST(SavedPages, DuplicatesPointAtOneCopyAndEveryPictureStillExists) {
  const fs::path project = FreshFolder("saved-pages");
  fs::copy(fs::path(QBX_TEST_DATA_DIR) / "saved_pages", project, fs::copy_options::recursive);
  const std::vector<std::string> pages{"about.html", "gallery.html", "index.html"};
  std::map<std::string, std::string> before;
  for (const std::string& page : pages) before[page] = ReadFile(project / page);

  HelpslimLibrary helpslim;
  const std::vector<std::string> texts = helpslim.OptimizeSize(project.string());

  // logo.png (3 copies), lake.png (2), hill.png (2), bg.png (3) and style.css (3).
  int groups = 0;
  for (const std::string& text : texts) groups += text.starts_with("Same file found: ");
  EXPECT_EQ(groups, 5);

  std::map<std::string, std::set<std::string>> filesByContent;
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    const std::string after = ReadFile(project / page);
    EXPECT_EQ(WithoutPictureSources(after), WithoutPictureSources(before[page]));
    const std::vector<std::string> sources = PictureSources(after);
    EXPECT_EQ(sources.size(), PictureSources(before[page]).size());
    for (const std::string& source : sources) {
      const fs::path file = source.starts_with("/") ? fs::path(source) : project / source;
      ASSERT_TRUE(fs::is_regular_file(file)) << source;
      filesByContent[ReadFile(file)].insert(source);
      if (source.find("forest.png") == std::string::npos) {
        EXPECT_TRUE(source.starts_with(project.string() + "/")) << "duplicate not merged: " << source;
      }
    }
  }
  EXPECT_EQ(filesByContent.size(), 4u);  // logo, lake, hill, forest
  for (const auto& [content, names] : filesByContent) {
    EXPECT_EQ(names.size(), 1u) << testing::PrintToString(names);
  }
}

}  // namespace
}  // namespace helpslim_test
