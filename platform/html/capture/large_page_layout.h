// A page that is never shown needs no layout to be captured, and the layout of a very large
// document is what exhausts the render process (measured: a 40 MB page of text took the engine's
// renderer past 3.5 GB and ended it; with no layout a 100 MB page loads in 260 MB). So a host that
// loads pages only to capture them keeps the layout of its pages off while they are parsed and
// turns it on at DOMContentLoaded for documents up to `layoutLimitBytes` (their style sheets'
// images then still load before the load event); larger documents are captured unlaid.
#pragma once

#include <QtGlobal>

class QWebEnginePage;

namespace qbx::capture {

inline constexpr qint64 kLayoutLimitBytes = 16 * 1024 * 1024;

// Installs the page's script for every later top-level document it loads (frames keep their
// layout). Call before navigating.
void LayOutOnlyPagesUpTo(QWebEnginePage& page, qint64 layoutLimitBytes = kLayoutLimitBytes);

// True when the page's current document was left without layout for its size.
bool IsLeftUnlaid(QWebEnginePage& page);

}  // namespace qbx::capture
