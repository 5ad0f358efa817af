// The process's table of hot keys over a desktop that records what is grabbed.
#include "platform/input/hot_key_table.h"
#include "platform/input/hot_keys.h"
#include "platform/input/virtual_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace qbx::input {
namespace {

// A desktop where some combinations belong to another program; it counts grabs the way an X
// server does, without complaint when the same client grabs a key it already holds.
class RecordingGrabber final : public KeyGrabber {
 public:
  std::set<KeyCombination> takenByOthers;
  // Ungrab does not lower these counts, so they tell how often a grab was made, while held tells
  // what is grabbed now.
  std::map<KeyCombination, int> grabs;  // grab requests that succeeded, per combination
  // Being a set, it keeps one entry however often a key is grabbed, and a single Ungrab drops it;
  // a repeated grab shows up in grabs alone.
  std::set<KeyCombination> held;

  GrabResult Grab(const KeyCombination& c) override {
    if (takenByOthers.count(c)) return GrabResult::kTaken;
    ++grabs[c];
    held.insert(c);
    return GrabResult::kGrabbed;
  }
  void Ungrab(const KeyCombination& c) override { held.erase(c); }
};

// Plain numbers with no window behind them: the table takes a window as an integer, so these need
// only be nonzero and different.
constexpr std::uintptr_t kWindow = 0x10001;
constexpr std::uintptr_t kOtherWindow = 0x10002;
const KeyCombination kCtrlQ{MOD_CONTROL, 'Q'};
const KeyCombination kCtrlShiftS{MOD_CONTROL | MOD_SHIFT, 'S'};

TEST(HotKeyTable, TheSecondRegistrationOfACombinationFailsWithoutAskingTheDesktop) {
  RecordingGrabber desktop;
  HotKeyTable table(desktop);
  EXPECT_EQ(table.Register(kWindow, 1, kCtrlQ), 0u);
  EXPECT_EQ(table.Register(kWindow, 2, kCtrlQ), ERROR_HOTKEY_ALREADY_REGISTERED);
  EXPECT_EQ(table.Register(kOtherWindow, 1, kCtrlQ), ERROR_HOTKEY_ALREADY_REGISTERED);
  // Nothing is in takenByOthers, so a call to Grab would have raised this count. One means that
  // both refused registrations were settled inside the table.
  EXPECT_EQ(desktop.grabs[kCtrlQ], 1);
  ASSERT_TRUE(table.Find(kCtrlQ));
  EXPECT_EQ(table.Find(kCtrlQ)->id, 1);
}

TEST(HotKeyTable, ACombinationAnotherProgramHoldsIsTaken) {
  RecordingGrabber desktop;
  desktop.takenByOthers.insert(kCtrlQ);
  HotKeyTable table(desktop);
  // A refusal by the desktop gives the same error code as a duplicate within the table, but here
  // no entry may stay behind, which the Find below checks.
  EXPECT_EQ(table.Register(kWindow, 1, kCtrlQ), ERROR_HOTKEY_ALREADY_REGISTERED);
  EXPECT_FALSE(table.Find(kCtrlQ));
  EXPECT_EQ(table.Register(kWindow, 2, kCtrlShiftS), 0u);
}

TEST(HotKeyTable, UnregisteringTheIdWhoseRegistrationFailedKeepsTheOtherItemsKey) {
  RecordingGrabber desktop;
  HotKeyTable table(desktop);
  ASSERT_EQ(table.Register(kWindow, 1, kCtrlQ), 0u);
  ASSERT_EQ(table.Register(kWindow, 2, kCtrlQ), ERROR_HOTKEY_ALREADY_REGISTERED);
  // Id 2 never got an entry, so it must not be traced to id 1 through the combination they both
  // asked for.
  EXPECT_EQ(table.Unregister(kWindow, 2), ERROR_HOTKEY_NOT_REGISTERED);
  EXPECT_TRUE(desktop.held.count(kCtrlQ));
  ASSERT_TRUE(table.Find(kCtrlQ));
  EXPECT_EQ(table.Find(kCtrlQ)->id, 1);
}

TEST(HotKeyTable, UnregisteringReleasesTheGrabOnceAndFreesTheCombination) {
  RecordingGrabber desktop;
  HotKeyTable table(desktop);
  ASSERT_EQ(table.Register(kWindow, 1, kCtrlQ), 0u);
  EXPECT_EQ(table.Unregister(kOtherWindow, 1), ERROR_HOTKEY_NOT_REGISTERED);  // another window's id
  EXPECT_TRUE(desktop.held.count(kCtrlQ));
  EXPECT_EQ(table.Unregister(kWindow, 1), 0u);
  EXPECT_FALSE(desktop.held.count(kCtrlQ));
  EXPECT_EQ(table.Unregister(kWindow, 1), ERROR_HOTKEY_NOT_REGISTERED);
  // Succeeds only if the entry went away together with the grab; a leftover entry for id 1 would
  // refuse it as a duplicate.
  EXPECT_EQ(table.Register(kWindow, 2, kCtrlQ), 0u);  // an item after a reload
  EXPECT_EQ(table.Find(kCtrlQ)->id, 2);
}

TEST(HotKeyTable, TheSameIdOfTwoWindowsAreTwoRegistrations) {
  RecordingGrabber desktop;
  HotKeyTable table(desktop);
  ASSERT_EQ(table.Register(kWindow, 1, kCtrlQ), 0u);
  // The combination has to differ, since a second window asking for Ctrl+Q would be refused. What
  // the two registrations share is the id, so removal must match window and id together.
  ASSERT_EQ(table.Register(kOtherWindow, 1, kCtrlShiftS), 0u);
  ASSERT_EQ(table.Unregister(kOtherWindow, 1), 0u);
  EXPECT_TRUE(desktop.held.count(kCtrlQ));
  EXPECT_FALSE(desktop.held.count(kCtrlShiftS));
}

TEST(HotKeyTable, RefusesWhatNoKeyboardHasWithoutGrabbing) {
  struct Case {
    const char* name;
    std::uintptr_t window;
    KeyCombination combination;
  };
  // Each case spoils one value and keeps the others valid. The low byte of 0x1053 is 0x53, which
  // is 'S', so cutting the code down to a byte would let it pass as a real key.
  const Case cases[] = {
      {"no window", 0, kCtrlQ},
      {"no key", kWindow, {MOD_CONTROL, 0}},
      {"key code above a byte", kWindow, {MOD_CONTROL, 0x1053}},
      {"unknown modifier bit", kWindow, {0x4000 | MOD_CONTROL, 'Q'}},
  };
  for (const Case& c : cases) {
    // A new desktop and table for each case, so that a grab made in one cannot show up in the
    // next.
    RecordingGrabber desktop;
    HotKeyTable table(desktop);
    EXPECT_EQ(table.Register(c.window, 1, c.combination), ERROR_INVALID_PARAMETER) << c.name;
    EXPECT_TRUE(desktop.grabs.empty()) << c.name;
  }
}

TEST(VirtualKeys, EveryKeyOfTheHotKeyTableHasItsKeysym) {
  struct Case {
    const char* name;
    UINT virtualKey;
    std::uint32_t keysym;
  };
  // Letters go from the upper-case key code to the lower-case keysym, digits stay as they are, and
  // 0 stands for no keysym. The function keys run in step: F12 is 0x7B - 0x70 = 11 after F1, and
  // 0xFFBE + 11 = 0xFFC9.
  const Case cases[] = {
      {"A", 'A', 'a'},          {"Z", 'Z', 'z'},           {"0", '0', '0'},
      {"9", '9', '9'},          {"F1", 0x70, 0xFFBE},      {"F12", 0x7B, 0xFFC9},
      {"Enter", 13, 0xFF0D},    {"ESC", 27, 0xFF1B},       {"PageUp", 33, 0xFF55},
      {"PageDown", 34, 0xFF56}, {"End", 35, 0xFF57},       {"Home", 36, 0xFF50},
      {"Insert", 45, 0xFF63},   {"Delete", 46, 0xFFFF},    {"keypad 5", 0x65, 0xFFB5},
      {"no key 0x07", 0x07, 0}, {"Space", 0x20, 0x20},
  };
  for (const Case& c : cases) EXPECT_EQ(KeysymOfVirtualKey(c.virtualKey), c.keysym) << c.name;
}

}  // namespace
}  // namespace qbx::input
