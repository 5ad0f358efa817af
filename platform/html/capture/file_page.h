// A page that stands for a file the browser engine does not show as a document of its own (an
// image, a PDF, anything sent as an attachment): the file is the page's one resource, and the
// page shows it (images, audio, video) or links to it (everything else), so a reader keeps the
// file and opens it offline.
#pragma once

#include "platform/html/capture/page_archive.h"

#include <QUrl>

namespace qbx::capture {

// `url` is where the file came from (the page refers to it there, so a reader that stores
// resources under their addresses finds it); `fileName` names it for the reader (also the title).
PageArchive FilePage(const QString& url, const QByteArray& mimeType, const QString& fileName,
                     QByteArray bytes);

// The name a file goes by: the given one, else the last part of its address's path, else the host.
QString FileNameFor(const QString& givenName, const QUrl& url);

}  // namespace qbx::capture
