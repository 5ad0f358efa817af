/*
 * Keeps an address up to its last slash before any question mark: "a/b/c?d=/e" gives "a/b/".
 */
#include "shared_capture/text_helpers/text_helpers.h"

std::string BaseAddress(const std::string& address) {
  std::string base = address.substr(0, address.find('?'));
  const std::size_t slash = base.rfind('/');
  if (slash != std::string::npos) base.resize(slash + 1);
  return base;
}
