/*
 * Translates a key combination into an X keycode and modifier mask, grabs it on the root window
 * once for each set of lock keys, and hands presses to Pressed. Grab enters a combination in
 * grabbed_ only when all of its grabs succeeded; ReadEvents looks presses up there, and Ungrab
 * takes the entry out. Events are read when the socket notifier fires and once more after each
 * Grab, so the grabber needs a running Qt event loop. The keyboard and modifier maps are fetched
 * from the server at each use and not kept.
 */
#include "platform/input/xcb_key_grabber.h"

#include "platform/input/hot_keys.h"
#include "platform/input/virtual_keys.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>

namespace qbx::input {

namespace {

constexpr std::uint8_t kBadAccess = 10;
constexpr std::uint32_t kNumLockKeysym = 0xFF7F;
constexpr std::uint32_t kScrollLockKeysym = 0xFF14;

// The server's table is flat, with keysymsPerKeycode entries for each keycode from minKeycode on.
// With 8 as the lowest keycode and 4 entries each, a keysym at index 120 is level 0 of k = 30, so
// keycode 38. The result 0 means not found, as X keycodes start at 8.
struct KeyboardMap {
  std::uint8_t minKeycode = 0;
  int keysymsPerKeycode = 0;
  std::vector<std::uint32_t> keysyms;

  std::uint8_t KeycodeOf(std::uint32_t keysym) const {
    if (keysymsPerKeycode <= 0) return 0;
    const std::size_t count = keysyms.size() / static_cast<std::size_t>(keysymsPerKeycode);
    // The unshifted place first, so that "a" is the key that types it without Shift.
    for (int level = 0; level < keysymsPerKeycode; ++level) {
      for (std::size_t k = 0; k < count; ++k) {
        if (keysyms[k * static_cast<std::size_t>(keysymsPerKeycode) + static_cast<std::size_t>(level)] == keysym) {
          return static_cast<std::uint8_t>(minKeycode + k);
        }
      }
    }
    return 0;
  }
};

KeyboardMap ReadKeyboardMap(xcb_connection_t* connection) {
  KeyboardMap map;
  const xcb_setup_t* setup = xcb_get_setup(connection);
  map.minKeycode = setup->min_keycode;
  // Both ends count: keycodes 8 to 255 make 248.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
      nullptr);
  // The empty map has 0 keysyms per keycode, for which KeycodeOf returns 0, so a failed request
  // ends as a key not found.
  if (!reply) return map;
  map.keysymsPerKeycode = reply->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
  map.keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
  std::free(reply);
  return map;
}

// The modifier bit that a lock key sets, 0 when the key is not bound to a modifier.
std::uint16_t ModifierMaskOf(xcb_connection_t* connection, std::uint8_t keycode) {
  if (keycode == 0) return 0;
  xcb_get_modifier_mapping_reply_t* reply =
      xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
  if (!reply) return 0;
  const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
  std::uint16_t mask = 0;
  // The table has eight rows, one per modifier from Shift to Mod5, each keycodes_per_modifier
  // long. With 4 per row, a keycode at index 17 is in row 4, which gives the mask 0x10.
  for (int modifier = 0; modifier < 8 && mask == 0; ++modifier) {
    for (int i = 0; i < reply->keycodes_per_modifier; ++i) {
      if (codes[modifier * reply->keycodes_per_modifier + i] == keycode) {
        mask = static_cast<std::uint16_t>(1u << modifier);
        break;
      }
    }
  }
  std::free(reply);
  return mask;
}

// Alt and Win are taken as Mod1 and Mod4, the usual X assignment, while the lock keys' bits are
// looked up on the server.
std::uint16_t CoreModifiers(UINT modifiers) {
  std::uint16_t mask = 0;
  if (modifiers & MOD_SHIFT) mask |= XCB_MOD_MASK_SHIFT;
  if (modifiers & MOD_CONTROL) mask |= XCB_MOD_MASK_CONTROL;
  if (modifiers & MOD_ALT) mask |= XCB_MOD_MASK_1;
  if (modifiers & MOD_WIN) mask |= XCB_MOD_MASK_4;
  return mask;
}

}  // namespace

XcbKeyGrabber::XcbKeyGrabber() {
  if (!connection_) return;
  notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
}

// Members go in reverse order of declaration, so the notifier stops watching the socket before
// display_ closes it.
XcbKeyGrabber::~XcbKeyGrabber() = default;

