// Reading a MIME multipart/related archive (the browser engine's single-file page format): one part
// per resource, each with its headers and its body decoded from quoted-printable or base64.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace qbx::capture {

struct MimePart {
  QByteArray contentType;      // lower-case media type without parameters, e.g. "text/css"
  QByteArray charset;          // the charset parameter, empty when absent
  QString contentLocation;     // the address the part was loaded from, empty when absent
  QByteArray contentId;        // without the angle brackets, empty when absent
  QByteArray body;             // decoded bytes
};

struct MimeArchive {
  QString snapshotLocation;    // the page's address from the archive header, empty when absent
  QString subject;             // the page title from the archive header (undecoded)
  QList<MimePart> parts;       // in archive order; the first is the root document
};

// Decodes quoted-printable text: "=XX" escapes and soft line breaks ("=" at the end of a line).
// A malformed escape is kept as it stands.
QByteArray DecodeQuotedPrintable(QByteArrayView encoded);

// Parses the archive; none when it is not a multipart archive with a boundary.
std::optional<MimeArchive> ParseMimeArchive(const QByteArray& bytes);

}  // namespace qbx::capture
