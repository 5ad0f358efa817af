#include "tests/support/program_folder.h"

namespace qbx::test_support {

void InstallPlatformLibrary(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  fs::copy_file(fs::path(QBX_PROGRAM_DIR) / "QbxPlatform.dll", folder / "QbxPlatform.dll",
                fs::copy_options::overwrite_existing);
}

}  // namespace qbx::test_support
