#include "platform/ui/numbered_dialog.h"

#include "platform/ui/dialog_units.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/window_widget.h"
#include "platform/windows/window_station.h"

#include <QAbstractButton>
#include <QLayout>
#include <QScreen>
#include <QVariant>

// The dialog's published window: its handle and widget, so dialog helpers find it by handle.
class NumberedDialog::Window final : public MessageHandler {
 public:
  explicit Window(NumberedDialog& dialog)
      : handle_(PublishWindow(this, dialog.windowTitle().toStdString(), "#32770")) {
    if (handle_) SetWindowWidget(handle_, &dialog);
  }
  ~Window() override {
    if (!handle_) return;
    SetWindowWidget(handle_, nullptr);
    UnpublishWindow(handle_);
  }
  HWND Handle() const { return handle_; }
  LRESULT HandleMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }

 private:
  HWND handle_;
};

NumberedDialog::NumberedDialog(QWidget* owner) : QDialog(owner) {}

NumberedDialog::~NumberedDialog() = default;

int NumberedDialog::Number() const { return property("dialogNumber").toInt(); }

HWND NumberedDialog::Handle() const { return window_ ? window_->Handle() : nullptr; }

void NumberedDialog::FinishTemplate() {
  window_ = std::make_unique<Window>(*this);
  ApplyTemplateSize(*this);
  if (auto* ok = ControlAs<QAbstractButton>(IDOK)) {
    connect(ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
  }
  if (auto* cancel = ControlAs<QAbstractButton>(IDCANCEL)) {
    connect(cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
  }
}

int NumberedDialog::DoModal() {
  if (!initialized_) {
    initialized_ = true;
    OnInitDialog();
    // Localized texts may need more room than the template's size gives.
    if (layout()) resize(size().expandedTo(layout()->minimumSize()));
  }
  return ::DoModal(*this);
}

void NumberedDialog::CentreOn(const QWidget* window) {
  QRect area;
  if (window && window->width() > 0) {
    area = window->frameGeometry();
  } else if (const QScreen* screen = this->screen()) {
    area = screen->availableGeometry();
  }
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}
