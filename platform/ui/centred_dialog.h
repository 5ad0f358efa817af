// A message box or file dialog owned by a window: parented to the owner's widget (modal for it,
// kept above it) but placed in the middle of the owner's screen, where such boxes stand when they
// have no owner, rather than over a small window such as the drop tile.
#pragma once

#include <QShowEvent>
#include <QWidget>

// Moves a dialog that has a parent to the middle of its parent's screen.
void CentreOnOwnersScreen(QWidget& dialog);

template <typename Dialog>
class CentredDialog final : public Dialog {
 public:
  using Dialog::Dialog;

 protected:
  void showEvent(QShowEvent* event) override {
    Dialog::showEvent(event);
    CentreOnOwnersScreen(*this);
  }
};
