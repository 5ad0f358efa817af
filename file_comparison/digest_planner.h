// Computes the digests of the walk's entries, doing only the reading that can change the result.
#pragma once

#include "file_comparison/walk_entry.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace twinfile {

// Fills digest and digest_ok of every entry, so that sorting and pairing the entries gives what
// digesting every file in full would give (see content_digest.h). Files run on several cores;
// `on_final(i)` is called on the calling thread for i = 0, 1, ... count - 1, in walk order, once
// the digest of entry i will not change any more.
void ComputeDigests(std::vector<WalkEntry>& entries,
                    const std::function<void(std::size_t)>& on_final);

}  // namespace twinfile
