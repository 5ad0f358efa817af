// Groups of files with equal content: each group is "*path*" texts concatenated, its first path
// the representative.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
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
  void Index(const std::string& path, std::size_t group);

  std::vector<std::string> groups_;
  // Index of the first group holding each path, so a page of many references does not search
  // every group for each. Only while no path holds '*': then "*path*" is found in a group exactly
  // when the path is one of its members.
  std::unordered_map<std::string, std::size_t> firstGroupOf_;
  bool indexUsable_ = true;
};

}  // namespace helpslim
