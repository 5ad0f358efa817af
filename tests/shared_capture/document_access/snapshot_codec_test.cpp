/*
 * Encodes snapshots to bytes and decodes them again, expecting either an equal snapshot or none at
 * all. One nested sample serves both the round trip and the damaged forms, and a recursive
 * comparison decides equality.
 */
#include "shared_capture/document_access/snapshot_codec.h"

#include <gtest/gtest.h>

namespace {

// Sizes are compared first, so the loops below can index both lists with one counter.
bool Same(const DocumentSnapshot& a, const DocumentSnapshot& b) {
  if (a.url != b.url || a.title != b.title || a.charset != b.charset || a.markup != b.markup ||
      a.selectionHtml != b.selectionHtml || a.selectionText != b.selectionText ||
      a.resources.size() != b.resources.size() || a.frames.size() != b.frames.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.resources.size(); ++i) {
    if (a.resources[i].url != b.resources[i].url ||
        a.resources[i].mimeType != b.resources[i].mimeType ||
        a.resources[i].bytes != b.resources[i].bytes) {
      return false;
    }
  }
  for (std::size_t i = 0; i < a.frames.size(); ++i) {
    if (!Same(a.frames[i], b.frames[i])) return false;
  }
  return true;
}

DocumentSnapshot Nested() {
  DocumentSnapshot page;
  page.url = "http://h/p.html";
  page.title = "T";
  // The length is given because a plain C string would end at the zero: 3 + 1 + 1 + 1 + 4 = 10
  // bytes.
  page.markup = std::string("<p>a\0b</p>", 10);  // bytes, zero included
  page.resources.push_back({"http://h/i.png", "image/png", std::string("\0\1\2", 3)});
  DocumentSnapshot inner;
  inner.url = "http://h/inner.html";
  DocumentSnapshot frame;
  frame.url = "http://h/f.html";
  frame.selectionText = "sel";
  frame.frames.push_back(inner);
  page.frames.push_back(frame);
  // An entirely empty frame must still keep its place in the list.
  page.frames.push_back(DocumentSnapshot{});
  return page;
}

TEST(SnapshotCodec, NestedFramesResourcesAndZeroBytesComeBackWhole) {
  const std::optional<DocumentSnapshot> decoded = DecodeSnapshot(EncodeSnapshot(Nested()));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(Same(*decoded, Nested()));
}

TEST(SnapshotCodec, EveryCutOffOrTamperedFormIsRefused) {
  const QByteArray whole = EncodeSnapshot(Nested());
  for (qsizetype length = 0; length < whole.size(); ++length) {
    EXPECT_FALSE(DecodeSnapshot(whole.left(length)).has_value()) << "cut at " << length;
  }
  // One byte too many is refused too, so decoding has to account for the whole input.
  EXPECT_FALSE(DecodeSnapshot(whole + "x").has_value());
  QByteArray otherMagic = whole;
  otherMagic[0] = 'x';
  EXPECT_FALSE(DecodeSnapshot(otherMagic).has_value());
}

TEST(SnapshotCodec, HugeCountsDoNotAllocate) {
  // Magic, version, six empty texts, then a resource count of four billion and nothing more.
  QByteArray bytes = EncodeSnapshot(DocumentSnapshot{});
  // Drops the two four-byte counts at the end; the four bytes appended next read as 4294967295
  // resources.
  bytes.chop(8);
  bytes.append("\xFF\xFF\xFF\xFF", 4);
  EXPECT_FALSE(DecodeSnapshot(bytes).has_value());
}

}  // namespace
