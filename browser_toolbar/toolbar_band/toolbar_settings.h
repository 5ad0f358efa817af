// The toolbar's three switches, each 0 or 1, under HKEY_CURRENT_USER
// "Software\Tarnwick\Quillbox Express\Settings". A missing key or value reads as 0; a failed write
// is ignored.
#pragma once

inline constexpr char kToolbarSettingsKey[] = "Software\\Tarnwick\\Quillbox Express\\Settings";
inline constexpr char kHandToolValue[] = "HandTool";
inline constexpr char kBlockGifValue[] = "BlockGif";
inline constexpr char kBlockFlashValue[] = "BlockFlash";

int ReadToolbarSwitch(const char* name);
void WriteToolbarSwitch(const char* name, int on);
