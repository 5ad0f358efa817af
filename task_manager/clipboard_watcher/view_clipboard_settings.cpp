/*
 * Maps ViewClipboardSettings to and from three keys of one section, going to the settings
 * functions at each call and caching nothing.
 */
#include "task_manager/clipboard_watcher/view_clipboard_settings.h"

#include "shared_capture/settings/settings.h"

ViewClipboardSettings ReadViewClipboardSettings(const std::string& settingsFile) {
  ViewClipboardSettings values;
  // Read as a number, not as a strict 0 or 1: a stored 2 turns the flag on, and the next write of
  // these values stores 1.
  values.collectText = ReadInt(settingsFile, kViewClipboardSection, kCollectTextKey, 0) != 0;
  values.collectLinks = ReadInt(settingsFile, kViewClipboardSection, kCollectLinksKey, 0) != 0;
  values.textMinSize =
      ReadInt(settingsFile, kViewClipboardSection, kTextMinSizeKey, kDefaultTextMinSize);
  return values;
}

void WriteViewClipboardSettings(const std::string& settingsFile,
                                const ViewClipboardSettings& values) {
  WriteBool(settingsFile, kViewClipboardSection, kCollectTextKey, values.collectText);
  WriteBool(settingsFile, kViewClipboardSection, kCollectLinksKey, values.collectLinks);
  WriteInt(settingsFile, kViewClipboardSection, kTextMinSizeKey, values.textMinSize);
}
