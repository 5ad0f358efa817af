/*
 * Filters the events of the band's dialog and turns them into painting, a drag gesture and
 * commands. A left press on the target square begins the gesture, moves feed it, and the release
 * ends it and yields the window whose page is then saved from the event loop. Menu choices and the
 * dialog's own commands meet in OnCommand, and the Actions functions carry the effects outside the
 * band. Whether the resting cursor image is painted depends on the mouse capture, so press and
 * release each ask for a repaint.
 */
#include "browser_toolbar/taskbar_band/band_window.h"

#include "browser_toolbar/band_common/command_menu.h"
#include "browser_toolbar/band_common/dialog_band.h"
#include "browser_toolbar/save_commands/dropped_content.h"
#include "browser_toolbar/save_commands/save_commands.h"
#include "browser_toolbar/taskbar_band/band_geometry.h"
#include "platform/input/mouse_capture.h"
#include "resources/quillbox_express/menu_1009.h"
#include "resources/quillbox_express/quillbox_express_resources.h"
#include "shared_capture/page_save/page_save.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTimer>

namespace res = quillbox_express_resources;

namespace {

const QColor kBorderColour(118, 135, 172);
constexpr qreal kCornerRadius = 1.5;  // a corner ellipse of 3 x 3

POINT ScreenPoint(const QMouseEvent& event) {
  const QPoint at = event.globalPosition().toPoint();
  return POINT{at.x(), at.y()};
}

}  // namespace

TaskbarBandWindow::TaskbarBandWindow(BandDialog& dialog, Actions actions)
    : QObject(&dialog),
      dialog_(dialog),
      actions_(std::move(actions)),
      gesture_(dialog.Handle()),
      dragCursorImage_(res::CursorImage(res::kDragCursor)),
      dragCursor_(res::Cursor(res::kDragCursor)),
      lastWidth_(dialog.width()) {
  AttachDroppedContentToTaskList(&dialog);  // the dialog owns the drop target
  if (!actions_.savePageOfWindow) actions_.savePageOfWindow = SavePageOfWindow;
  if (!actions_.openMainApplicationOrWebSite)
    actions_.openMainApplicationOrWebSite = OpenMainApplicationOrWebSite;
  if (!actions_.openHelp) actions_.openHelp = OpenHelp;
  dialog.setMouseTracking(true);
  dialog.setAttribute(Qt::WA_OpaquePaintEvent);
  for (unsigned command : {res::kCommandOpenQuillbox, res::kCommandHelp})
    dialog.Window().OnCommand(command, [this](UINT c) { OnCommand(c); });
  dialog.installEventFilter(this);
}

// The dialog deletes this object as its child, so its BandDialog part may already be gone here;
// only QObject's own members may be called on it.
TaskbarBandWindow::~TaskbarBandWindow() { dialog_.removeEventFilter(this); }

// Reached both from the commands registered with the dialog and from the context menu; any other
// number does nothing.
void TaskbarBandWindow::OnCommand(unsigned command) {
  if (command == res::kCommandOpenQuillbox) actions_.openMainApplicationOrWebSite();
  if (command == res::kCommandHelp) actions_.openHelp();
}

// Returning true keeps an event from the dialog: painting and the context menu are handled
// entirely here. Mouse and resize events return false, so the dialog still gets them afterwards.
bool TaskbarBandWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &dialog_) return false;
  switch (event->type()) {
    case QEvent::Paint:
      Paint();
      return true;
    case QEvent::MouseButtonPress:
      Press(*static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::MouseMove:
      Move(*static_cast<QMouseEvent*>(event));
      return false;
    case QEvent::MouseButtonRelease:
      Release(*static_cast<QMouseEvent*>(event));
      return false;
    // Qt sends this in place of a second press, so the second click of a double click never starts
    // a gesture.
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        actions_.openMainApplicationOrWebSite();
      return false;
    case QEvent::ContextMenu:
      ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    case QEvent::Resize: {
      const QSize size = static_cast<QResizeEvent*>(event)->size();
      // lastWidth_ must still hold the old width here. From 200 to 260 the update covers x = 199
      // to 259.
      dialog_.update(taskbar_band::ResizedStrip(lastWidth_, size.width(), size.height()));
      lastWidth_ = size.width();
      return false;
    }
    default:
      return false;
  }
}

void TaskbarBandWindow::Paint() {
  const QRect client = dialog_.rect();
  // The flag is set even when the bitmap comes back null, so a failed load is not tried again at
  // each paint.
  if (!backgroundLoaded_) {
    background_ = res::Bitmap(res::kTaskbarBandBitmap);
    backgroundLoaded_ = true;
  }
  QPainter painter(&dialog_);
  if (!background_.isNull()) {
    // The 2-pixel border, drawn over the client rectangle, shows where the bitmap does not
    // cover it: the left column, the top row, the right column and the two bottom rows.
    painter.fillRect(client, dialog_.palette().window());
    QPainterPath border;
    border.addRoundedRect(QRectF(client), kCornerRadius, kCornerRadius);
    painter.fillPath(border, kBorderColour);
    painter.drawPixmap(taskbar_band::BackgroundRect(client), background_);
  }
  if (!dragCursorImage_.isNull() && GetCapture() != dialog_.Handle())
    painter.drawPixmap(taskbar_band::DragCursorImageOrigin(client.height()), dragCursorImage_);
}

void TaskbarBandWindow::Press(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) return;
  if (!taskbar_band::InTargetSquare(event.position().toPoint(), dialog_.height())) return;
  gesture_.Begin();
  dialog_.setCursor(dragCursor_);
  dialog_.update();  // the drag cursor's image leaves the band while the gesture runs
}

void TaskbarBandWindow::Move(const QMouseEvent& event) {
  // Mouse tracking also delivers moves with no button down; Running() keeps those from the
  // gesture.
  if (gesture_.Running()) gesture_.Track(ScreenPoint(event));
}

void TaskbarBandWindow::Release(const QMouseEvent& event) {
  // A release that ends a press outside the square, or a double click, finds no gesture running
  // and changes nothing.
  if (event.button() != Qt::LeftButton || !gesture_.Running()) return;
  const HWND target = gesture_.End();
  dialog_.setCursor(Qt::ArrowCursor);
  dialog_.update();
  // The save may wait for the page's answer and show a box: it runs once the release is
  // handled, so the frame is off the screen and the band repainted while it works.
  if (target) {
    // With `this` as the context object, Qt drops the pending call if this object is destroyed
    // first. The target is captured by value because Release has returned by the time the call
    // runs.
    QTimer::singleShot(0, this, [this, target] { actions_.savePageOfWindow(target); });
  }
}

void TaskbarBandWindow::ShowContextMenu(QPoint screenPosition) {
  // menu_ turns null by itself if the menu is destroyed, and the next request then builds a new
  // one.
  if (!menu_) {
    auto* menu = new CommandMenu(res::kDeskMenu1009, res::kDeskMenu, &dialog_);
    menu->setDefaultAction(menu->Item(res::kCommandOpenQuillbox));
    menu_ = menu;
  }
  // exec returns null when the menu is dismissed, and then no command runs.
  if (QAction* chosen = menu_->exec(screenPosition)) OnCommand(chosen->data().toUInt());
}
