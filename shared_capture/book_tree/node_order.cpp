/*
 * Orders the children of one folder through a single three-way comparison. CompareNodes works as a
 * cascade in which the first rule that tells two records apart decides: reserved nodes, then
 * folder against article, then the key picked by the sort mode. SortNodes reduces that result to
 * "less than" for a stable sort, so a result of 0 means "keep the present order".
 */
#include "shared_capture/book_tree/node_order.h"

#include <algorithm>

namespace book_tree {
namespace {

int Sign(long long value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// The reserved node `id` goes after every other record.
int ReservedLast(const NodeRecord& a, const NodeRecord& b, std::int32_t id) {
  // With id held by a only, this gives 1 - 0 = 1, so b goes first; both or neither give 0.
  return Sign(static_cast<int>(a.ID == id) - static_cast<int>(b.ID == id));
}

unsigned char AsciiLower(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Names up to their terminating zero (or the end of the field), without regard to ASCII case.
int CompareNamesNoCase(const NodeRecord& a, const NodeRecord& b) {
  // The bound covers a name that fills the field without a terminating zero. A prefix sorts first:
  // "ab" against "ABC" compares 0 with 'c' at index 2 and gives -1.
  for (std::size_t i = 0; i < sizeof a.Name; ++i) {
    const unsigned char ca = AsciiLower(a.Name[i]);
    const unsigned char cb = AsciiLower(b.Name[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

// Compares instead of subtracting, because a difference such as 1 - 0xFFFFFFFF would wrap to 2.
int CompareUnsigned(std::uint32_t a, std::uint32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

int CompareNodes(const NodeRecord& a, const NodeRecord& b, int mode) {
  if (const int bin = ReservedLast(a, b, kRecycleBinId); bin != 0) return bin;
  if (a.ID == kRecycleBinId) return 0;  // both the recycle bin
  if (const int second = ReservedLast(a, b, kSecondReservedId); second != 0) return second;
  if (a.ID == kSecondReservedId) return 0;
  // Decided before the mode's key, so the descending modes do not turn this grouping round.
  if (mode != 0 && (a.Kind != 0) != (b.Kind != 0)) return a.Kind != 0 ? 1 : -1;
  switch (mode) {
    case 1: return CompareNamesNoCase(a, b);
    // Negating leaves 0 as 0, so equal names keep their order in descending mode too.
    case 2: return -CompareNamesNoCase(a, b);
    case 3: return CompareUnsigned(a.SecondaryKey, b.SecondaryKey);
    case 4: return -CompareUnsigned(a.SecondaryKey, b.SecondaryKey);
    default: break;
  }
  if (const int order = CompareUnsigned(a.OrderKey, b.OrderKey); order != 0) return order;
  const bool aArticle = a.Kind == kArticleKind;
  const bool bArticle = b.Kind == kArticleKind;
  if (aArticle != bArticle) return aArticle ? 1 : -1;
  return CompareUnsigned(a.SecondaryKey, b.SecondaryKey);
}

void SortNodes(std::vector<const NodeRecord*>& nodes, int mode) {
  std::stable_sort(nodes.begin(), nodes.end(), [mode](const NodeRecord* a, const NodeRecord* b) {
    return CompareNodes(*a, *b, mode) < 0;
  });
}

}  // namespace book_tree
