// SIGTERM, SIGINT and SIGHUP end Taskdock's message loop the normal way, so that what is
// written at process end (the task list's running flag) is written. Nothing else is saved:
// only the Exit command saves the tasks and the tile's place.
#pragma once

#include <functional>

// Installs the handlers; `onSignal` runs on the UI thread, from the event loop.
void EndLoopOnTerminationSignals(std::function<void()> onSignal);
