// A captured page in two forms. PageArchive is what the browser engine gave: the page's markup and
// every resource it loaded, each under its absolute address (frames under their "cid:" names, as
// the markup refers to them). LocalPage is the same page made to stand on its own: resources under
// file names in one folder, and every reference between them rewritten to those names, so the
// page shows offline from file://.
#pragma once

#include "platform/html/capture/mime_archive.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qbx::capture {

struct ArchivedResource {
  QString url;          // absolute address, or "cid:..." for a frame document
  QString location;     // the address it was loaded from: relative references resolve against it
  QByteArray mimeType;  // e.g. "image/png"
  QByteArray bytes;
};

struct PageArchive {
  QString url;
  QString title;
  QByteArray markup;  // UTF-8; references as the engine serialized them (absolute or cid:)
  // Documents and style sheets among the resources are UTF-8 as well, and declare it.
  QList<ArchivedResource> resources;
};

struct LocalResource {
  QString fileName;  // inside the files folder: [A-Za-z0-9._-] only, unique without regard to case
  QString url;       // where it came from
  QByteArray mimeType;
  QByteArray bytes;
};

struct LocalPage {
  QString url;
  QString title;
  QString filesFolder;  // the folder name the markup's references start with, e.g. "page_files"
  QByteArray markup;
  QList<LocalResource> resources;
};

// The lookup key of an address: fragment removed, encoded the same way whoever wrote it.
QString AddressKey(const QString& address);

// The root document is the page; every other part becomes a resource (first one wins for an
// address that occurs twice). None when the archive holds no HTML root.
std::optional<PageArchive> PageArchiveFromMime(const MimeArchive& archive);

// Writes every relative reference of the page and of its documents and style sheets as an absolute
// address, resolved against the document or sheet it stands in, so that a reader needs no base
// address (and a page stored under another address still finds its resources).
void MakeReferencesAbsolute(PageArchive& archive);

// The markup with its relative references resolved against `base`.
QByteArray AbsoluteReferences(const QByteArray& markup, const QString& base);

// Puts the style sheets that the engine took out of <style> elements (parts under cid: names)
// back into the documents as <style> elements, for readers that keep every resource under a file
// name of its own address (a cid: name gives no usable file name).
void InlineStyleElements(PageArchive& archive);

// Lists each frame document under the address it was loaded from instead of its "cid:" name, and
// points the markup at that address, where the address is unique and a web or file address
// (frames of "about:blank" or inline source keep their cid: names).
void NameFramesByAddress(PageArchive& archive);

// Removes srcset attributes from the page and its frame documents. The engine has already put the
// shown image of an <img> in its src, but a <picture>'s <source> keeps a srcset that a reader
// rewriting src references only would leave pointing at the web.
void DropSourceSets(PageArchive& archive);

// Rewrites the page and its resources to local names. References to anything the archive does not
// hold keep their absolute address (links, images that never loaded).
LocalPage LocalizePage(const PageArchive& archive, const QString& filesFolder);

// Points the page's references at another files folder name (for a page stored under a new name).
void RenameFilesFolder(LocalPage& page, const QString& newFilesFolder);

// Writes `folder`/`pageFileName` and the files folder beside it. False with `error` set when any
// file cannot be written.
bool WriteLocalPage(const LocalPage& page, const QString& folder, const QString& pageFileName,
                    QString* error = nullptr);

// The conventional files folder of a page file: "4711.html" gives "4711_files".
QString FilesFolderFor(const QString& pageFileName);

}  // namespace qbx::capture
