// An article's resources in its book: each distinct resource is stored once, by the SHA-256
// digest of its bytes, and every article that loaded it names it from its own row (with the
// address and type it had there). The operations run inside the caller's transaction.
#pragma once

#include "platform/html/page_content.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace book {

// Stores the article's resources in order, reusing the stored copy of each one the book holds.
bool StoreResources(sqlite3* db, std::int32_t articleId, const std::vector<PageResource>& resources);

// Removes the resource rows of the articles `doomed` names (a query prefix "WITH ... doomed(id)
// AS (...) " with ?1 bound to `id`), and every stored resource that no other article names.
bool RemoveResources(sqlite3* db, const std::string& doomed, std::int32_t id);

// The article's resources in order; nothing when they cannot be read, with `whyNot` saying why
// (a row that names a stored resource the book no longer holds: "the stored copy of <address> is
// missing").
std::optional<std::vector<PageResource>> ReadResources(sqlite3* db, std::int32_t articleId,
                                                       std::string& whyNot);

}  // namespace book
