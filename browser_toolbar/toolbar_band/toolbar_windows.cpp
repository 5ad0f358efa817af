/*
 * Puts a toolbar with one button inside the site window's widget and passes what happens on it to
 * the owner. A click on the button's main part travels as command 32781 through the reflector
 * window to OnCommand, while an arrow press and focus changes call the owner directly. The owner
 * is held by reference throughout, so it must outlive these windows.
 */
#include "browser_toolbar/toolbar_band/toolbar_windows.h"

#include "browser_toolbar/band_common/command_texts.h"
#include "browser_toolbar/toolbar_band/save_menu.h"
#include "platform/ui/window_widget.h"
#include "resources/quillbox_express/quillbox_express_resources.h"

#include <QMouseEvent>
#include <QStyleOptionToolButton>

DropDownButton::DropDownButton(ToolbarWindowsOwner& owner, QWidget* parent)
    : QToolButton(parent), owner_(owner) {
  // A menu of one empty action gives the button its arrow part; the arrow is handled here.
  auto* arrowMenu = new QMenu(this);
  setMenu(arrowMenu);
  setPopupMode(QToolButton::MenuButtonPopup);
}

void DropDownButton::mousePressEvent(QMouseEvent* event) {
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const QRect arrow =
      style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this);
  // Both the rectangle and the event position are in the button's own coordinates; only the
  // rectangle reported to the owner is mapped to the screen.
  if (event->button() == Qt::LeftButton && arrow.contains(event->position().toPoint())) {
    owner_.OnDropDown(QRect(mapToGlobal(QPoint(0, 0)), size()));
    // Skipping the base handler keeps the empty menu from opening and the press from becoming a
    // click.
    return;
  }
  QToolButton::mousePressEvent(event);
}

ToolbarControl::ToolbarControl(ToolbarWindowsOwner& owner, HWND reflector, QWidget* parent)
    : QToolBar(parent), owner_(owner), button_(new DropDownButton(owner, this)) {
  setObjectName("ToolbarWindow32");
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(16, 16));
  setFocusPolicy(Qt::StrongFocus);
  const std::vector<QIcon> images = quillbox_express_resources::ToolbarImages();
  // Index 9 needs at least ten images; with fewer the button simply has no icon.
  if (images.size() > 9) button_->setIcon(images[9]);
  button_->setObjectName("button_32781");
  button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const std::string tip = CommandText(32781);
  if (!tip.empty()) button_->setToolTip(QString::fromStdString(tip));
  addWidget(button_);
  // SendMessage returns only after the reflector has handled the command, so OnCommand runs inside
  // the click.
  connect(button_, &QToolButton::clicked, this,
          [reflector] { SendMessage(reflector, WM_COMMAND, 32781, 0); });
}

bool ToolbarControl::event(QEvent* event) {
  if (event->type() == QEvent::FocusIn) owner_.OnFocusChange(true);
  if (event->type() == QEvent::FocusOut) owner_.OnFocusChange(false);
  return QToolBar::event(event);
}

ToolbarWindows::ToolbarWindows(ToolbarWindowsOwner& owner) {
  reflector_.OnOtherCommands([&owner](UINT command) { owner.OnCommand(command); });
}

std::unique_ptr<ToolbarWindows> ToolbarWindows::Create(HWND siteWindow, ToolbarWindowsOwner& owner) {
  std::unique_ptr<ToolbarWindows> windows(new ToolbarWindows(owner));
  // Checked before the control is made, because the button's click handler keeps a copy of this
  // handle.
  if (!windows->Reflector()) return nullptr;
  windows->control_ = new ToolbarControl(owner, windows->Reflector(), WidgetOfWindow(siteWindow));
  return windows;
}

// The parent widget may already have deleted the control; the QPointer is then null and the delete
// does nothing.
ToolbarWindows::~ToolbarWindows() { delete control_.data(); }

void ToolbarWindows::Show(bool show) {
  if (control_) control_->setVisible(show);
}

void ToolbarWindows::Focus() {
  if (control_) control_->setFocus(Qt::OtherFocusReason);
}
