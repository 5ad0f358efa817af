/*
 * Keeps the quick-save items in memory and moves them to and from the settings file. Count stands
 * in the section named by kListSection, and that same name with an index added is the section of
 * an item. Load and Save must use the same key names, since a field written under another key
 * would not be found again.
 */
#include "task_manager/quick_save/quick_save_list.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"

#include <vector>

namespace {

constexpr char kListSection[] = "QuickSave";
constexpr char kCountKey[] = "Count";

}  // namespace

std::string QuickSaveSection(int index) { return kListSection + std::to_string(index); }

void QuickSaveList::Load(const std::string& settingsFile) {
  items_.clear();
  const int count = ReadInt(settingsFile, kListSection, kCountKey, 0);
  // A Count of zero or below leaves the list empty.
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
  // One replacement of the file, as the writes one by one would leave it: a program reading the
  // list meanwhile (Taskdock at message 2127) never finds a new Count over the old sections.
  std::vector<PrivateProfileWrite> writes;
  // The writes are gathered first and handed over in a single call; a list of 3 items makes 1 + 3
  // * 6 = 19 of them.
  writes.push_back({kListSection, kCountKey, IntToText(Count())});
  for (int i = 0; i < Count(); ++i) {
    const QuickSaveItem& item = items_[static_cast<std::size_t>(i)];
    const std::string section = QuickSaveSection(i);
    writes.push_back({section, "Name", item.Name});
    writes.push_back({section, "HotKey", IntToText(item.HotKey)});
    writes.push_back({section, "SaveItem", IntToText(item.SaveItem)});
    writes.push_back({section, "FileName", item.FileName});
    writes.push_back({section, "FolderID", IntToText(item.FolderID)});
    writes.push_back({section, "ProfileName", item.ProfileName});
  }
  return WritePrivateProfileStrings(writes, settingsFile.c_str()) != FALSE;
}

// Returns the new item's index, which is one less than its hot-key id.
int QuickSaveList::Add(const QuickSaveItem& item) {
  items_.push_back(item);
  return Count() - 1;
}

// An index out of range gives a default item. Its HotKey is 0, so IsActive turns it down and
// callers need no separate error value.
QuickSaveItem QuickSaveList::Get(int index) const {
  if (index < 0 || index >= Count()) return {};
  return items_[static_cast<std::size_t>(index)];
}
