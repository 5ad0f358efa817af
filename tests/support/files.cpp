#include "tests/support/files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace qbx::test_support {

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return static_cast<bool>(out);
}

std::filesystem::path ScratchPath(const std::string& folder, const std::string& name) {
  const char* temp = std::getenv("TMPDIR");
  const std::filesystem::path dir = std::filesystem::path(temp && *temp ? temp : "/tmp") / folder;
  std::filesystem::create_directories(dir);
  return dir / name;
}

}  // namespace qbx::test_support
