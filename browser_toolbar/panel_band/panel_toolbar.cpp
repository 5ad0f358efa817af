/*
 * Builds the toolbar from a fixed table and turns each button click into a WM_COMMAND message for
 * the panel's window. A table row decides a button's image, its command and whether it gets a
 * drop-down arrow. The buttons are also kept by command number, and the two lookup methods answer
 * from that map.
 */
#include "browser_toolbar/panel_band/panel_toolbar.h"

#include "browser_toolbar/band_common/command_texts.h"
#include "resources/shared_capture/shared_capture_resources.h"

namespace {

struct ButtonTemplate {
  int image;  // -1: a separator
  unsigned command;
  bool dropDown;
};

constexpr ButtonTemplate kButtons[] = {
    {4, kCommandOpenBook, false}, {-1, 0, false},           {5, kCommandSavePage, true},
    {-1, 0, false},               {6, kCommandNewFolder, false}, {7, kCommandDelete, false},
    {8, kCommandMove, false},
};

}  // namespace

PanelToolbar::PanelToolbar(HWND panel, ToolbarWindowsOwner& owner, QWidget* parent)
    : QToolBar(parent) {
  setObjectName("panel_toolbar");
  setMovable(false);
  setFloatable(false);
  using namespace shared_capture_resources;
  setIconSize(QSize(kStripImageWidth, kStripImageHeight));
  setContentsMargins(1, 0, 1, 0);
  setGeometry(0, 0, 100, 100);
  const QList<QIcon> images = BookTreeImages();
  for (const ButtonTemplate& item : kButtons) {
    // Separators stay out of buttons_, so Button(0) answers null.
    if (item.image < 0) {
      addSeparator();
      continue;
    }
    QToolButton* button =
        item.dropDown ? new DropDownButton(owner, this) : new QToolButton(this);
    // A strip with too few images leaves a button without an icon: with 8 images, index 8 (Move)
    // gets none.
    if (item.image < images.size()) button->setIcon(images[item.image]);
    button->setObjectName(QStringLiteral("button_%1").arg(item.command));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    const std::string tip = CommandText(item.command);
    if (!tip.empty()) button->setToolTip(QString::fromStdString(tip));
    addWidget(button);
    const unsigned command = item.command;
    // SendMessage returns only after the panel has handled the command, so the click handler lasts
    // as long as the command does.
    connect(button, &QToolButton::clicked, this,
            [panel, command] { SendMessage(panel, WM_COMMAND, command, 0); });
    buttons_[item.command] = button;
  }
}

QToolButton* PanelToolbar::Button(unsigned command) const {
  const auto found = buttons_.find(command);
  return found == buttons_.end() ? nullptr : found->second;
}

int PanelToolbar::ButtonHeight() const {
  int height = 0;
  // The tallest size hint wins: hints of 22 and 24 give 24, plus the top and bottom margins, which
  // the constructor sets to 0.
  for (const auto& [command, button] : buttons_) height = std::max(height, button->sizeHint().height());
  return height + contentsMargins().top() + contentsMargins().bottom();
}
