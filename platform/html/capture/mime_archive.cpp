/*
 * Splits the text of a multipart archive into its parts and decodes each body. ParseMimeArchive
 * reads the archive's own headers for the boundary, then goes from delimiter to delimiter; for
 * each part ReadHeaders moves a position on to the first body byte and MakePart turns headers and
 * body into a MimePart. Header names, parameter names and media types are lowered while reading,
 * so lookups must be made with lower-case names.
 */
#include "platform/html/capture/mime_archive.h"

#include <QByteArrayView>

namespace qbx::capture {
namespace {

struct HeaderBlock {
  QList<std::pair<QByteArray, QByteArray>> fields;  // lower-case name, unfolded value
  // The first field of a repeated header wins; an absent header and an empty one both give an
  // empty value.
  QByteArray value(const QByteArray& name) const {
    for (const auto& [n, v] : fields)
      if (n == name) return v;
    return {};
  }
};

QByteArray StripCr(QByteArray line) {
  if (line.endsWith('\r')) line.chop(1);
  return line;
}

// Reads header lines starting at `pos` up to the first empty line; `pos` ends after that line.
HeaderBlock ReadHeaders(const QByteArray& bytes, qsizetype& pos) {
  HeaderBlock block;
  while (pos < bytes.size()) {
    qsizetype end = bytes.indexOf('\n', pos);
    if (end < 0) end = bytes.size();
    QByteArray line = StripCr(bytes.mid(pos, end - pos));
    pos = end + 1;
    if (line.isEmpty()) break;
    // A folded line is joined to the field before it with one space: "multipart/related;" followed
    // by an indented "boundary=x" becomes "multipart/related; boundary=x".
    if ((line.startsWith(' ') || line.startsWith('\t')) && !block.fields.isEmpty()) {
      block.fields.last().second += ' ' + line.trimmed();
      continue;
    }
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) continue;
    block.fields.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
  }
  return block;
}

// The value of parameter `name` in a header such as `multipart/related; boundary="x"`.
QByteArray HeaderParameter(const QByteArray& header, const QByteArray& name) {
  const QList<QByteArray> pieces = header.split(';');
  for (qsizetype i = 1; i < pieces.size(); ++i) {
    const QByteArray piece = pieces[i].trimmed();
    const qsizetype eq = piece.indexOf('=');
    // Only the parameter's name is lowered; the value keeps its case, since a boundary is matched
    // byte for byte.
    if (eq <= 0 || piece.left(eq).trimmed().toLower() != name) continue;
    QByteArray value = piece.mid(eq + 1).trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
      value = value.mid(1, value.size() - 2);
    return value;
  }
  return {};
}

QByteArray MediaType(const QByteArray& header) {
  const qsizetype semicolon = header.indexOf(';');
  return (semicolon < 0 ? header : header.left(semicolon)).trimmed().toLower();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The body is read in place: for the page itself it is as large as the page, and a copy of it
// would only be decoded into a second one.
MimePart MakePart(const HeaderBlock& headers, QByteArrayView rawBody) {
  MimePart part;
  const QByteArray type = headers.value("content-type");
  part.contentType = MediaType(type);
  part.charset = HeaderParameter(type, "charset").toLower();
  part.contentLocation = QString::fromUtf8(headers.value("content-location"));
  QByteArray id = headers.value("content-id");
  if (id.startsWith('<') && id.endsWith('>')) id = id.mid(1, id.size() - 2);
  part.contentId = id;
  const QByteArray encoding = headers.value("content-transfer-encoding").toLower();
  if (encoding == "quoted-printable")
    part.body = DecodeQuotedPrintable(rawBody);
  else if (encoding == "base64")
    part.body = QByteArray::fromBase64(rawBody.toByteArray());
  else
    part.body = rawBody.toByteArray();
  return part;
}

}  // namespace

QByteArray DecodeQuotedPrintable(QByteArrayView encoded) {
  QByteArray out;
  out.reserve(encoded.size());
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c != '=') {
      out += c;
      continue;
    }
    // The loop's own increment steps over the '=', so only the characters after it are skipped
    // here.
    if (i + 1 < encoded.size() && encoded[i + 1] == '\n') {
      i += 1;
      continue;
    }
    if (i + 2 < encoded.size() && encoded[i + 1] == '\r' && encoded[i + 2] == '\n') {
      i += 2;
      continue;
    }
    if (i + 2 < encoded.size()) {
      const int high = HexValue(encoded[i + 1]);
      const int low = HexValue(encoded[i + 2]);
      if (high >= 0 && low >= 0) {
        // For "=3D" the digits are 3 and 13, so 3 * 16 + 13 = 61, the equals sign itself.
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    // Only the '=' is copied here; the characters after it take their own turn in the loop, so
    // "=ZZ" comes out unchanged.
    out += c;
  }
  return out;
}

std::optional<MimeArchive> ParseMimeArchive(const QByteArray& bytes) {
  qsizetype pos = 0;
  const HeaderBlock top = ReadHeaders(bytes, pos);
  const QByteArray type = top.value("content-type");
  if (!MediaType(type).startsWith("multipart/")) return std::nullopt;
  const QByteArray boundary = HeaderParameter(type, "boundary");
  if (boundary.isEmpty()) return std::nullopt;

  MimeArchive archive;
  archive.snapshotLocation = QString::fromUtf8(top.value("snapshot-content-location"));
  archive.subject = QString::fromUtf8(top.value("subject"));

  // Every delimiter line is "--boundary" (the closing one "--boundary--") at the start of a line;
  // the line break before it belongs to the delimiter, not to the body.
  const QByteArray delimiter = "--" + boundary;
  qsizetype at = bytes.indexOf(delimiter, pos);
  while (at >= 0) {
    qsizetype afterDelimiter = at + delimiter.size();
    if (bytes.mid(afterDelimiter, 2) == "--") break;
    const qsizetype lineEnd = bytes.indexOf('\n', afterDelimiter);
    if (lineEnd < 0) break;
    qsizetype partPos = lineEnd + 1;
    const HeaderBlock headers = ReadHeaders(bytes, partPos);
    qsizetype next = partPos;
    for (;;) {
      // The boundary text may also occur inside a body line; only a match right after a line feed
      // ends the part, and the search goes on behind any other.
      next = bytes.indexOf(delimiter, next);
      if (next < 0 || next == 0 || bytes[next - 1] == '\n') break;
      next += delimiter.size();
    }
    qsizetype bodyEnd = next < 0 ? bytes.size() : next;
    // Line feed first, then carriage return, and one of each at most: a body "a" CRLF CRLF before
    // the delimiter keeps its first CRLF. The lower limit keeps an empty body from reaching back
    // into the headers.
    if (bodyEnd > partPos && bytes[bodyEnd - 1] == '\n') --bodyEnd;
    if (bodyEnd > partPos && bytes[bodyEnd - 1] == '\r') --bodyEnd;
    archive.parts.append(MakePart(
        headers, QByteArrayView(bytes).sliced(partPos, std::max<qsizetype>(0, bodyEnd - partPos))));
    // Without a further delimiter `next` is -1: the last part has then taken everything to the end
    // and the loop stops.
    at = next;
  }
  if (archive.parts.isEmpty()) return std::nullopt;
  return archive;
}

}  // namespace qbx::capture
