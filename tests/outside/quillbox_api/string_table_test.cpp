#include "outside/quillbox_api/string_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(StringTable, TranslationFirstThenEnglishWithEscapesDecoded) {
  const fs::path folder = fs::temp_directory_path() / "string-table";
  fs::create_directories(folder);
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
    auto set = [](const char* name, const char* value) {
      value ? setenv(name, value, 1) : unsetenv(name);
    };
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    EXPECT_EQ(book::UserLanguage(), c.expected) << c.name;
  }
}

}  // namespace
