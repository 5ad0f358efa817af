/*
 * Works out the folders and file paths that the library uses. The data and books folders are
 * derived from what the platform supplies, with the program folder as fallback, and are kept after
 * the first call; the file paths and the saving folder are built on the data folder.
 */
#include "shared_capture/settings/settings.h"

#include "platform/folders/folders.h"

#include <cstdio>

namespace {

// An empty path stays empty, since a lone '/' would name the root.
std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

// Its address lies in whichever module this code is linked into.
void Anchor() {}

}  // namespace

std::string ProgramFolder() { return ModuleFolder(reinterpret_cast<const void*>(&Anchor)); }

std::string ProgramFolder(const void* addressInModule) {
  return ModuleFolder(addressInModule != nullptr ? addressInModule
                                                 : reinterpret_cast<const void*>(&Anchor));
}

void ProgramFolder(const void* addressInModule, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return;
  // At most size - 1 characters are written, followed by the closing zero.
  std::snprintf(buffer, size, "%s%s", "", ProgramFolder(addressInModule).c_str());
}

// "/data" gives "/data/Quillbox/". The fallback is returned as it stands, so programFolder must
// already end with '/'.
std::string WorkOutDataFolder(const std::string& appDataFolder, const std::string& programFolder) {
  if (appDataFolder.empty()) return programFolder;
  std::string folder = WithSlash(appDataFolder) + "Quillbox/";
  MakeFolder(folder);  // an error shows later, in the file operation that needs the folder
  return folder;
}

std::string WorkOutBooksFolder(const std::string& documentsFolder,
                               const std::string& programFolder) {
  std::string folder = documentsFolder.empty() ? programFolder + "Books/"
                                               : WithSlash(documentsFolder) + "My Books/";
  MakeFolder(folder);
  return folder;
}

std::string DataFolder() {
  // Initialised on the first call; a later change of the platform's folders has no effect in this
  // process.
  static const std::string kept = WorkOutDataFolder(AppDataFolder(true), ProgramFolder());
  return kept;
}

std::string BooksFolder() {
  static const std::string kept = WorkOutBooksFolder(DocumentsFolder(true), ProgramFolder());
  return kept;
}

std::string SettingsFile() { return DataFolder() + "QuillboxExpress.ini"; }

std::string ProfilesFile() { return DataFolder() + "Profiles.ini"; }

// Only names the folder; nothing here creates it.
std::string SavingFolder() { return DataFolder() + "ForSaving/"; }

std::string TempFolder() {
  // Asked anew on each call, unlike the kept folders. The name is appended directly, so this
  // relies on the path ending with '/'.
  std::string temp = TempPath();
  if (temp.empty()) return DataFolder() + "Temp/";
  return temp + "Quillbox/";
}
