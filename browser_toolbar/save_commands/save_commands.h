// The actions behind the bands' save menus and gestures. With the main application installed a
// save goes to its ArticleSaver (one object per save); without it a whole page goes into the
// default target through the book library, and the selection and further items are not offered.
#pragma once

#include "shared_capture/task_file/task_record.h"

class IDispatch;

// The whole page. Without the main application a refusal of the book library shows
// "strCannotSaveWebPage".
void SavePage(IDispatch* document);
// Only with the main application; otherwise nothing.
void SaveSelection(IDispatch* document);
void SaveMoreItems(IDispatch* document);
// Opens the program folder's "Quillbox.exe" when it is there.
void LaunchMainApplication();
// The main application when it is installed, else the maker's web site.
void OpenMainApplicationOrWebSite();
// The program folder's "manual.chm", or "manual_express.chm" when the former is missing.
void OpenHelp();

// Starts Taskdock unless its window exists and waits for the window (one message of this thread
// per round, a quit request kept); true when the window now exists.
bool EnsureTaskManager();
// Hands one task to Taskdock: the one-task hand-off file, the registry value and message 2126.
// "Can not save file!" when the file cannot be written.
void AddToTaskList(const TaskRecord& task);

// The web site opened when the main application is not installed.
inline constexpr char kMakerWebSite[] = "https://quillbox.example/express/";
