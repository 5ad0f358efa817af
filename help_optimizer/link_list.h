// The link list of KeepLink: records of a local file and the web address it came from, in file
// order, and the index of their absolute addresses.
#pragma once

#include "help_optimizer/tagsift_binding.h"

#include <string>
#include <vector>

namespace helpslim {

struct LinkRecord final {
  std::string file;     // at most 259 characters
  std::string address;  // at most 4095 characters
};

// Lines "file=address" separated by line feeds; a line without "=" ends the list. The file is
// everything before the first "=", the address everything after it (a carriage return stays).
// Lines whose file or address is too long for a record are skipped.
std::vector<LinkRecord> ParseLinkList(const char* list);

// The records sorted by file, without case, descending (stable for equal files).
void SortIntoFileOrder(std::vector<LinkRecord>& records);

// A copy of the records with every address in its absolute form, sorted by address without
// case, ascending, searched by bisection.
class AddressIndex final {
 public:
  AddressIndex(std::vector<LinkRecord> records, const TagsiftFunctions& functions);
  // A record whose address equals `address` without regard to case; nullptr when none.
  const LinkRecord* Find(const std::string& address) const;
  const std::vector<LinkRecord>& Records() const { return records_; }

 private:
  std::vector<LinkRecord> records_;
};

}  // namespace helpslim
