// The order of a folder's children in the book tree, by the folder's sort mode: the recycle bin
// last, the second reserved node just before it; modes 1 and 2 by name without ASCII case
// (ascending, descending), 3 and 4 by secondary key (ascending, descending), folders before
// articles in modes 1-4; mode 0 and unknown modes by order key.
//
// The comparison is a strict weak ordering: records whose keys are equal compare equal (0), and
// the children are sorted stably, so equal records keep the order they had.
#pragma once

#include "shared_capture/book_client/book_records.h"

#include <vector>

namespace book_tree {

// Negative: a first; positive: b first; 0: equal keys.
int CompareNodes(const NodeRecord& a, const NodeRecord& b, int mode);
// Sorts stably by CompareNodes.
void SortNodes(std::vector<const NodeRecord*>& nodes, int mode);

}  // namespace book_tree
