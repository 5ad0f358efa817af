/*
 * Converts a quick-save hot key between one packed int, the text shown to the user and the two
 * flag sets Windows uses for modifiers. Text and word meet in kNamedKeys, which KeyName searches
 * by code and KeyCodeOfName by name, so an entry added there works in both directions. Letters,
 * digits and F keys are computed instead, once in each of those two functions, and the two must
 * agree. Nothing here keeps state.
 */
#include "task_manager/quick_save/hot_key_word.h"

#include "platform/input/hot_keys.h"

#include <array>
#include <cstring>

namespace {

struct NamedKey {
  int code;
  const char* name;
};

constexpr std::array<NamedKey, 8> kNamedKeys{{{13, "Enter"},
                                              {27, "ESC"},
                                              {33, "PageUp"},
                                              {34, "PageDown"},
                                              {35, "End"},
                                              {36, "Home"},
                                              {45, "Insert"},
                                              {46, "Delete"}}};

// Names are case-sensitive, except that a single letter is raised to upper case: "a" and "A" both
// give 65. Another single character gives its own code, even one KeyName has no name for. An empty
// or unknown name gives 0.
int KeyCodeOfName(const std::string& key) {
  if (key.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(key[0]);
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (key == named.name) return named.code;
  }
  // F1 to F9 are 112 to 120, so "F5" gives 111 + 5 = 116; the next test carries on with "F12" as
  // 121 + 2 = 123.
  if (key.size() == 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') return 111 + (key[1] - '0');
  if (key.size() == 3 && key[0] == 'F' && key[1] == '1' && key[2] >= '0' && key[2] <= '2')
    return 121 + (key[2] - '0');
  return 0;
}

}  // namespace

std::string KeyName(int keyCode) {
  if (keyCode >= 0x41 && keyCode <= 0x5A) return std::string(1, static_cast<char>(keyCode));
  if (keyCode >= 0x30 && keyCode <= 0x39) return std::string(1, static_cast<char>(keyCode));
  if (keyCode >= 0x70 && keyCode <= 0x7B) return "F" + std::to_string(keyCode - 111);
  for (const NamedKey& named : kNamedKeys) {
    if (keyCode == named.code) return named.name;
  }
  return "";
}

std::string HotKeyText(int hotKeyWord) {
  std::string text;
  if (hotKeyWord & kHotKeyCtrl) text += "Ctrl + ";
  if (hotKeyWord & kHotKeyShift) text += "Shift + ";
  if (hotKeyWord & kHotKeyAlt) text += "Alt + ";
  return text + KeyName(KeyCodeOf(hotKeyWord));
}

// "Ctrl + Shift + A" gives 0x4000 | 0x2000 | 0x41 = 0x6041. "Ctrl + " ends in a space, so its key
// part is empty and 0x4000 comes back.
int HotKeyWordFromText(const std::string& text) {
  int modifiers = 0;
  if (text.find("Ctrl") != std::string::npos) modifiers |= kHotKeyCtrl;
  if (text.find("Shift") != std::string::npos) modifiers |= kHotKeyShift;
  if (text.find("Alt") != std::string::npos) modifiers |= kHotKeyAlt;
  const std::size_t lastSpace = text.rfind(' ');
  if (lastSpace == std::string::npos) return 0;
  return KeyCodeOfName(text.substr(lastSpace + 1)) | modifiers;
}

std::string SaveItemsText(int saveItem) { return saveItem == 0 ? kSaveAllText : kSaveSelectionText; }

int SaveItemFromText(const std::string& text) { return text == kSaveAllText ? 0 : 1; }

int KeyCodeOf(int hotKeyWord) { return hotKeyWord & kHotKeyCodeMask; }

// MOD_ALT is 1 and MOD_SHIFT is 4, the reverse of the HOTKEYF_* values, so the two sets cannot
// stand in for each other: Ctrl + Shift gives 6 here and 3 in ControlFlagsOf.
UINT RegisterFlagsOf(int hotKeyWord) {
  UINT flags = 0;
  if (hotKeyWord & kHotKeyShift) flags |= MOD_SHIFT;
  if (hotKeyWord & kHotKeyCtrl) flags |= MOD_CONTROL;
  if (hotKeyWord & kHotKeyAlt) flags |= MOD_ALT;
  return flags;
}

UINT ControlFlagsOf(int hotKeyWord) {
  UINT flags = 0;
  if (hotKeyWord & kHotKeyShift) flags |= HOTKEYF_SHIFT;
  if (hotKeyWord & kHotKeyCtrl) flags |= HOTKEYF_CONTROL;
  if (hotKeyWord & kHotKeyAlt) flags |= HOTKEYF_ALT;
  return flags;
}

int HotKeyWordOf(UINT keyCode, UINT controlFlags) {
  int word = static_cast<int>(keyCode) & kHotKeyCodeMask;
  if (controlFlags & HOTKEYF_SHIFT) word |= kHotKeyShift;
  if (controlFlags & HOTKEYF_CONTROL) word |= kHotKeyCtrl;
  if (controlFlags & HOTKEYF_ALT) word |= kHotKeyAlt;
  return word;
}
