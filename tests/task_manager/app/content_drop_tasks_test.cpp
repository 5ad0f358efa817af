// Taskdock's attachment of the shared drop target: what is dropped goes to the end of the list.
#include "task_manager/app/content_drop_tasks.h"

#include "platform/windows/window_station.h"
#include "shared_capture/settings/settings.h"
#include "task_manager/task_list/task_list.h"

#include <QApplication>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Follows one drop from the widget to the list and its observers. The list's posting function is
// replaced by a recorder, so the observer's handle can be a mere number with no window behind it.
TEST(ContentDropTasks, AttachedToATaskListAppendsThere) {
  std::vector<UINT> posted;
  TaskList list(SettingsFile(), [&posted](HWND, UINT message, WPARAM, LPARAM) {
    posted.push_back(message);
    return TRUE;
  });
  list.AddObserver(HandleFromNumber(0x10001));
  QWidget tile;
  ContentDropTarget* attached = AttachContentDropTarget(&tile, list);
  ASSERT_NE(attached, nullptr);
  EXPECT_TRUE(tile.acceptDrops());
  QMimeData mime;
  mime.setText("http://host/a");
  EXPECT_TRUE(attached->Drop(mime));
  ASSERT_EQ(list.Count(), 1);
  TaskRecord task;
  list.GetAt(0, task);
  EXPECT_EQ(task.URL, "http://host/a");
  // Checked before the second append, so the single message recorded is the one caused by the
  // drop.
  EXPECT_EQ(posted, std::vector<UINT>{TaskList::kChangedMessage});
  // Appending also works without a drop, and an empty record is accepted.
  EXPECT_EQ(AppendToTaskList(list)(TaskRecord{}), 1);
  EXPECT_EQ(list.Count(), 2);
}

}  // namespace

int main(int argc, char** argv) {
  // Has to exist before the test creates its QWidget.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
