#include "help_optimizer/duplicate_groups.h"

namespace helpslim {
namespace {

std::string Key(const std::string& path) { return "*" + path + "*"; }

}  // namespace

bool DuplicateGroups::AddPair(const std::string& first, const std::string& second) {
  const std::string k1 = Key(first);
  const std::string k2 = Key(second);
  for (std::string& group : groups_) {
    const bool has1 = group.find(k1) != std::string::npos;
    const bool has2 = group.find(k2) != std::string::npos;
    if (!has1 && !has2) continue;
    if (has1 && !has2) group += k2;
    if (has2 && !has1) group += k1;
    return false;
  }
  groups_.push_back(k1 + k2);
  return true;
}

std::optional<std::string> DuplicateGroups::RepresentativeOf(const std::string& path) const {
  const std::string key = Key(path);
  for (const std::string& group : groups_) {
    if (group.find(key) == std::string::npos) continue;
    const std::size_t end = group.find('*', 1);
    return group.substr(1, end - 1);
  }
  return std::nullopt;
}

}  // namespace helpslim
