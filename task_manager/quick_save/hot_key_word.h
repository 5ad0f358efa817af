// The hot-key word of a quick-save item (key code in bits 0-12, Shift 0x2000, Ctrl 0x4000, Alt
// 0x8000), its text form as the quick-save page shows it, and the other two encodings of the
// modifiers: the hot-key control's HOTKEYF_* flags and RegisterHotKey's MOD_* flags.
#pragma once

#include "platform/win_types.h"

#include <string>

inline constexpr int kHotKeyCodeMask = 0x1FFF;
inline constexpr int kHotKeyShift = 0x2000;
inline constexpr int kHotKeyCtrl = 0x4000;
inline constexpr int kHotKeyAlt = 0x8000;

inline constexpr UINT HOTKEYF_SHIFT = 0x1;
inline constexpr UINT HOTKEYF_CONTROL = 0x2;
inline constexpr UINT HOTKEYF_ALT = 0x4;

inline constexpr char kSaveAllText[] = "Save all";
inline constexpr char kSaveSelectionText[] = "Save selection";

// "Ctrl + Shift + Alt + " (those set, in this order) and the key's name; a key without a name in
// the table adds nothing.
std::string HotKeyText(int hotKeyWord);
// The name of a key code ("A", "F12", "PageUp", ...), "" for a code without one.
std::string KeyName(int keyCode);
// The word a text stands for: the modifiers named anywhere in it and the key after its last
// space. A text without a space is 0 (no hot key, modifiers and all); an unknown key part keeps
// the modifiers with key code 0.
int HotKeyWordFromText(const std::string& text);

// "Save all" for 0, "Save selection" for any other value; and back: 0 only for "Save all".
std::string SaveItemsText(int saveItem);
int SaveItemFromText(const std::string& text);

int KeyCodeOf(int hotKeyWord);
// The MOD_* flags of the word's modifiers, for RegisterHotKey.
UINT RegisterFlagsOf(int hotKeyWord);
// The HOTKEYF_* flags of the word's modifiers, and the word of a key code with HOTKEYF_* flags
// (the control's extended-key flag and any other bit are dropped).
UINT ControlFlagsOf(int hotKeyWord);
int HotKeyWordOf(UINT keyCode, UINT controlFlags);
