// The layout of a book file and the checks that tell a book from any other file.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace book {

// "QBXB" in the SQLite header's application id, and the schema version in user_version:
// 2 since resources are stored once per book; books of version 1 keep each article's resource
// bytes in its own rows and are still read and written.
inline constexpr std::uint32_t kApplicationId = 0x51425842;
inline constexpr int kSchemaVersion = 2;
inline constexpr int kUnsharedSchemaVersion = 1;

enum class FileState { kMissing, kBook, kNotABook };

// Looks at the file's first bytes and size only (never opens it for writing): an SQLite file with
// our application id whose pages are all there.
FileState InspectFile(const std::string& path);

// Creates the tables of an empty book, the recycle bin among them, in the open database.
bool CreateSchema(sqlite3* db);
// Books made before pages kept their HTTP status lack its column; it is added (inside the
// caller's write transaction) when a status is first stored. Readers take a missing column as 0.
bool EnsurePageStatusColumn(sqlite3* db);
// Books of version 1 get the table of shared resources, its index and the reference column
// (inside the caller's write transaction) when they are first written; their own rows stay as
// they are. Also brings the search index's view of the text up to the new tables.
bool EnsureSharedResources(sqlite3* db);
// True when the book stores resources once (version 2); false for a book of version 1.
bool HasSharedResources(sqlite3* db);
// True when the open database carries our schema marker and a version we read.
bool HasBookSchema(sqlite3* db);

}  // namespace book
