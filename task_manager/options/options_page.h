// One page of the options sheet. The sheet shows its pages as tabs in the order it is given them,
// initializes a page the first time its tab is shown, and when it closes with OK has every page
// that was shown write its values; Cancel writes nothing. A page never shown writes nothing.
#pragma once

class QWidget;

class OptionsPage {
 public:
  virtual ~OptionsPage() = default;

  // The string-table key of the page's tab caption ("strConfigTasks", ...).
  virtual const char* CaptionKey() const = 0;
  // The page's window (its numbered template); the sheet takes it into its tab.
  virtual QWidget* PageWidget() = 0;
  // Runs once, when the page is first shown: fills the controls from the settings.
  virtual void OnInitPage() = 0;
  // The sheet's OK, for a page that was shown: writes the page's values.
  virtual void OnOK() = 0;
  // Leaving the page (another tab, or OK while it is the current one): false keeps the user on
  // it, after the page has said what is wrong, and OK then writes nothing.
  virtual bool OnKillActive() { return true; }
};
