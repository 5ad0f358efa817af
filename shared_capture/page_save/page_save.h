// Saving a browser page whole: into the main application's ArticleSaver when the main
// application is installed, else into the default target through the book library. The toolbar's
// "Save current page...", and the end of a target gesture (the drop tile's and the taskbar
// band's), save this way.
#pragma once

#include "platform/win_types.h"

class IDispatch;

// With the main application: a new ArticleSaver gets only SaveWholeDocument(document); one that
// cannot be created ends the save silently. Without it: SaveDocument into the default book and
// folder; a refusal shows "strCannotSaveWebPage" in a message box.
void SaveWholePage(IDispatch* document);

// The page of a browser content window of any program (DocumentFromWindow of the window itself,
// not of its parents), saved whole; a window without a document saves nothing and says nothing.
void SavePageOfWindow(HWND window);
