// Program folders of the tests' own: a program copied out of the build's program folder needs the
// platform library that every program and library links, as in any real program folder.
#pragma once

#include <filesystem>

namespace qbx::test_support {

// Copies "QbxPlatform.dll" of the build's program folder into `folder` (made when missing).
void InstallPlatformLibrary(const std::filesystem::path& folder);

}  // namespace qbx::test_support
