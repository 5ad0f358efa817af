/*
 * Turns the caller's list of files and addresses into records and finds a record by its web
 * address. The records are used in two orders: by file for going through the pages, and by
 * absolute address inside AddressIndex, which sorts a copy of its own. Comparisons ignore case,
 * and the sort by address and the search must keep using the same one.
 */
#include "help_optimizer/link_list.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace helpslim {
namespace {

constexpr std::size_t kFileField = 260;
constexpr std::size_t kAddressField = 4096;

}  // namespace

std::vector<LinkRecord> ParseLinkList(const char* list) {
  std::vector<LinkRecord> records;
  if (list == nullptr) return records;
  const std::string_view text(list);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    const std::size_t equals = line.find('=');
    // A line without an equals sign, even an empty one, ends the whole list; records already read
    // are kept.
    if (equals == std::string_view::npos) break;
    // Split at the first equals sign, so a.htm=p?q=1 gives the address p?q=1.
    LinkRecord record{std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))};
    // An overlong record is dropped and reading goes on; a file name may have at most 259 bytes.
    if (record.file.size() < kFileField && record.address.size() < kAddressField) {
      records.push_back(std::move(record));
    }
    at = end + 1;
  }
  return records;
}

void SortIntoFileOrder(std::vector<LinkRecord>& records) {
  std::stable_sort(records.begin(), records.end(), [](const LinkRecord& a, const LinkRecord& b) {
    // Descending order: b.htm comes before A.htm.
    return strcasecmp(a.file.c_str(), b.file.c_str()) > 0;
  });
}

AddressIndex::AddressIndex(std::vector<LinkRecord> records, const TagsiftFunctions& functions)
    : records_(std::move(records)) {
  for (LinkRecord& record : records_) {
    char absolute[TAGSIFT_BUFFER_SIZE] = {};
    if (functions.BuildAbsURL != nullptr) {
      functions.BuildAbsURL(record.address.c_str(), "", absolute);
      absolute[TAGSIFT_BUFFER_SIZE - 1] = '\0';
    }
    record.address = absolute;
  }
  std::stable_sort(records_.begin(), records_.end(), [](const LinkRecord& a, const LinkRecord& b) {
    return strcasecmp(a.address.c_str(), b.address.c_str()) < 0;
  });
}

const LinkRecord* AddressIndex::Find(const std::string& address) const {
  // Also keeps size() - 1 below from wrapping around.
  if (records_.empty()) return nullptr;
  auto compare = [&](std::size_t i) { return strcasecmp(records_[i].address.c_str(), address.c_str()); };
  std::size_t low = 0;
  std::size_t high = records_.size() - 1;
  // Both ends are tested first because the loop only probes strictly between them. With five
  // records and the match at 3, the ends 0 and 4 fail, middle 2 is too low, and the next middle is
  // 3.
  if (compare(low) == 0) return &records_[low];
  if (compare(high) == 0) return &records_[high];
  std::size_t middle = (low + high) / 2;
  while (middle != low) {
    const int order = compare(middle);
    if (order == 0) return &records_[middle];
    if (order < 0) {
      low = middle;
    } else {
      high = middle;
    }
    middle = (low + high) / 2;
  }
  return nullptr;
}

}  // namespace helpslim
