#include "task_manager/app/hidden_main_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Dialog 133 is 187 x 98 dialog units in the 10-point system font: about two pixels a unit.
constexpr int kWidth = 187 * 2;
constexpr int kHeight = 98 * 2;

}  // namespace

HiddenMainWindow::HiddenMainWindow() : QWidget(nullptr, Qt::Dialog) {
  setWindowTitle(QStringLiteral("Taskdock"));
  resize(kWidth, kHeight);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(kWidth / 2, kHeight / 2));
  }
}
