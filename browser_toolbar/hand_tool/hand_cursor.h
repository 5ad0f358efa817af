// The hand tool's cursors: "Cursor/handtool0.cur" (open hand, idle) and "Cursor/handtool1.cur"
// (closed hand, dragging) in the program folder, and the style value that shows one of them.
#pragma once

#include <string>

// programFolder ends with '/'; closed picks file 1.
std::string HandCursorPath(const std::string& programFolder, bool closed);
// A style cursor value for the file. A page served over http may not load a local file, so the
// file's bytes go in as a data address; a file that cannot be read is named by its file address
// (the page then shows what the browser falls back to). The fallback keyword is "auto".
std::string CursorStyleValue(const std::string& cursorFile);
