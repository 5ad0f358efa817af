// The toolbar band's windows: a hidden reflector window (class "ExpressToolBarClass") that
// receives the toolbar's commands and drop-down, and the toolbar control (class
// "ToolbarWindow32") with one drop-down button, image 9 of bitmap 101, command 32781. The control
// is the band's window as far as the host knows; it is drawn inside the site window's widget.
#pragma once

#include "platform/ui/system_window.h"

#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>

class SaveMenu;

// What the windows report to their band.
class ToolbarWindowsOwner {
 public:
  virtual void OnCommand(unsigned command) = 0;
  // The drop-down part of the button was pressed; `buttonOnScreen` is the button's rectangle.
  virtual void OnDropDown(const QRect& buttonOnScreen) = 0;
  virtual void OnFocusChange(bool hasFocus) = 0;

 protected:
  ~ToolbarWindowsOwner() = default;
};

// A tool button whose arrow part reports a drop-down instead of opening a menu of its own.
class DropDownButton final : public QToolButton {
 public:
  explicit DropDownButton(ToolbarWindowsOwner& owner, QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ToolbarWindowsOwner& owner_;
};

class ToolbarControl final : public QToolBar {
 public:
  ToolbarControl(ToolbarWindowsOwner& owner, HWND reflector, QWidget* parent);
  HWND Handle() const { return window_.Handle(); }
  DropDownButton* Button() const { return button_; }

 protected:
  bool event(QEvent* event) override;

 private:
  ToolbarWindowsOwner& owner_;
  DropDownButton* button_;
  SystemWindow window_{*this, "", "ToolbarWindow32"};
};

class ToolbarWindows final {
 public:
  // Null when the reflector window could not be made.
  static std::unique_ptr<ToolbarWindows> Create(HWND siteWindow, ToolbarWindowsOwner& owner);
  ~ToolbarWindows();

  HWND Reflector() const { return reflector_.Handle(); }
  HWND Control() const { return control_ ? control_->Handle() : nullptr; }
  ToolbarControl* ControlWidget() const { return control_; }
  void Show(bool show);
  void Focus();

 private:
  explicit ToolbarWindows(ToolbarWindowsOwner& owner);

  QWidget reflectorWidget_;
  SystemWindow reflector_{reflectorWidget_, "", "ExpressToolBarClass"};
  QPointer<ToolbarControl> control_;
};
