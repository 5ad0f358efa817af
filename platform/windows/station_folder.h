// Where the window station keeps its shared state: a private folder of the user's runtime folder.
#pragma once

#include <string>

namespace qbx::station {

// The station's folder, ending with '/', created on first use with mode 0700; empty when the
// user's private runtime folder cannot be found or made safe.
std::string StationFolder();

}  // namespace qbx::station
