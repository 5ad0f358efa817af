// A property page of the system built from its numbered template (resources/<deliverable>/dialogs/
// <number>.ui, a form of class QWidget): a widget that a property sheet takes into a tab and that
// is also a published window, so SetDialogItemText and FindControl find it and its controls by
// number. The page's caption (its window title) is what a tab shows when no localized caption is
// given.
#pragma once

#include "platform/ui/dialog_controls.h"
#include "platform/win_types.h"

#include <QWidget>

#include <memory>

class SystemWindow;

class NumberedPage : public QWidget {
 public:
  explicit NumberedPage(QWidget* parent = nullptr);
  ~NumberedPage() override;

  int Number() const;
  HWND Handle() const;
  QWidget* Control(int number) const { return FindControl(const_cast<NumberedPage*>(this), number); }
  template <typename Control>
  Control* ControlAs(int number) const {
    return qobject_cast<Control*>(this->Control(number));
  }

 protected:
  // Ends the derived constructor, after the template's setupUi: publishes the page under its
  // caption and sizes it in dialog units.
  void FinishTemplate();

 private:
  std::unique_ptr<SystemWindow> window_;
};
