/*
 * Runs a set of pages as tabs of one modal dialog and fills each page only when its tab first
 * comes up. ShowPage is where the current page changes: it asks the page being left, then records
 * the new one and initializes it if needed. OK asks the current page the same question before any
 * page writes. The shown_ flags link the two paths, so a page whose controls were never filled
 * does not overwrite settings.
 */
#include "task_manager/options/options_sheet.h"

#include "platform/ui/message_box.h"
#include "platform/ui/modal_dialog.h"
#include "platform/windows/window_station.h"
#include "task_manager/app/taskdock_messages.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Member order matters here: pages_ is declared before shown_, so pages_.size() reads the member
// already filled by the move.
OptionsSheet::OptionsSheet(QWidget* owner, std::vector<std::unique_ptr<OptionsPage>> pages,
                           LoadText loadText)
    : QDialog(owner), pages_(std::move(pages)), shown_(pages_.size(), false) {
  setObjectName("OptionsSheet");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QDialogButtonBox::Ok);
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  // The sheet's buttons by their numbers, as the pages' controls are found.
  ok->setProperty("controlId", IDOK);
  cancel->setProperty("controlId", IDCANCEL);
  ok->setDefault(true);
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  const auto text = [&loadText](const char* key, const char* otherwise) {
    const std::string localized = loadText ? loadText(key) : std::string();
    return localized.empty() ? QString::fromUtf8(otherwise) : QString::fromStdString(localized);
  };
  setWindowTitle(text("strOptions", "Options"));
  ok->setText(text("strOK", "OK"));
  cancel->setText(text("strCancel", "Cancel"));
  for (const auto& page : pages_) {
    QWidget* widget = page->PageWidget();
    tabs_->addTab(widget, text(page->CaptionKey(), widget->windowTitle().toUtf8().constData()));
  }
  // Connected only after the tabs are in, because adding the first tab makes it current and would
  // initialize page 0 even when SetStartPage later picks another.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { ShowPage(index); });
}

OptionsSheet::~OptionsSheet() {
  // Each page is its own widget and is deleted with its page: out of the tabs first.
  while (tabs_->count() > 0) {
    QWidget* widget = tabs_->widget(0);
    tabs_->removeTab(0);
    widget->setParent(nullptr);
  }
  pages_.clear();
}

void OptionsSheet::ShowPage(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size()) || index == current_) return;
  if (current_ >= 0 && !pages_[static_cast<std::size_t>(current_)]->OnKillActive()) {
    // The tab widget has already switched when its signal arrives, so a refusal has to switch it
    // back, without announcing that as another change.
    const QSignalBlocker still(tabs_);
    tabs_->setCurrentIndex(current_);
    return;
  }
  current_ = index;
  const auto i = static_cast<std::size_t>(index);
  if (!shown_[i]) {
    // Coming back to the page later skips OnInitPage, which keeps what the user has changed in its
    // controls.
    shown_[i] = true;
    pages_[i]->OnInitPage();
  }
}

void OptionsSheet::SetStartPage(std::size_t index) {
  if (index >= pages_.size()) return;
  // Moves the tab without entering ShowPage, so page 0 is not marked as shown when the sheet
  // starts elsewhere; DoModal initializes the chosen page.
  const QSignalBlocker quiet(tabs_);
  tabs_->setCurrentIndex(static_cast<int>(index));
}

int OptionsSheet::DoModal() {
  // No signal reports the tab that is current at opening, so its page is initialized by this
  // direct call.
  if (!pages_.empty()) ShowPage(tabs_->currentIndex());
  return ::DoModal(*this);
}

void OptionsSheet::OnOK() {
  // Pages left earlier were asked in ShowPage, so only the current one still has to agree.
  if (current_ >= 0 && !pages_[static_cast<std::size_t>(current_)]->OnKillActive()) return;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (shown_[i]) pages_[i]->OnOK();
  }
  accept();
}

int RunOptionsSheet(QWidget* owner, HWND dropWindow, std::vector<std::unique_ptr<OptionsPage>> pages,
                    OptionsSheet::LoadText loadText) {
  OptionsSheet sheet(owner, std::move(pages), std::move(loadText));
  const int result = sheet.DoModal();
  if (result == IDOK && dropWindow) SendMessage(dropWindow, kMessageReloadQuickSave, 0, 0);
  return result;
}
