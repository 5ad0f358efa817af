#include "task_manager/app/drop_window.h"

#include "resources/taskdock/taskdock_resources.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/app/content_drop_tasks.h"
#include "task_manager/app/taskdock_messages.h"
#include "task_manager/app/tray_display.h"
#include "task_manager/clipboard_watcher/clipboard_watcher.h"
#include "task_manager/quick_save/quick_save_hot_keys.h"
#include "task_manager/task_list/task_list.h"
#include "task_manager/task_runner/task_runner.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kTileWidth = 24;
constexpr int kTileHeight = 30;
constexpr QRgb kAnimationMask = 0xFFFF00FF;  // magenta

int ScreenWidth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 0;
}

}  // namespace

DropWindow::DropWindow(QWidget* owner, TaskList& tasks, TaskRunner* runner, UINT taskbarCreated,
                       Services services)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint),
      tasks_(tasks),
      runner_(runner),
      taskbarCreated_(taskbarCreated),
      services_(std::move(services)),
      // Published now, found by other programs only once its text is set (initialization step 7).
      window_(*this, "", kDropWindowClass, SystemWindow::kMainWindow) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedSize(kTileWidth, kTileHeight);
  setMouseTracking(true);  // the cursor follows the pointer between the top strip and the rest
  gesture_ = std::make_unique<TargetGesture>(Handle());
  quickSave_ = std::make_unique<QuickSaveHotKeys>(Handle());
  AddMessageHandlers();
}

DropWindow::~DropWindow() {
  if (clipboardWatcher_) clipboardWatcher_->Leave();
  if (tray_) tray_->Remove();
  if (Handle()) KillTimer(Handle(), kRunnerTimerId);
}

void DropWindow::Initialize(const std::string& settingsFile,
                            const std::string& automaticTaskFile) {
  namespace res = taskdock_resources;
  // 1. window icons
  applicationIcon_ = res::Icon(res::kIconApplication);
  setWindowIcon(applicationIcon_);
  pausedIcon_ = res::Icon(res::kIconPaused);
  finishedIcon_ = res::Icon(res::kIconFinished);
  dragCursorImage_ = res::CursorImage(res::kCursorDrag);
  dragCursor_ = res::Cursor(res::kCursorDrag);
  // 2. the tray menu is built each time it is shown, from the menu table.
  // 3. the animation frames of bitmap 130
  animationIcons_ = res::FramesFromStrip(res::Bitmap(res::kBitmapAnimation), 16, kAnimationMask);
  // 4. the tray icon
  const HWND self = Handle();
  tray_ = std::make_unique<TrayIcon>(
      [self](UINT event) { PostMessage(self, kMessageTrayCallback, 0, event); },
      [self, message = taskbarCreated_] { PostMessage(self, message, 0, 0); });
  tray_->Add(res::kIconApplication, applicationIcon_, kTrayProductTip);
  // 5. timer 1, never stopped
  SetTimer(Handle(), kRunnerTimerId, kRunnerTimerPeriodMs);
  // 6. observer of the task list
  tasks_.AddObserver(Handle());
  // 7. from now on other programs find Taskdock
  window_.SetText(kTaskdockWindowText);
  // 8. the automatic task file
  if (services_.loadAutomaticTasks) {
    services_.loadAutomaticTasks();
  } else if (ReadInt(settingsFile, "Common", "AutoSaveLoadTasks", 1) != 0) {
    tasks_.Load(automaticTaskFile);
  }
  // 9. the quick-save items and their hot keys
  quickSave_->Load(settingsFile);
  // 10. the clipboard viewer chain, collecting nothing of what is on the clipboard now
  clipboardWatcher_ = AttachClipboardWatcher(window_, settingsFile, AppendToTaskList(tasks_));
  // 11. place and visibility
  const int left = ReadInt(settingsFile, "DragAndDropWnd", "Left", ScreenWidth() - 120);
  const int top = ReadInt(settingsFile, "DragAndDropWnd", "Top", 120);
  const bool visible = ReadInt(settingsFile, "DragAndDropWnd", "Visible", 1) != 0;
  move(left, top);
  SetTileVisible(visible);
  // 12. dropped links, text and HTML become tasks of the list
  AttachContentDropTarget(this, tasks_);
  // A hand-over whose message came while this window had no text yet (a sender that started
  // Taskdock and did not see it in time) waits in the registry: it is taken as if its message
  // came now. Without one, the message does nothing.
  PostMessage(Handle(), kMessageAddTasksFromFile, 0, 0);
}

void DropWindow::SetTileVisible(bool visible) {
  if (!visible) {
    hide();
    return;
  }
  show();
  raise();
}

void DropWindow::RefreshTray() {
  if (!tray_) return;
  TrayInputs in;
  in.running = tasks_.IsRunning();
  in.taskCount = tasks_.Count();
  in.idle = runner_ && runner_->IdleFlag() != 0;
  in.frameIndex = frameIndex_;
  in.finishText = Text("strTaskFinish");
  in.pauseText = Text("strTaskPause");
  in.failedCount = services_.failedCount ? services_.failedCount() : 0;
  in.failedLogName = services_.failedLogName;
  const TrayDisplay display = ChooseTrayDisplay(in);
  frameIndex_ = display.nextFrameIndex;
  tray_->Modify(display.iconNumber, IconForNumber(display.iconNumber), display.tip);
}

QIcon DropWindow::IconForNumber(int number) const {
  namespace res = taskdock_resources;
  const int frame = number - kAnimationIconBase;
  if (frame >= 0 && frame < static_cast<int>(animationIcons_.size())) return animationIcons_[frame];
  if (number == res::kIconPaused) return pausedIcon_;
  if (number == res::kIconFinished) return finishedIcon_;
  return applicationIcon_;
}

std::string DropWindow::Text(const char* key) const {
  return services_.loadText ? services_.loadText(key) : std::string();
}
