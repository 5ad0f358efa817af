/*
 * Pairs the placeholder links of each archived HTML document with the engine's style sheet links
 * by order, then rewrites the text in one backward pass. The main markup and the HTML resources,
 * such as frames, are handled separately, each with its own count.
 */
#include "platform/html/capture/style_places.h"

#include <QRegularExpression>

#include <algorithm>

namespace qbx::capture {
namespace {

QByteArray PutInPlace(const QByteArray& document) {
  static const QRegularExpression kMarker(QString(R"(<link\b[^>]*\b%1\b[^>]*>)").arg(kStylePlaceAttribute),
                                          QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kSheetLink(R"(<link\b[^>]*\bhref="cid:css-[^"]*"[^>]*>)",
                                             QRegularExpression::CaseInsensitiveOption);
  QString text = QString::fromUtf8(document);
  QList<QRegularExpressionMatch> markers;
  for (auto it = kMarker.globalMatch(text); it.hasNext();) markers.append(it.next());
  // Answers the original bytes, so a document without markers does not go through decoding and
  // encoding.
  if (markers.isEmpty()) return document;
  QStringList links;
  QList<QRegularExpressionMatch> linkMatches;
  for (auto it = kSheetLink.globalMatch(text); it.hasNext();) linkMatches.append(it.next());
  // Order is the only tie between the two lists, so it is trusted only when the counts agree. With
  // two markers and two links, the second link goes to the second marker; with two and one, the
  // markers are just removed.
  const bool move = linkMatches.size() == markers.size();
  // From the end, so that earlier positions stay valid.
  struct Edit {
    qsizetype start;
    qsizetype length;
    QString replacement;
  };
  QList<Edit> edits;
  for (qsizetype i = 0; i < markers.size(); ++i)
    edits.append({markers[i].capturedStart(), markers[i].capturedLength(),
                  move ? linkMatches[i].captured(0) : QString()});
  if (move)
    for (const QRegularExpressionMatch& link : linkMatches)
      edits.append({link.capturedStart(), link.capturedLength(), QString()});
  // Markers and links may be mixed in the text, so both kinds of edit are sorted together.
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
  for (const Edit& edit : edits) text.replace(edit.start, edit.length, edit.replacement);
  return text.toUtf8();
}

}  // namespace

void PutStyleSheetsInPlace(PageArchive& archive) {
  archive.markup = PutInPlace(archive.markup);
  for (ArchivedResource& resource : archive.resources)
    if (resource.mimeType == "text/html" || resource.mimeType == "application/xhtml+xml")
      resource.bytes = PutInPlace(resource.bytes);
}

}  // namespace qbx::capture