std::optional<XcbKeyGrabber::XKey> XcbKeyGrabber::ToXKey(const KeyCombination& combination) {
  const std::uint32_t keysym = KeysymOfVirtualKey(combination.virtualKey);
  if (keysym == 0) return std::nullopt;
  const std::uint8_t keycode = ReadKeyboardMap(connection_).KeycodeOf(keysym);
  if (keycode == 0) return std::nullopt;
  return XKey{keycode, CoreModifiers(combination.modifiers)};
}

// X matches a grab against the exact modifier state, so a grab of the plain combination alone
// would miss the key while Caps Lock or Num Lock is on.
std::vector<std::uint16_t> XcbKeyGrabber::LockVariants() {
  const KeyboardMap map = ReadKeyboardMap(connection_);
  std::vector<std::uint16_t> locks{XCB_MOD_MASK_LOCK};
  for (const std::uint32_t keysym : {kNumLockKeysym, kScrollLockKeysym}) {
    const std::uint16_t mask = ModifierMaskOf(connection_, map.KeycodeOf(keysym));
    if (mask != 0 && mask != XCB_MOD_MASK_LOCK) locks.push_back(mask);
  }
  // Every set of lock keys that may be on: the plain combination first.
  std::vector<std::uint16_t> variants{0};
  // Each lock doubles the list. With Caps Lock 0x02 and Num Lock 0x10 it grows from {0} to {0,
  // 0x02} and then to {0, 0x02, 0x10, 0x12}.
  for (const std::uint16_t lock : locks) {
    const std::size_t n = variants.size();
    for (std::size_t i = 0; i < n; ++i) variants.push_back(variants[i] | lock);
  }
  return variants;
}

GrabResult XcbKeyGrabber::Grab(const KeyCombination& combination) {
  if (!connection_) return GrabResult::kUnsupported;
  const std::optional<XKey> key = ToXKey(combination);
  if (!key) return GrabResult::kUnsupported;
  const std::vector<std::uint16_t> variants = LockVariants();
  std::vector<xcb_void_cookie_t> cookies;
  // All requests go out before any is checked, so the variants do not cost a round trip each.
  for (const std::uint16_t lock : variants) {
    cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, key->modifiers | lock, key->keycode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
  }
  GrabResult result = GrabResult::kGrabbed;
  std::vector<std::uint16_t> held;
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookies[i])) {
      // The first error decides the result; later ones are only freed. Bad access means that
      // another client already holds that key and modifier set.
      if (result == GrabResult::kGrabbed) {
        result = error->error_code == kBadAccess ? GrabResult::kTaken : GrabResult::kFailed;
      }
      std::free(error);
    } else {
      held.push_back(variants[i]);
    }
  }
  if (result != GrabResult::kGrabbed) {
    // A half-held combination would steal some presses from the program that holds the rest.
    for (const std::uint16_t lock : held) {
      xcb_ungrab_key(connection_, key->keycode, root_, key->modifiers | lock);
    }
  } else {
    // Stored without lock bits, the form to which ReadEvents reduces a press.
    grabbed_[*key] = combination;
  }
  xcb_flush(connection_);
  // Events read while waiting for the replies are in xcb's queue, not on the socket.
  QTimer::singleShot(0, notifier_.get(), [this] { ReadEvents(); });
  return result;
}

void XcbKeyGrabber::Ungrab(const KeyCombination& combination) {
  if (!connection_) return;
  for (auto it = grabbed_.begin(); it != grabbed_.end(); ++it) {
    // The keycode comes from the stored entry and is not looked up again, so it is the one that
    // was grabbed even if the layout has changed since.
    if (it->second != combination) continue;
    for (const std::uint16_t lock : LockVariants()) {
      xcb_ungrab_key(connection_, it->first.keycode, root_, it->first.modifiers | lock);
    }
    grabbed_.erase(it);
    break;
  }
  xcb_flush(connection_);
}

void XcbKeyGrabber::ReadEvents() {
  if (!connection_) return;
  constexpr std::uint16_t kCoreMask =
      XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    if ((event->response_type & 0x7F) == XCB_KEY_PRESS) {
      const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
      // The mask drops lock and mouse button bits: Ctrl+Shift with Num Lock as 0x10 arrives as
      // 0x15 and becomes 0x05, the stored key.
      const XKey key{press->detail, static_cast<std::uint16_t>(press->state & kCoreMask)};
      if (const auto found = grabbed_.find(key); found != grabbed_.end()) Pressed(found->second);
    }
    std::free(event);
  }
}

}  // namespace qbx::input
