/*
 * Fills a folder with copies from QBX_PROGRAM_DIR, overwriting what is there, and runs or stops
 * processes for the tests. Failed copies throw.
 */
#include "tests/support/program_folder.h"

#include <QProcess>
#include <QString>

namespace qbx::test_support {
namespace fs = std::filesystem;

void InstallPlatformLibrary(const fs::path& folder) {
  fs::create_directories(folder);
  fs::copy_file(fs::path(QBX_PROGRAM_DIR) / "QbxPlatform.dll", folder / "QbxPlatform.dll",
                fs::copy_options::overwrite_existing);
}

void MakeProgramFolder(const fs::path& folder, const std::vector<std::string>& files) {
  InstallPlatformLibrary(folder);
  for (const std::string& file : files)
    fs::copy_file(fs::path(QBX_PROGRAM_DIR) / file, folder / file, fs::copy_options::overwrite_existing);
}

int RegisterLibrary(const fs::path& folder, const std::string& library) {
  // Blocks until the tool ends; Qt gives a negative result when it cannot start or crashes.
  return QProcess::execute(
      QString::fromStdString((fs::path(QBX_PROGRAM_DIR) / "quillbox-register").string()),
      {QString::fromStdString((folder / library).string())});
}

void StopProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(10000)) process.kill();
  // Waits for a killed process to be gone; one that has already finished returns at once.
  process.waitForFinished(5000);
}

}  // namespace qbx::test_support
