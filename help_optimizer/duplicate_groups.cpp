/*
 * Keeps groups of equal files as delimited strings and answers which path stands for a given one.
 * AddPair extends the first matching group or starts a new one, and Index records each change so
 * that RepresentativeOf can usually skip the text search. Both ways of looking up must name the
 * same group.
 */
#include "help_optimizer/duplicate_groups.h"

#include <algorithm>

namespace helpslim {
namespace {

std::string Key(const std::string& path) { return "*" + path + "*"; }

}  // namespace

bool DuplicateGroups::AddPair(const std::string& first, const std::string& second) {
  const std::string k1 = Key(first);
  const std::string k2 = Key(second);
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    std::string& group = groups_[i];
    const bool has1 = group.find(k1) != std::string::npos;
    const bool has2 = group.find(k2) != std::string::npos;
    if (!has1 && !has2) continue;
    if (has1 && !has2) {
      // After a,b the group is *a**b*; adding b,c makes it *a**b**c*, still represented by a.
      group += k2;
      Index(second, i);
    }
    if (has2 && !has1) {
      group += k1;
      Index(first, i);
    }
    return false;
  }
  groups_.push_back(k1 + k2);
  Index(first, groups_.size() - 1);
  Index(second, groups_.size() - 1);
  return true;
}

void DuplicateGroups::Index(const std::string& path, std::size_t group) {
  if (path.find('*') != std::string::npos) indexUsable_ = false;
  if (!indexUsable_) return;
  const auto [at, added] = firstGroupOf_.emplace(path, group);
  // A path can join a second, earlier group: with groups a,b and c,d, the pair b,c adds c to group
  // 0, so its entry must drop from 1 to 0.
  if (!added) at->second = std::min(at->second, group);
}

std::optional<std::string> DuplicateGroups::RepresentativeOf(const std::string& path) const {
  if (indexUsable_ && !path.empty() && path.find('*') == std::string::npos) {
    const auto at = firstGroupOf_.find(path);
    if (at == firstGroupOf_.end()) return std::nullopt;
    const std::string& group = groups_[at->second];
    return group.substr(1, group.find('*', 1) - 1);
  }
  const std::string key = Key(path);
  for (const std::string& group : groups_) {
    if (group.find(key) == std::string::npos) continue;
    const std::size_t end = group.find('*', 1);
    return group.substr(1, end - 1);
  }
  return std::nullopt;
}

}  // namespace helpslim
