// Finding the browser document a quick save acts on: the page area that has the keyboard focus
// (or contains it), else the one under the mouse cursor.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/html/html_document.h"
#include "platform/win_types.h"

// The focus window of this thread, else of the foreground window's thread (its input attached
// for this one query); from there up the parents to the desktop, the first window that answers
// with a document.
ComPtr<IHTMLDocument2> DocumentFromFocus();
// The document of the window under the cursor, without going up to its parents.
ComPtr<IHTMLDocument2> DocumentUnderCursor();
