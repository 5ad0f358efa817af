/*
 * Picks the folder for Fetchling's data, adding a missing slash before the subfolder name is
 * appended.
 */
#include "page_fetcher/fetchling_data_folder.h"

#include "platform/folders/folders.h"

std::string FetchlingDataFolder() {
  std::string appData = AppDataFolder(true);
  if (appData.empty()) return ModuleFolder();
  if (appData.back() != '/') appData += '/';
  const std::string folder = appData + "Quillbox/";
  MakeFolder(folder);
  return folder;
}
