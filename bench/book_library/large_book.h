// The book of the benchmarks: 100,000 nodes (100 top folders of 10 folders each, the articles
// spread over the 1,000 inner folders, plus the recycle bin), and a callback that counts what
// EnumBook delivers.
#pragma once

#include "shared_capture/book_client/book_records.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace bench_books {

constexpr int kTopFolders = 100;
constexpr int kSubFoldersEach = 10;
constexpr int kNodes = 100000;  // folders and articles, without the recycle bin

// A private scratch folder of the run.
const std::filesystem::path& Folder();
void Exec(sqlite3* db, const char* sql);
// The node rows into the "nodes" table of a book or of a plain database, in one transaction.
void InsertNodes(sqlite3* db);
// The book, made once per run.
const std::string& LargeBook();

struct CountingCallback : EnumBookCallback {
  long nodes = 0;
  BookToken next = 1;
  CountingCallback();
};

}  // namespace bench_books
