// The hot-key word, its text forms and the three encodings of its modifiers.
#include "task_manager/quick_save/hot_key_word.h"

#include "platform/input/hot_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every key of the name table.
std::vector<int> NamedKeyCodes() {
  // Virtual-key codes: the letters, the digits, F1 to F12, and then Enter, Escape, PageUp,
  // PageDown, End, Home, Insert and Delete.
  std::vector<int> codes;
  for (int code = 0x41; code <= 0x5A; ++code) codes.push_back(code);
  for (int code = 0x30; code <= 0x39; ++code) codes.push_back(code);
  for (int code = 0x70; code <= 0x7B; ++code) codes.push_back(code);
  for (int code : {13, 27, 33, 34, 35, 36, 45, 46}) codes.push_back(code);
  return codes;
}

// Starts at modifier set 1 because a key alone does not survive the round trip: "F1" has no space
// and reads back as 0.
TEST(HotKeyWord, TextAndWordAreInverseForEveryNamedKeyWithEveryModifierSet) {
  const std::vector<int> codes = NamedKeyCodes();
  ASSERT_EQ(codes.size(), 26u + 10u + 12u + 8u);
  int checked = 0;
  for (int modifiers = 1; modifiers <= 7; ++modifiers) {
    // Each of the three low bits of the counter stands for one modifier; 5, for example, is Shift
    // with Alt.
    const int bits = ((modifiers & 1) ? kHotKeyShift : 0) | ((modifiers & 2) ? kHotKeyCtrl : 0) |
                     ((modifiers & 4) ? kHotKeyAlt : 0);
    for (int code : codes) {
      const int word = code | bits;
      const std::string text = HotKeyText(word);
      EXPECT_EQ(HotKeyWordFromText(text), word) << "word 0x" << std::hex << word << " text " << text;
      EXPECT_EQ(HotKeyText(HotKeyWordFromText(text)), text);
      ++checked;
    }
  }
  // Guards against loops that pass by checking nothing: 7 sets times 56 keys are 392 words.
  EXPECT_EQ(checked, 7 * 56);
}

// Used in both directions: the rendering test gives the word and expects the text, the reading
// test does the reverse.
struct TextCase {
  const char* name;
  int word;
  const char* text;
};

// The order in the text is fixed, however the bits were combined. A key without a name leaves the
// text ending in the plus and its space.
TEST(HotKeyWord, RendersModifiersInCtrlShiftAltOrderAndTheKeyName) {
  const TextCase cases[] = {
      {"CtrlShiftS", 0x53 | kHotKeyCtrl | kHotKeyShift, "Ctrl + Shift + S"},
      {"AltF12", 0x7B | kHotKeyAlt, "Alt + F12"},
      {"F1Alone", 0x70, "F1"},
      {"AllThreeWithPageDown", 34 | kHotKeyAlt | kHotKeyShift | kHotKeyCtrl,
       "Ctrl + Shift + Alt + PageDown"},
      {"Escape", 27 | kHotKeyCtrl, "Ctrl + ESC"},
      {"Digit", 0x37 | kHotKeyShift, "Shift + 7"},
      {"KeyWithoutNameKeepsTheLastPlus", 0x25 | kHotKeyCtrl, "Ctrl + "},
      {"NoKeyNoModifier", 0, ""},
      {"CodeBeyondTheTable", 0x1FFF | kHotKeyAlt, "Alt + "},
  };
  for (const TextCase& c : cases) EXPECT_EQ(HotKeyText(c.word), c.text) << c.name;
}

// A text without any space gives 0 even if it names a modifier. With a space, the modifiers found
// are kept though the key is unknown, so "Shift + F13" gives Shift alone.
TEST(HotKeyWord, ReadsTextsOutsideTheInverseRange) {
  const TextCase cases[] = {
      {"NoSpaceIsNoHotKey", 0, "F1"},
      {"NoSpaceDropsModifiersToo", 0, "Ctrl+Q"},
      {"LowerCaseLetterIsItsCapital", 0x51 | kHotKeyCtrl, "Ctrl + q"},
      {"UnknownKeyKeepsModifiers", kHotKeyCtrl, "Ctrl + Left"},
      {"KeyWithoutNameRoundTrip", kHotKeyCtrl, "Ctrl + "},
      {"ModifiersAnywhereCaseSensitive", 0x41 | kHotKeyAlt, "ctrl Alt A"},
      {"F10ToF12", 0x79 | kHotKeyShift, "Shift + F10"},
      {"F13IsUnknown", kHotKeyShift, "Shift + F13"},
      {"F0IsUnknown", kHotKeyShift, "Shift + F0"},
      {"SingleCharacterIsItsCode", '+' | kHotKeyCtrl, "Ctrl + +"},
      {"Garbage", 0, "garbage"},
      {"Empty", 0, ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(HotKeyWordFromText(c.text), c.word) << c.name;
}

// Only 0 and the exact text "Save all" mean everything; any other value or spelling falls back to
// the selection. So -1 becomes "Save selection" and would come back as 1.
TEST(HotKeyWord, SaveItemsTexts) {
  EXPECT_EQ(SaveItemsText(0), "Save all");
  EXPECT_EQ(SaveItemsText(1), "Save selection");
  EXPECT_EQ(SaveItemsText(2), "Save selection");
  EXPECT_EQ(SaveItemsText(-1), "Save selection");
  EXPECT_EQ(SaveItemFromText("Save all"), 0);
  EXPECT_EQ(SaveItemFromText("Save selection"), 1);
  EXPECT_EQ(SaveItemFromText("save all"), 1);
  EXPECT_EQ(SaveItemFromText(""), 1);
}

// The hot-key control and RegisterHotKey number the modifiers differently: Shift is 1 and Alt 4
// for the control, Shift 4 and Alt 1 for registration. Ctrl is 2 in both, so a test with Ctrl
// alone would not notice the two being mixed up.
TEST(HotKeyWord, ModifierEncodingsMeet) {
  struct Case {
    const char* name;
    int bit;
    UINT controlFlag;
    UINT registerFlag;
  };
  const Case cases[] = {{"Shift", kHotKeyShift, HOTKEYF_SHIFT, MOD_SHIFT},
                        {"Ctrl", kHotKeyCtrl, HOTKEYF_CONTROL, MOD_CONTROL},
                        {"Alt", kHotKeyAlt, HOTKEYF_ALT, MOD_ALT}};
  for (const Case& c : cases) {
    const int word = 0x51 | c.bit;
    EXPECT_EQ(ControlFlagsOf(word), c.controlFlag) << c.name;
    EXPECT_EQ(RegisterFlagsOf(word), c.registerFlag) << c.name;
    EXPECT_EQ(HotKeyWordOf(0x51, c.controlFlag), word) << c.name;
    EXPECT_EQ(KeyCodeOf(word), 0x51) << c.name;
  }
  // Several modifiers must add up, not just the first one found.
  EXPECT_EQ(RegisterFlagsOf(0x51 | kHotKeyShift | kHotKeyCtrl | kHotKeyAlt),
            MOD_SHIFT | MOD_CONTROL | MOD_ALT);
  // The control's extended-key flag (8) has no bit in the word and is dropped.
  EXPECT_EQ(HotKeyWordOf(0x2E, HOTKEYF_CONTROL | 0x8), 0x2E | kHotKeyCtrl);
}

}  // namespace
