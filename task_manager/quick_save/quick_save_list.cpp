#include "task_manager/quick_save/quick_save_list.h"

#include "shared_capture/settings/settings.h"

namespace {

constexpr char kListSection[] = "QuickSave";
constexpr char kCountKey[] = "Count";

}  // namespace

std::string QuickSaveSection(int index) { return kListSection + std::to_string(index); }

void QuickSaveList::Load(const std::string& settingsFile) {
  items_.clear();
  const int count = ReadInt(settingsFile, kListSection, kCountKey, 0);
  for (int i = 0; i < count; ++i) {
    const std::string section = QuickSaveSection(i);
    QuickSaveItem item;
    item.Name = ReadText(settingsFile, section, "Name");
    item.HotKey = ReadInt(settingsFile, section, "HotKey");
    item.SaveItem = ReadInt(settingsFile, section, "SaveItem");
    item.FileName = ReadText(settingsFile, section, "FileName");
    item.ProfileName = ReadText(settingsFile, section, "ProfileName");
    item.FolderID = ReadInt(settingsFile, section, "FolderID");
    items_.push_back(std::move(item));
  }
}

bool QuickSaveList::Save(const std::string& settingsFile) const {
  bool written = WriteInt(settingsFile, kListSection, kCountKey, Count()) != 0;
  for (int i = 0; i < Count(); ++i) {
    const QuickSaveItem& item = items_[static_cast<std::size_t>(i)];
    const std::string section = QuickSaveSection(i);
    written &= WriteText(settingsFile, section, "Name", item.Name) != 0;
    written &= WriteInt(settingsFile, section, "HotKey", item.HotKey) != 0;
    written &= WriteInt(settingsFile, section, "SaveItem", item.SaveItem) != 0;
    written &= WriteText(settingsFile, section, "FileName", item.FileName) != 0;
    written &= WriteInt(settingsFile, section, "FolderID", item.FolderID) != 0;
    written &= WriteText(settingsFile, section, "ProfileName", item.ProfileName) != 0;
  }
  return written;
}

int QuickSaveList::Add(const QuickSaveItem& item) {
  items_.push_back(item);
  return Count() - 1;
}

QuickSaveItem QuickSaveList::Get(int index) const {
  if (index < 0 || index >= Count()) return {};
  return items_[static_cast<std::size_t>(index)];
}
