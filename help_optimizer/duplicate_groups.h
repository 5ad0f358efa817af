// Groups of files with equal content: each group is "*path*" texts concatenated, its first path
// the representative.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace helpslim {

class DuplicateGroups final {
 public:
  // Adds the pair to the first group that holds either path; answers true when a new group was
  // made for it.
  bool AddPair(const std::string& first, const std::string& second);
  // The representative of the first group holding `path`.
  std::optional<std::string> RepresentativeOf(const std::string& path) const;
  const std::vector<std::string>& Groups() const { return groups_; }

 private:
  std::vector<std::string> groups_;
};

}  // namespace helpslim
