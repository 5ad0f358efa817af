/*
 * Splits a resource into a row per article, holding its address, type and position, and a shared
 * copy of its bytes that the row names by blob_id. Storing finds or makes the copy and then adds
 * the row; removal drops copies before rows; reading joins the two again. Removal and reading also
 * work on books without the shared table, which HasSharedResources detects. A failure returns at
 * once and undoes nothing, so the caller must roll its transaction back.
 */
#include "outside/quillbox_api/resource_store.h"

#include "outside/quillbox_api/book_schema.h"
#include "outside/quillbox_api/sqlite_statement.h"

#include <QCryptographicHash>

#include <sqlite3.h>

namespace book {
namespace {

// Gives the 32 raw bytes, not hex text, which is why the digest is bound as a blob.
std::string Digest(const std::string& bytes) {
  const QByteArray digest = QCryptographicHash::hash(
      QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())), QCryptographicHash::Sha256);
  return digest.toStdString();
}

// The stored copy with these bytes, made when the book has none yet; 0 on failure.
std::int64_t StoredCopy(sqlite3* db, const std::string& bytes) {
  const std::string digest = Digest(bytes);
  SqliteStatement known(db, "SELECT id FROM resource_blobs WHERE digest = ?1");
  // A matching digest alone decides that the bytes are the same; they are not compared.
  if (known.BindBlob(1, digest).Step() == SQLITE_ROW) return known.Int(0);
  SqliteStatement insert(db, "INSERT INTO resource_blobs(digest, bytes) VALUES (?1, ?2)");
  if (!insert.BindBlob(1, digest).BindBlob(2, bytes).Run()) return 0;
  // Must directly follow the insert, since another insert on this connection could change the
  // value.
  return sqlite3_last_insert_rowid(db);
}

}  // namespace

bool StoreResources(sqlite3* db, std::int32_t articleId, const std::vector<PageResource>& resources) {
  // Returns before the shared table is ensured, so a page without resources leaves the schema
  // alone.
  if (resources.empty()) return true;
  if (!EnsureSharedResources(db)) return false;
  // Numbers the rows in list order, which ReadResources sorts by. A list A, B, A makes rows 0, 1
  // and 2 but only two copies, with rows 0 and 2 naming the same one.
  std::int64_t seq = 0;
  for (const PageResource& resource : resources) {
    const std::int64_t copy = StoredCopy(db, resource.bytes);
    if (copy == 0) return false;
    SqliteStatement insert(db,
                           "INSERT INTO resources(article_id, seq, url, mime_type, bytes, blob_id) "
                           "VALUES (?1, ?2, ?3, ?4, x'', ?5)");
    insert.Bind(1, articleId).Bind(2, seq++).Bind(3, resource.url).Bind(4, resource.mimeType);
    if (!insert.Bind(5, copy).Run()) return false;
  }
  return true;
}

// If article 7 is doomed and names copies 3 and 4, while article 9 also names 4, only copy 3 is
// deleted, followed by the rows of article 7.
bool RemoveResources(sqlite3* db, const std::string& doomed, std::int32_t id) {
  if (HasSharedResources(db)) {
    // Before the rows go: the copies they name that no surviving article names.
    const std::string unused =
        doomed +
        "DELETE FROM resource_blobs WHERE id IN (SELECT blob_id FROM resources WHERE article_id IN "
        "(SELECT id FROM doomed) AND blob_id IS NOT NULL) AND NOT EXISTS (SELECT 1 FROM resources "
        "AS other WHERE other.blob_id = resource_blobs.id AND other.article_id NOT IN "
        "(SELECT id FROM doomed))";
    SqliteStatement sweep(db, unused.c_str());
    if (!sweep.Bind(1, id).Run()) return false;
  }
  const std::string rows = doomed + "DELETE FROM resources WHERE article_id IN (SELECT id FROM doomed)";
  SqliteStatement remove(db, rows.c_str());
  return remove.Bind(1, id).Run();
}

std::optional<std::vector<PageResource>> ReadResources(sqlite3* db, std::int32_t articleId,
                                                       std::string& whyNot) {
  // Both queries give the same five columns, so one loop serves either kind of book; the older
  // form fills the two id columns with NULL.
  const bool shared = HasSharedResources(db);
  SqliteStatement rows(db, shared ? "SELECT resources.url, resources.mime_type, resources.blob_id, "
                                    "CASE WHEN resources.blob_id IS NULL THEN resources.bytes "
                                    "ELSE resource_blobs.bytes END, resource_blobs.id "
                                    "FROM resources LEFT JOIN resource_blobs "
                                    "ON resource_blobs.id = resources.blob_id "
                                    "WHERE resources.article_id = ?1 ORDER BY resources.seq"
                                  : "SELECT url, mime_type, NULL, bytes, NULL FROM resources "
                                    "WHERE article_id = ?1 ORDER BY seq");
  rows.Bind(1, articleId);
  std::vector<PageResource> resources;
  int step;
  while ((step = rows.Step()) == SQLITE_ROW) {
    // The row names a copy but the left join found none. Rows that hold their own bytes have NULL
    // in both columns and pass. One missing copy gives up the whole list, so a partial one is
    // never returned.
    if (!rows.IsNull(2) && rows.IsNull(4)) {
      whyNot = "the stored copy of " + rows.Text(0) + " is missing from the book";
      return std::nullopt;
    }
    resources.push_back({rows.Text(0), rows.Text(1), rows.Blob(3)});
  }
  // The loop also ends on an error, which must not pass for the end of the rows. An article
  // without resources ends with SQLITE_DONE and gives an empty list.
  if (step != SQLITE_DONE) {
    whyNot = sqlite3_errmsg(db);
    return std::nullopt;
  }
  return resources;
}

}  // namespace book
