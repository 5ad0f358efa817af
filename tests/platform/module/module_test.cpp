/*
 * Loads a real shared library through the Windows-style module calls, and then paths that can't be
 * loaded. A load gives a handle, GetProcAddress turns it into a function pointer, and FreeLibrary
 * ends its use. A failed load gives null and leaves a code in GetLastError and a reason in
 * LastLoadErrorText.
 */
#include "platform/module/module.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QTemporaryDir>

namespace {

using AnswerFunction = int (*)();

TEST(ModuleTest, LibraryIsLoadedAndItsFunctionCalled) {
  const HMODULE module = LoadLibrary(SAMPLE_LIBRARY);
  ASSERT_NE(module, nullptr) << LastLoadErrorText();
  auto answer = reinterpret_cast<AnswerFunction>(GetProcAddress(module, "SampleAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(ModuleTest, BareNameIsLookedUpInTheProgramsFolder) {
  // The test program and the sample library are built into one folder.
  const std::string path = SAMPLE_LIBRARY;
  // Cutting after the last slash leaves the file name alone, so the loader has to supply the
  // folder.
  const HMODULE module = LoadLibrary(path.substr(path.rfind('/') + 1).c_str());
  ASSERT_NE(module, nullptr) << LastLoadErrorText();
  EXPECT_NE(GetProcAddress(module, "SampleAnswer"), nullptr);
  FreeLibrary(module);
}

TEST(ModuleTest, FailuresGiveTheSystemsCodesAndThePlatformsText) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string notALibrary = folder.filePath("QuillboxAPI.DLL").toStdString();
  std::ofstream(notALibrary) << "this is text, not a library\n";
  const std::string missing = folder.filePath("Missing.DLL").toStdString();
  struct Case {
    const char* name;
    std::string path;
    DWORD code;
  };
  // A folder counts as missing, while a file that exists but can't be loaded has a code of its
  // own.
  const Case cases[] = {
      {"missing file", missing, 2},
      {"a folder", folder.path().toStdString(), 2},
      {"bare name not in the program folder", "NoSuchLibrary.DLL", 2},
      {"a file that is no library", notALibrary, 193},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the code of the case before, which could otherwise pass for this one's.
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(c.path.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), c.code);
    EXPECT_FALSE(LastLoadErrorText().empty());
  }
  // Loaded again so that the text belongs to this file whatever the order of the table.
  LoadLibrary(notALibrary.c_str());
  // The platform's own reason, naming the file.
  EXPECT_NE(LastLoadErrorText().find("QuillboxAPI.DLL"), std::string::npos) << LastLoadErrorText();
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), 2u);
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetProcAddress(nullptr, "SampleAnswer"), nullptr);
}

}  // namespace
