// The hot-key control of the "Edit quick save" dialog: it holds exactly one key combination,
// the last one pressed while it has the focus (a key with any of Ctrl, Shift and Alt, or a key
// alone); Backspace alone clears it. It reads and takes the key code with HOTKEYF_* flags.
#pragma once

#include "platform/win_types.h"

#include <QLineEdit>

class HotKeyEdit final : public QLineEdit {
  Q_OBJECT
 public:
  explicit HotKeyEdit(QWidget* parent = nullptr);

  // The virtual-key code in the low byte (of a 16-bit value) and HOTKEYF_* flags above it, as
  // the control's set and get messages carry them; 0 clears.
  void SetHotKey(UINT keyCode, UINT controlFlags);
  UINT KeyCode() const { return keyCode_; }
  UINT ControlFlags() const { return flags_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void Show();
  UINT keyCode_ = 0;
  UINT flags_ = 0;
};

// The virtual-key code of a Qt key, 0 for a modifier or a key without one; and a display name
// for any virtual-key code this control takes.
UINT VirtualKeyOfQtKey(int qtKey);
QString NameOfVirtualKey(UINT keyCode);
