// Captures a page loaded in the browser engine: makes lazy images and frames load (also those
// that scripts load on scrolling), waits for
// the images of every reachable frame, then has the engine serialize the page into its single-file
// archive format and reads that back as a PageArchive. Synchronous for the caller (a local event
// loop runs meanwhile).
#pragma once

#include "platform/html/capture/mime_archive.h"
#include "platform/html/capture/page_archive.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWebEngineDownloadRequest;
class QWebEnginePage;

namespace qbx::capture {

struct CaptureOptions {
  int loadWaitMs = 15000;   // longest wait for lazy images and frames to finish loading
  int saveWaitMs = 60000;   // longest wait for the engine to write the archive
};

std::optional<PageArchive> CapturePage(QWebEnginePage& page, QString* error = nullptr,
                                       const CaptureOptions& options = {});

// Only the last step: the engine writes the page as it stands into its single-file archive (in a
// private temporary folder, removed again), read back. Nothing on the page is changed or loaded.
std::optional<MimeArchive> SavePageArchive(QWebEnginePage& page, int saveWaitMs,
                                           QString* error = nullptr);

// True for the engine's download request that CapturePage itself asked for. A host that handles
// its profile's downloads (asking the user where to save) must leave these alone.
bool IsCaptureDownload(const QWebEngineDownloadRequest* download);

// Only the first step: scrolls once through the page (for images that scripts load as they come
// into view; not when a PageSettler already did), marks lazy images and frames of every reachable frame for loading at once and waits
// until the images are complete. False when they were still loading at the time-out.
bool LoadLazyContent(QWebEnginePage& page, int timeoutMs);

// The web fonts to add to an archive (which leaves them out): each source of the @font-face rules
// of its style sheets that is among the addresses the page `loaded` and that the archive lacks.
// Faces the page never asked for (another script's unicode-range, an unused weight) and
// sources the browser passed over stay out.
QStringList UsedFontAddresses(const PageArchive& archive, const QStringList& loaded);

}  // namespace qbx::capture
