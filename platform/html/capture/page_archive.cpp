/*
 * Turns a parsed MIME archive into a page whose references point at local files, and writes it
 * out. PageArchiveFromMime builds a PageArchive with its text in UTF-8; MakeReferencesAbsolute,
 * InlineStyleElements, NameFramesByAddress and DropSourceSets can then change it in place;
 * LocalizePage names the files and rewrites the references, and WriteLocalPage stores the result.
 * A resource has two addresses: `url`, by which others refer to it, and `location`, against which
 * its own references resolve. AddressKey brings addresses to one form, so that differently written
 * ones meet in the lookups.
 */
#include "platform/html/capture/page_archive.h"

#include "platform/html/capture/css_references.h"
#include "platform/html/capture/html_references.h"
#include "platform/html/capture/page_charset.h"
#include "platform/html/capture/resource_names.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSaveFile>
#include <QUrl>

namespace qbx::capture {

// Drops the fragment and encodes the rest, so "a b.css#x" and "a%20b.css" share the key
// "a%20b.css". A cid: name only has its scheme lowered; the rest is compared as written.
QString AddressKey(const QString& address) {
  if (address.startsWith("cid:", Qt::CaseInsensitive)) return "cid:" + address.mid(4);
  QUrl url(address);
  url.setFragment(QString());
  return url.toString(QUrl::FullyEncoded);
}

namespace {

bool IsHtml(const QByteArray& mimeType) {
  return mimeType == "text/html" || mimeType == "application/xhtml+xml";
}

bool IsCss(const QByteArray& mimeType) { return mimeType == "text/css"; }

// A document or style sheet of the archive as UTF-8 that says so (the engine writes each in the
// charset of its document); other parts as they are.
QByteArray TextAsUtf8(const MimePart& part) {
  const bool html = IsHtml(part.contentType);
  if (!html && !IsCss(part.contentType)) return part.body;
  QByteArray charset = part.charset;
  if (charset.isEmpty()) charset = html ? CharsetOfMarkup(part.body) : CharsetOfStyleSheet(part.body);
  if (IsUtf8Charset(charset)) return part.body;
  // Both steps belong together: text converted to UTF-8 under its old declaration would be decoded
  // wrongly by the next reader.
  const QByteArray text = DecodeToUtf8(part.body, charset);
  return html ? DeclareUtf8InMarkup(text) : DeclareUtf8InStyleSheet(text);
}

// Resolves a reference written in the document at `base`; answers the lookup key and fragment.
std::pair<QString, QString> Resolve(const QString& base, const QByteArray& reference) {
  const QString text = QString::fromUtf8(reference).trimmed();
  if (text.startsWith("cid:", Qt::CaseInsensitive)) return {AddressKey(text), QString()};
  const QUrl resolved = QUrl(base).resolved(QUrl(text));
  QUrl withoutFragment = resolved;
  withoutFragment.setFragment(QString());
  return {withoutFragment.toString(QUrl::FullyEncoded),
          resolved.hasFragment() ? resolved.fragment(QUrl::FullyEncoded) : QString()};
}

// Answers the absolute address of a relative reference; leaves absolute ones and fragments alone.
ReferenceMapper AbsoluteMapper(const QString& base) {
  return [base](const QByteArray& reference) -> std::optional<QByteArray> {
    const QString text = QString::fromUtf8(reference).trimmed();
    // A fragment such as "#top" points into the document itself; resolved, it would lead out to
    // the original address.
    if (text.isEmpty() || text.startsWith('#')) return std::nullopt;
    const QUrl url(text);
    if (!url.isRelative()) return std::nullopt;
    const QUrl resolved = QUrl(base).resolved(url);
    if (resolved.isRelative()) return std::nullopt;
    return resolved.toString(QUrl::FullyEncoded).toUtf8();
  };
}

}  // namespace

std::optional<PageArchive> PageArchiveFromMime(const MimeArchive& archive) {
  if (archive.parts.isEmpty() || !IsHtml(archive.parts.first().contentType)) return std::nullopt;
  PageArchive page;
  const MimePart& root = archive.parts.first();
  page.url = root.contentLocation.isEmpty() ? archive.snapshotLocation : root.contentLocation;
  page.title = archive.subject;
  page.markup = TextAsUtf8(root);
  // Starts with the page's own key, so a part that repeats the page is no resource; of parts
  // sharing an address the first is kept.
  QSet<QString> seen{AddressKey(page.url)};
  for (qsizetype i = 1; i < archive.parts.size(); ++i) {
    const MimePart& part = archive.parts[i];
    // A frame document is referred to by its Content-ID; other parts by their address.
    const QString address = !part.contentId.isEmpty() && IsHtml(part.contentType)
                                ? "cid:" + QString::fromUtf8(part.contentId)
                                : part.contentLocation;
    if (address.isEmpty() || seen.contains(AddressKey(address))) continue;
    seen.insert(AddressKey(address));
    ArchivedResource resource{address, part.contentLocation, part.contentType, TextAsUtf8(part)};
    page.resources.append(resource);
  }
  // Style elements come as sheets of their own under a cid: location; their references are
  // relative to the document that holds them.
  for (ArchivedResource& resource : page.resources) {
    if (!resource.location.startsWith("cid:", Qt::CaseInsensitive)) continue;
    // The main page is the holder unless a frame document mentions the sheet's cid: name. This
    // needs its own pass, as the frame may come later in the archive than the sheet. `url` keeps
    // the cid: name, by which InlineStyleElements finds the sheet.
    QString holder = page.url;
    const QByteArray name = resource.location.toUtf8();
    for (const ArchivedResource& document : page.resources)
      if (IsHtml(document.mimeType) && document.bytes.contains(name)) holder = document.location;
    resource.location = holder;
  }
  return page;
}

QByteArray AbsoluteReferences(const QByteArray& markup, const QString& base) {
  // The base element stays: the href of ordinary links is not rewritten and still depends on it.
  return RewriteHtmlReferences(markup, AbsoluteMapper(base), {.dropBaseElements = false});
}

void MakeReferencesAbsolute(PageArchive& archive) {
  archive.markup = AbsoluteReferences(archive.markup, archive.url);
  for (ArchivedResource& resource : archive.resources) {
    if (IsHtml(resource.mimeType))
      resource.bytes = AbsoluteReferences(resource.bytes, resource.location);
    else if (IsCss(resource.mimeType))
      resource.bytes = RewriteCssReferences(resource.bytes, AbsoluteMapper(resource.location));
  }
}

void InlineStyleElements(PageArchive& archive) {
  QList<ArchivedResource> kept;
  QList<ArchivedResource> sheets;
  for (ArchivedResource& resource : archive.resources)
    (resource.url.startsWith("cid:", Qt::CaseInsensitive) && IsCss(resource.mimeType) ? sheets : kept)
        .append(resource);
  if (sheets.isEmpty()) return;
  QList<QByteArray*> documents{&archive.markup};
  for (ArchivedResource& resource : kept)
    if (IsHtml(resource.mimeType)) documents.append(&resource.bytes);
  for (const ArchivedResource& sheet : sheets) {
    static const QRegularExpression kCharset(R"(^\s*@charset\s+"[^"]*"\s*;\s*)");
    QString css = QString::fromUtf8(sheet.bytes).remove(kCharset);
    // The text "</style" inside a sheet, in a string for example, would end the element early; to
    // CSS the added backslash changes nothing.
    css.replace("</style", "<\\/style", Qt::CaseInsensitive);
    const QRegularExpression link("<link\\b[^>]*\\bhref=\"" + QRegularExpression::escape(sheet.url) +
                                  "\"[^>]*>", QRegularExpression::CaseInsensitiveOption);
    bool placed = false;
    for (QByteArray* document : documents) {
      QString text = QString::fromUtf8(*document);
      // Replaced by position: the sheet's text must not be read as a replacement pattern.
      for (auto match = link.match(text); match.hasMatch(); match = link.match(text, match.capturedStart() + 1)) {
        text.replace(match.capturedStart(), match.capturedLength(), "<style>" + css + "</style>");
        placed = true;
      }
      *document = text.toUtf8();
    }
    if (!placed) kept.append(sheet);
  }
  archive.resources = kept;
}

// A frame gets its address as name only if no other resource has the same location. Where
// InlineStyleElements is used too, call it first: sheets of style elements carry their holder's
// location and would count against it.
void NameFramesByAddress(PageArchive& archive) {
  QHash<QString, int> locationUse;
  for (const ArchivedResource& resource : archive.resources) ++locationUse[AddressKey(resource.location)];
  QHash<QString, QString> addressOf;  // cid name -> address
  for (ArchivedResource& resource : archive.resources) {
    const QString scheme = QUrl(resource.location).scheme();
    if (!resource.url.startsWith("cid:") || locationUse[AddressKey(resource.location)] != 1 ||
        !(scheme == "http" || scheme == "https" || scheme == "file"))
      continue;
    addressOf.insert(resource.url, resource.location);
    resource.url = resource.location;
  }
  if (addressOf.isEmpty()) return;
  auto mapper = [&](const QByteArray& reference) -> std::optional<QByteArray> {
    const auto found = addressOf.constFind(QString::fromUtf8(reference));
    if (found == addressOf.constEnd()) return std::nullopt;
    return found->toUtf8();
  };
  const HtmlRewriteOptions keepBase{.dropBaseElements = false};
  archive.markup = RewriteHtmlReferences(archive.markup, mapper, keepBase);
  for (ArchivedResource& resource : archive.resources)
    if (IsHtml(resource.mimeType)) resource.bytes = RewriteHtmlReferences(resource.bytes, mapper, keepBase);
}

void DropSourceSets(PageArchive& archive) {
  const HtmlRewriteOptions options{.dropBaseElements = false, .dropSrcset = true};
  // Answers nothing, so references stay as written and only the srcset option takes effect.
  auto none = [](const QByteArray&) -> std::optional<QByteArray> { return std::nullopt; };
  archive.markup = RewriteHtmlReferences(archive.markup, none, options);
  for (ArchivedResource& resource : archive.resources)
    if (IsHtml(resource.mimeType)) resource.bytes = RewriteHtmlReferences(resource.bytes, none, options);
}

LocalPage LocalizePage(const PageArchive& archive, const QString& filesFolder) {
  LocalPage page;
  page.url = archive.url;
  page.title = archive.title;
  page.filesFolder = filesFolder;

  ResourceNamer namer;
  QHash<QString, qsizetype> indexByKey;
  // All names are given before any reference is rewritten, because a resource may refer to one
  // further down. page.resources keeps the order of archive.resources, and the second loop relies
  // on equal indexes.
  for (const ArchivedResource& resource : archive.resources) {
    indexByKey.insert(AddressKey(resource.url), page.resources.size());
    page.resources.append(
        {namer.NameFor(resource.url, resource.mimeType), resource.url, resource.mimeType, {}});
  }

  auto mapperFor = [&](const QString& base, const QString& prefix) {
    // `base` and `prefix` are parameters of the outer lambda and must be copied; the rest is held
    // by reference, so a mapper must not leave LocalizePage.
    return [&, base, prefix](const QByteArray& reference) -> std::optional<QByteArray> {
      const auto [key, fragment] = Resolve(base, reference);
      const auto found = indexByKey.constFind(key);
      // A reference to something not in the archive stays as written (a srcset candidate is
      // dropped).
      if (found == indexByKey.constEnd()) return std::nullopt;
      QByteArray local = (prefix + page.resources[*found].fileName).toUtf8();
      // For "x.svg#star" the key finds the file without the fragment, which is put back here:
      // "page_files/x.svg#star".
      if (!fragment.isEmpty()) local += '#' + fragment.toUtf8();
      return local;
    };
  };

  // The page lies beside the folder and needs its name as prefix; the resources lie in it together
  // and refer to each other by bare file name.
  page.markup = RewriteHtmlReferences(archive.markup, mapperFor(archive.url, filesFolder + "/"));
  for (qsizetype i = 0; i < archive.resources.size(); ++i) {
    const ArchivedResource& resource = archive.resources[i];
    QByteArray bytes = resource.bytes;
    if (IsHtml(resource.mimeType)) {
      bytes = RewriteHtmlReferences(bytes, mapperFor(resource.location, QString()));
    } else if (IsCss(resource.mimeType)) {
      bytes = RewriteCssReferences(bytes, mapperFor(resource.location, QString()));
    }
    page.resources[i].bytes = bytes;
  }
  return page;
}

void RenameFilesFolder(LocalPage& page, const QString& newFilesFolder) {
  // With the slash, "a_files" does not match a reference to "a_files2/x.png". Only the markup
  // carries this prefix, so the resources stay as they are.
  const QByteArray oldPrefix = (page.filesFolder + "/").toUtf8();
  const QByteArray newPrefix = (newFilesFolder + "/").toUtf8();
  auto mapper = [&](const QByteArray& reference) -> std::optional<QByteArray> {
    if (!reference.startsWith(oldPrefix)) return std::nullopt;
    return newPrefix + reference.mid(oldPrefix.size());
  };
  page.markup = RewriteHtmlReferences(page.markup, mapper, {.dropBaseElements = false});
  page.filesFolder = newFilesFolder;
}

QString FilesFolderFor(const QString& pageFileName) {
  // "report.v2.html" gives "report.v2_files"; only the last suffix and any folder are cut.
  return QFileInfo(pageFileName).completeBaseName() + "_files";
}

bool WriteLocalPage(const LocalPage& page, const QString& folder, const QString& pageFileName,
                    QString* error) {
  auto fail = [&](const QString& what) {
    if (error) *error = what;
    return false;
  };
  auto write = [&](const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
      return fail("cannot write " + path + ": " + file.errorString());
    return true;
  };
  const QDir dir(folder);
  // Without resources no folder is made, and `folder` itself must already exist.
  if (!page.resources.isEmpty()) {
    if (!dir.mkpath(page.filesFolder)) return fail("cannot create " + dir.filePath(page.filesFolder));
    const QDir files(dir.filePath(page.filesFolder));
    for (const LocalResource& resource : page.resources)
      if (!write(files.filePath(resource.fileName), resource.bytes)) return false;
  }
  // Written last, so the page appears only once all its resources are stored; a failure before
  // that leaves the resources written so far.
  return write(dir.filePath(pageFileName), page.markup);
}

}  // namespace qbx::capture
