// One file found by the walk, with the digest the comparison sorts by.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace twinfile {

constexpr std::size_t kDigestBytes = 260;
using Digest = std::array<std::uint8_t, kDigestBytes>;

struct WalkEntry {
  std::string path;     // folder path with its trailing '/', then the file name
  Digest digest{};      // all zero until computed
  bool digest_ok = false;
};

}  // namespace twinfile
