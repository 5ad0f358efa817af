// Reading a stored article back the way a person would, with the site gone and no network: the
// article's files written out by the book library, loaded in the engine with every request that
// leaves the machine blocked.
#pragma once

#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <string>

namespace qbx::test_support {

struct OfflineReading {
  bool loaded = false;  // the book opened, the article was there, its files loaded in the engine
  // Whether every picture shows: of the page, of its frames, of its style sheet's background.
  QVariantList picturesShown;
  QStringList blockedRequests;  // what the page tried to fetch from the network
};

// Writes article `articleId` of `book` out as `htmlPath` (and its files beside it) and reads it.
OfflineReading ReadStoredPageOffline(const std::string& book, std::int32_t articleId,
                                     const std::string& htmlPath);

}  // namespace qbx::test_support
