/*
 * Reads and writes whole files in binary mode, so line ends stay as they are on disk, and builds
 * the page-text and ini readers on top of that byte reader.
 */
#include "tests/support/files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace qbx::test_support {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TextTaskText(const std::string& url) {
  if (url.rfind("file://", 0) != 0) return {};
  const std::string page = ReadFileBytes(url.substr(7));
  const std::size_t begin = page.find("<pre>\r\n");
  const std::size_t end = page.rfind("</pre>");
  // The 7 is the length of "<pre>\r\n". With begin at 10 the text starts at 17, so an end below 17
  // would make the length wrap around.
  if (begin == std::string::npos || end == std::string::npos || end < begin + 7) return {};
  return page.substr(begin + 7, end - begin - 7);
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  // Closing flushes the buffer, so a write that fails only then still shows in the stream's state.
  return static_cast<bool>(out);
}

std::filesystem::path ScratchPath(const std::string& folder, const std::string& name) {
  const char* temp = std::getenv("TMPDIR");
  const std::filesystem::path dir = std::filesystem::path(temp && *temp ? temp : "/tmp") / folder;
  std::filesystem::create_directories(dir);
  return dir / name;
}

std::map<std::string, std::string> IniKeys(const std::filesystem::path& path) {
  std::map<std::string, std::string> keys;
  std::istringstream lines(ReadFileBytes(path));
  std::string line, section;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[') {
      section = line.substr(1, line.find(']') - 1);
    } else if (const std::size_t eq = line.find('='); eq != std::string::npos) {
      // Splits at the first '=', so the value may contain more of them. A key repeated in its
      // section keeps the last value.
      keys[section + "/" + line.substr(0, eq)] = line.substr(eq + 1);
    }
  }
  return keys;
}

}  // namespace qbx::test_support
