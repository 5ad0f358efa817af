// Program folders of the tests' own: a program copied out of the build's program folder needs the
// platform library that every program and library links, as in any real program folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class QProcess;

namespace qbx::test_support {

// Copies "QbxPlatform.dll" of the build's program folder into `folder` (made when missing).
void InstallPlatformLibrary(const std::filesystem::path& folder);
// The platform library and `files` of the build's program folder copied into `folder` (made when
// missing; a file named with a subfolder needs that subfolder made first).
void MakeProgramFolder(const std::filesystem::path& folder, const std::vector<std::string>& files);
// Registers the library `library` of `folder` as building or installing does; quillbox-register's
// exit code.
int RegisterLibrary(const std::filesystem::path& folder, const std::string& library);
// Ends a process that still runs: asked to end, killed when it has not within 10 s.
void StopProcess(QProcess& process);

}  // namespace qbx::test_support
