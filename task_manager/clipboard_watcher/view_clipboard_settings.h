// The clipboard watcher's settings, section [ViewClipboard] of the settings file.
#pragma once

#include <string>

inline constexpr char kViewClipboardSection[] = "ViewClipboard";
inline constexpr char kCollectLinksKey[] = "CollectLinks";
inline constexpr char kCollectTextKey[] = "CollectText";
inline constexpr char kTextMinSizeKey[] = "TextMinSize";
constexpr int kDefaultTextMinSize = 200;

struct ViewClipboardSettings {
  bool collectLinks = false;
  bool collectText = false;
  int textMinSize = kDefaultTextMinSize;
};

// Any stored flag other than 0 counts as on; missing keys give the defaults.
ViewClipboardSettings ReadViewClipboardSettings(const std::string& settingsFile);
// The flags as "0" or "1", the size as decimal text.
void WriteViewClipboardSettings(const std::string& settingsFile, const ViewClipboardSettings& values);
