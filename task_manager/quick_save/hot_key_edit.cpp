/*
 * Turns key presses into one stored pair of virtual-key code and HOTKEYF flags and shows it as
 * text. A press is translated by VirtualKeyOfQtKey and stored by SetHotKey, and Show rebuilds the
 * text from the stored pair. The text is only a view: held modifiers may appear in it for a
 * moment, but the next key release puts the stored combination back.
 */
#include "task_manager/quick_save/hot_key_edit.h"

#include "task_manager/quick_save/hot_key_word.h"

#include <QKeyEvent>

#include <array>

namespace {

struct KeyPair {
  int qt;
  UINT vk;
  const char* name;
};

// Searched from the top by Qt key and by code, so where entries share a code the first one gives
// the name; Return and Enter share 0x0D. The array size is written out and has to grow with each
// added entry.
constexpr std::array<KeyPair, 19> kOtherKeys{{
    {Qt::Key_Backspace, 0x08, "Backspace"}, {Qt::Key_Tab, 0x09, "Tab"},
    {Qt::Key_Return, 0x0D, "Enter"},        {Qt::Key_Enter, 0x0D, "Enter"},
    {Qt::Key_Pause, 0x13, "Pause"},         {Qt::Key_Escape, 0x1B, "ESC"},
    {Qt::Key_Space, 0x20, "Space"},         {Qt::Key_PageUp, 0x21, "PageUp"},
    {Qt::Key_PageDown, 0x22, "PageDown"},   {Qt::Key_End, 0x23, "End"},
    {Qt::Key_Home, 0x24, "Home"},           {Qt::Key_Left, 0x25, "Left"},
    {Qt::Key_Up, 0x26, "Up"},               {Qt::Key_Right, 0x27, "Right"},
    {Qt::Key_Down, 0x28, "Down"},           {Qt::Key_Print, 0x2C, "Print"},
    {Qt::Key_Insert, 0x2D, "Insert"},       {Qt::Key_Delete, 0x2E, "Delete"},
    {Qt::Key_Menu, 0x5D, "Menu"},
}};

// "Ctrl + ", "Shift + ", "Alt + " for the HOTKEYF flags, in that order.
QString ModifierText(UINT flags) {
  QString text;
  if (flags & HOTKEYF_CONTROL) text += "Ctrl + ";
  if (flags & HOTKEYF_SHIFT) text += "Shift + ";
  if (flags & HOTKEYF_ALT) text += "Alt + ";
  return text;
}

}  // namespace

UINT VirtualKeyOfQtKey(int qtKey) {
  // Qt's letters, digits and function keys run in the same order as the virtual-key codes, so the
  // distance from the first key gives the code: C is 2 after A and becomes 0x43, F5 is 4 after F1
  // and becomes 0x74.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<UINT>(0x41 + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<UINT>(0x30 + (qtKey - Qt::Key_0));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<UINT>(0x70 + (qtKey - Qt::Key_F1));
  for (const KeyPair& pair : kOtherKeys) {
    if (pair.qt == qtKey) return pair.vk;
  }
  return 0;
}

QString NameOfVirtualKey(UINT keyCode) {
  const std::string named = KeyName(static_cast<int>(keyCode));
  if (!named.empty()) return QString::fromStdString(named);
  // This range is F13 to F24: 0x7C is 124 and 124 - 111 = 13, while 0x87 is 135 and gives 24.
  if (keyCode >= 0x7C && keyCode <= 0x87) return QStringLiteral("F%1").arg(keyCode - 111);
  for (const KeyPair& pair : kOtherKeys) {
    if (pair.vk == keyCode) return QString::fromLatin1(pair.name);
  }
  // A code that got no name above is shown in hex, padded to two digits, so 7 would read 0x07; a 0
  // that gets this far gives an empty text.
  return keyCode ? QStringLiteral("0x%1").arg(keyCode, 2, 16, QLatin1Char('0')) : QString();
}

HotKeyEdit::HotKeyEdit(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);  // typed text never lands in it; only the combination is shown
  setContextMenuPolicy(Qt::NoContextMenu);
  Show();
}

void HotKeyEdit::SetHotKey(UINT keyCode, UINT controlFlags) {
  // Only the low byte counts, so 0x0141 is taken as 0x41. Without a key the flags are dropped too,
  // which means the control never holds modifiers alone.
  keyCode_ = keyCode & 0xFF;
  flags_ = keyCode_ ? (controlFlags & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)) : 0;
  Show();
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  UINT flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= HOTKEYF_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= HOTKEYF_CONTROL;
  if (modifiers & Qt::AltModifier) flags |= HOTKEYF_ALT;
  // Tab alone still moves the focus on, as in every other control of the dialog.
  if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && flags == 0) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Has to be tested before the lookup, which knows Backspace as 0x08 and would store it. With a
  // modifier held, Backspace is stored like any other key.
  if (event->key() == Qt::Key_Backspace && flags == 0) {
    SetHotKey(0, 0);
  } else if (const UINT keyCode = VirtualKeyOfQtKey(event->key())) {
    SetHotKey(keyCode, flags);
  } else {
    // A modifier on its own: shown while held, the combination is not changed.
    const QString text = ModifierText(flags);
    if (!text.isEmpty()) setText(text);
  }
  // An accepted press does not travel on to the parent, so keys such as Enter and Escape are taken
  // as hot keys instead of acting on the dialog.
  event->accept();
}

void HotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
  // Replaces the text of modifiers that were held without a key by the stored combination, or by
  // None if there is none.
  Show();
  event->accept();
}

void HotKeyEdit::Show() {
  if (keyCode_ == 0) {
    setText(QStringLiteral("None"));
    return;
  }
  setText(ModifierText(flags_) + NameOfVirtualKey(keyCode_));
}
