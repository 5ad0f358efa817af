// A quick save: the page of the browser window that has the focus, or else of the one under the
// mouse cursor, handed to the main application's article saver with the item's target.
#pragma once

#include "platform/win_types.h"
#include "task_manager/quick_save/quick_save_list.h"

inline constexpr char kNoBrowserWindowText[] =
    "Cannot find web browser window.\n\nPlease keep keyborad focus or mouse cursor on web "
    "browser window.";

// The save for hot-key `id` (the item at id - 1 of `items`); an id without an item, or an
// inactive item, does nothing. Message boxes are owned by `owner`.
void QuickSave(const QuickSaveList& items, int id, HWND owner);
