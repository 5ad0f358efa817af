/*
 * Runs table lookups against two small tables written to a temporary folder, language choice
 * against the process environment, and then the shipped table against the source tree. The first
 * two tests walk rows of cases, and each row's name goes into the failure message. The last test
 * collects quoted keys from the sources and looks each up with an empty language, which the first
 * test shows to give the English text.
 */
#include "outside/quillbox_api/string_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(StringTable, TranslationFirstThenEnglishWithEscapesDecoded) {
  const fs::path folder = fs::temp_directory_path() / "string-table";
  fs::create_directories(folder);
  // The second strOK sits in another section and the right one has blanks around it, so both
  // section handling and trimming are tested. The doubled escapes reach the file as a backslash
  // and n, and as two backslashes, which the lookup must turn into a line break and one backslash.
  // Each temporary stream closes at the end of its statement, so the tables are complete before
  // the first lookup.
  std::ofstream(folder / "QuillboxAPI.en.ini")
      << "; comment\n[Other]\nstrOK=not this one\n[Strings]\n strOK = OK \n"
         "strTwoLines=first\\nsecond\nstrPath=C:\\\\books\nstrOnlyEnglish=English\n";
  std::ofstream(folder / "QuillboxAPI.de.ini") << "[Strings]\nstrOK=Gut\n";
  const std::string dir = folder.string() + "/";
  struct Case {
    const char* name;
    const char* language;
    const char* key;
    const char* expected;  // null: no text
  };
  const Case cases[] = {
      {"English, blanks trimmed", "", "strOK", "OK"},
      {"translated", "de", "strOK", "Gut"},
      {"missing from the translation", "de", "strOnlyEnglish", "English"},
      {"unknown language", "xx", "strOK", "OK"},
      {"line break escape", "", "strTwoLines", "first\nsecond"},
      {"backslash escape", "", "strPath", "C:\\books"},
      {"unknown key", "de", "strNothing", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> text = book::LookUpText(dir, c.language, c.key);
    // A null expectation means the lookup must return no value, which is different from returning
    // an empty text.
    if (c.expected) {
      ASSERT_TRUE(text.has_value()) << c.name;
      EXPECT_EQ(*text, c.expected) << c.name;
    } else {
      EXPECT_FALSE(text.has_value()) << c.name;
    }
  }
}

TEST(StringTable, LanguageComesFromTheLocaleVariablesInOrder) {
  struct Case {
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected;
  };
  const Case cases[] = {
      {"LANG only", nullptr, nullptr, "de_DE.UTF-8", "de"},
      {"LC_MESSAGES over LANG", nullptr, "fr_FR", "de_DE", "fr"},
      {"LC_ALL over all", "pt_BR", "fr_FR", "de_DE", "pt"},
      {"C locale", nullptr, nullptr, "C.UTF-8", ""},
      {"nothing set", nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // A null value removes the variable, so no row inherits a setting from the row before it or
    // from the shell that started the test.
    auto set = [](const char* name, const char* value) {
      value ? setenv(name, value, 1) : unsetenv(name);
    };
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    EXPECT_EQ(book::UserLanguage(), c.expected) << c.name;
  }
}

// Every key the system's code asks for has an English text in the table shipped beside the
// library, so no dialog or message is left with an empty text by a key added without one.
TEST(StringTable, EveryKeyInTheSourcesHasAnEnglishText) {
  const fs::path source = QBX_SOURCE_DIR;
  // Only a whole quoted word counts, with a capital after str: "strOK" matches, "string" does not.
  // Group 1 is the key without its quotes.
  const std::regex key("\"(str[A-Z][A-Za-z0-9]*)\"");
  std::set<std::string> keys;
  for (const char* folder : {"platform", "shared_capture", "task_manager", "page_fetcher",
                             "browser_toolbar", "link_adder", "outside", "resources",
                             "browser_host"}) {
    if (!fs::is_directory(source / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() ||
          (extension != ".cpp" && extension != ".h" && extension != ".ui"))
        continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
        keys.insert((*it)[1].str());
    }
  }
  // Without this, a wrong source path would leave the loop below with nothing to check and the
  // test would pass.
  ASSERT_FALSE(keys.empty()) << "no keys found under " << source;
  const std::string table = (source / "resources" / "quillbox_api").string() + "/";
  for (const std::string& name : keys) {
    const std::optional<std::string> text = book::LookUpText(table, "", name);
    EXPECT_TRUE(text && !text->empty()) << name << " has no English text";
  }
}

}  // namespace
