// Keeps a page's style elements in their place among its style sheets. The engine's archive
// writes every <style> element as a <link> to a sheet of its own, all of them at the start of the
// head, so a style element of the body would come ahead of the style sheets it follows and lose
// the cascade to them. Before the archive is written, a marker element is put in front of each
// style element of the live page; afterwards each sheet's link takes its marker's place.
#pragma once

#include "platform/html/capture/page_archive.h"

class QWebEnginePage;

namespace qbx::capture {

// The marker's attribute, as in `<link data-qbx-style-place="">`.
inline constexpr char kStylePlaceAttribute[] = "data-qbx-style-place";

// Moves the links to the engine's style element sheets (cid:css-... addresses), in their order,
// onto the markers of each document of the archive, in theirs, and removes the markers. Where the
// numbers differ the links stay where the engine put them.
void PutStyleSheetsInPlace(PageArchive& archive);

}  // namespace qbx::capture
