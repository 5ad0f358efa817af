/*
 * Writes a snapshot as a header (magic, version, content window) followed by its fields, resources
 * and, recursively, its frames. Write and Read must go through the fields in the same order, as
 * nothing in the stream names them. Decoding is all or nothing: a short read, an impossible count,
 * too deep nesting or bytes left over at the end give no snapshot.
 */
#include "shared_capture/document_access/snapshot_codec.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kMagic = 0x51534E50;  // "QSNP"
// Compared for equality when decoding, so a change of layout needs a new number on both sides.
constexpr quint32 kVersion = 2;
constexpr int kMaxFrameDepth = 32;

void WriteText(QDataStream& out, const std::string& text) {
  // Stored with its length, not a terminator, so zero bytes inside a resource survive.
  out << QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool ReadText(QDataStream& in, std::string& text) {
  QByteArray bytes;
  in >> bytes;
  if (in.status() != QDataStream::Ok) return false;
  text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

void Write(QDataStream& out, const DocumentSnapshot& snapshot) {
  WriteText(out, snapshot.url);
  WriteText(out, snapshot.title);
  WriteText(out, snapshot.charset);
  WriteText(out, snapshot.markup);
  WriteText(out, snapshot.selectionHtml);
  WriteText(out, snapshot.selectionText);
  out << static_cast<quint32>(snapshot.resources.size());
  for (const PageResource& resource : snapshot.resources) {
    WriteText(out, resource.url);
    WriteText(out, resource.mimeType);
    WriteText(out, resource.bytes);
  }
  out << static_cast<quint32>(snapshot.frames.size());
  for (const DocumentSnapshot& frame : snapshot.frames) Write(out, frame);
}

bool Read(QDataStream& in, DocumentSnapshot& snapshot, int depth) {
  // The page itself is depth 0, so 32 levels of frames below it pass and the 33rd is refused; this
  // bounds the recursion for damaged input.
  if (depth > kMaxFrameDepth) return false;
  if (!ReadText(in, snapshot.url) || !ReadText(in, snapshot.title) ||
      !ReadText(in, snapshot.charset) || !ReadText(in, snapshot.markup) ||
      !ReadText(in, snapshot.selectionHtml) || !ReadText(in, snapshot.selectionText)) {
    return false;
  }
  quint32 count = 0;
  in >> count;
  // Each entry takes at least a few bytes, so a count beyond what is left is a broken file.
  if (in.status() != QDataStream::Ok || count > in.device()->bytesAvailable()) return false;
  for (quint32 i = 0; i < count; ++i) {
    PageResource resource;
    if (!ReadText(in, resource.url) || !ReadText(in, resource.mimeType) ||
        !ReadText(in, resource.bytes)) {
      return false;
    }
    snapshot.resources.push_back(std::move(resource));
  }
  in >> count;
  // With 300 bytes left, a count of 5000 is refused before the loop starts.
  if (in.status() != QDataStream::Ok || count > in.device()->bytesAvailable()) return false;
  for (quint32 i = 0; i < count; ++i) {
    DocumentSnapshot frame;
    if (!Read(in, frame, depth + 1)) return false;
    snapshot.frames.push_back(std::move(frame));
  }
  return true;
}

}  // namespace

QByteArray EncodeSnapshot(const DocumentSnapshot& snapshot, HWND contentWindow) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // Fixed here and in DecodeSnapshot, so processes using different Qt releases agree on the
  // encoding.
  out.setVersion(QDataStream::Qt_6_4);
  out << kMagic << kVersion;
  // Always 64 bits wide, whatever the pointer size of either process.
  out << static_cast<quint64>(reinterpret_cast<quintptr>(contentWindow));
  Write(out, snapshot);
  return bytes;
}

std::optional<DocumentSnapshot> DecodeSnapshot(const QByteArray& bytes, HWND* contentWindow) {
  if (contentWindow) *contentWindow = nullptr;
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0;
  quint32 version = 0;
  quint64 window = 0;
  in >> magic >> version >> window;
  // Empty input fails here too, since the header cannot be read.
  if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion) return std::nullopt;
  DocumentSnapshot snapshot;
  if (!Read(in, snapshot, 0) || !in.atEnd()) return std::nullopt;
  // Set only after everything was decoded, so refused bytes leave the caller with null.
  if (contentWindow) *contentWindow = reinterpret_cast<HWND>(static_cast<quintptr>(window));
  return snapshot;
}
