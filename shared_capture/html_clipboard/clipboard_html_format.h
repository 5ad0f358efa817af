// The system's "HTML Format" on the desktop's clipboard: registered with the platform's clipboard
// and built, whenever it is read, from the text/html and source address the owner offers.
#pragma once

#include "platform/win_types.h"

// The format's number; the first call also sets its translator. Safe to call again.
UINT RegisterHtmlClipboardFormat();
