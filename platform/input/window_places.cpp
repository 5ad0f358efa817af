/*
 * Keeps a map from window handles to Qt widgets and turns it into the process's layout. Events
 * seen by the filter on each widget, and changes of focus, end in ScheduleWrite, which gathers
 * them into one pending timer; the timer builds the layout and writes the file, or removes it when
 * no window is left. The free functions share one tracker, whose maps have no lock, so they belong
 * on the GUI thread like the widgets themselves.
 */
#include "platform/input/window_places.h"

#include "platform/windows/window_entries.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <map>

#include <unistd.h>

namespace qbx::input {

namespace {

// The steady clock does not jump when the time of day is set, and on Linux its readings compare
// between processes, as stamps in different layout files must.
std::uint64_t Now() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

class PlaceTracker final : public QObject {
 public:
  void Track(std::uintptr_t handle, QWidget* widget) {
    if (widget) {
      widgets_[handle] = widget;
      raised_[handle] = Now();
      widget->installEventFilter(this);
      WatchFocus();
    } else {
      widgets_.erase(handle);
      raised_.erase(handle);
    }
    ScheduleWrite();
  }

  ProcessLayout Layout() {
    ProcessLayout layout;
    layout.pid = ::getpid();
    layout.processStart = station::ProcessStartTime(layout.pid);
    const QWidget* active = QApplication::activeWindow();
    layout.active = active != nullptr && PublishedWindowOf(active) != 0;
    // The stamp is taken by the first layout that finds the process active and kept by later ones:
    // active layouts built at 100 and 200 both say 100. An inactive one resets it to 0.
    if (layout.active && activated_ == 0) activated_ = Now();
    if (!layout.active) activated_ = 0;
    layout.activated = activated_;
    layout.focus = layout.active ? PublishedWindowOf(QApplication::focusWidget()) : 0;
    if (layout.active && layout.focus == 0) layout.focus = PublishedWindowOf(active);
    // A QPointer turns null when its widget is deleted, so windows nobody untracked are dropped
    // here. The raised_ entry goes first, because erasing from widgets_ invalidates the iterator
    // that holds the key.
    for (auto it = widgets_.begin(); it != widgets_.end();) {
      const QWidget* widget = it->second.data();
      if (!widget) {
        raised_.erase(it->first);
        it = widgets_.erase(it);
        continue;
      }
      WindowPlace place;
      place.handle = it->first;
      // A dialog with a parent widget is still a window of its own and gets 0; for a child,
      // untracked widgets in between are skipped.
      place.parent = widget->isWindow() ? 0 : PublishedWindowOf(widget->parentWidget());
      const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
      // Right and bottom lie one past the last pixel: an origin of 100 and a width of 50 give 150.
      place.rect = {origin.x(), origin.y(), origin.x() + widget->width(),
                    origin.y() + widget->height()};
      place.visible = widget->isVisible();
      if (widget->isWindow() && widget->windowHandle() && place.visible) {
        place.xWindow = static_cast<std::uint32_t>(widget->windowHandle()->winId());
      }
      place.raised = raised_[it->first];
      layout.windows.push_back(place);
      ++it;
    }
    return layout;
  }

  std::uintptr_t HandleOf(const QWidget* widget) const {
    for (const auto& [handle, tracked] : widgets_) {
      if (tracked.data() == widget) return handle;
    }
    return 0;
  }

  QWidget* WidgetOf(std::uintptr_t handle) const {
    const auto found = widgets_.find(handle);
    return found == widgets_.end() ? nullptr : found->second.data();
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::WindowActivate:
        // Only top-level windows get a new stamp; a child that is shown just causes a write.
        if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isWindow()) {
          if (const std::uintptr_t handle = HandleOf(widget)) raised_[handle] = Now();
        }
        ScheduleWrite();
        break;
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Hide:
      case QEvent::WindowDeactivate:
      case QEvent::ParentChange:
        ScheduleWrite();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void WatchFocus() {
    // Without a QApplication there is no focus signal to connect to; the flag stays false, so the
    // next Track tries again.
    if (watchingFocus_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    watchingFocus_ = true;
    QObject::connect(qApp, &QApplication::focusChanged, this, [this] { ScheduleWrite(); });
  }

  void ScheduleWrite() {
    if (writePending_ || !QCoreApplication::instance()) return;
    writePending_ = true;
    QTimer::singleShot(0, this, [this] {
      // Cleared before the layout is built, so that a change from here on can schedule another
      // write.
      writePending_ = false;
      const ProcessLayout layout = Layout();
      if (layout.windows.empty()) {
        RemoveLayout(layout.pid);
      } else {
        WriteLayout(layout);
      }
    });
  }

  std::map<std::uintptr_t, QPointer<QWidget>> widgets_;
  std::map<std::uintptr_t, std::uint64_t> raised_;
  std::uint64_t activated_ = 0;
  bool writePending_ = false;
  bool watchingFocus_ = false;
};

PlaceTracker& Tracker() {
  // Never deleted, so no static destructor touches Qt objects after the application has gone.
  static auto* tracker = new PlaceTracker;
  return *tracker;
}

}  // namespace

void TrackWindowPlace(std::uintptr_t handle, QWidget* widget) { Tracker().Track(handle, widget); }

ProcessLayout CurrentProcessLayout() { return Tracker().Layout(); }

std::uintptr_t PublishedWindowOf(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    if (const std::uintptr_t handle = Tracker().HandleOf(widget)) return handle;
  }
  return 0;
}

QWidget* TrackedWidget(std::uintptr_t handle) { return Tracker().WidgetOf(handle); }

}  // namespace qbx::input
