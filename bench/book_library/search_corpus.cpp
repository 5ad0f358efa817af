/*
 * Turns a folder tree of HTML files into a reproducible book without a search index. ReadCorpus
 * loads the files in a fixed order, MakeArticle derives each article from that list and the
 * article's number alone, and BuildOldBook writes the results as plain rows. The book is first
 * created through BookFile, so it has the usual tables, and then loses its index tables before the
 * rows go in. MakeArticle takes positions modulo the corpus size, so the corpus must not be empty
 * when articles are made.
 */
#include "bench/book_library/search_corpus.h"

#include "outside/quillbox_api/book_file.h"
#include "outside/quillbox_api/search_index.h"
#include "shared_capture/code_pages/iconv_convert.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bench_search {
namespace {

namespace fs = std::filesystem;

// The markup up to about `limit` bytes, cut before a tag.
std::string Head(const std::string& page, std::size_t limit) {
  if (page.size() <= limit) return page;
  // Looks backwards from limit for the start of a tag, so that no tag is cut in two: "<p>abc<b>d"
  // with a limit of 8 gives "<p>abc". When the only tag found is at 0 the cut would leave nothing,
  // so the text is then cut at limit itself.
  const std::size_t cut = page.rfind('<', limit);
  return page.substr(0, cut == std::string::npos || cut == 0 ? limit : cut);
}

// A stretch of the body of `page`, starting at a tag.
std::string Passage(const std::string& page, std::size_t length, std::size_t seed) {
  std::size_t body = page.find("<body");
  if (body == std::string::npos) body = 0;
  // A body too short for a choice is returned whole. This also keeps the divisor in the next step
  // above zero.
  if (page.size() <= body + length) return page.substr(body);
  // With 10,000 bytes, the body at 500 and a length of 6,000, the divisor is 3,500; a seed of
  // 8,000 leaves 1,000, so the search for a tag begins at 1,500.
  const std::size_t from = page.find('<', body + seed % (page.size() - body - length));
  return from == std::string::npos ? std::string() : Head(page.substr(from), length);
}

CorpusArticle ForeignPage(int index) {
  CorpusArticle article;
  // Called for 999, 1,999 and so on, which makes the first Russian, the second Japanese, and so on
  // in turn.
  const bool russian = (index / 1000) % 2 == 0;
  const std::string text =
      russian ? "<p>Новости побережья: смотритель маяка рассказал о шторме, номер " +
                    std::to_string(index) + ".</p><p>Жители города собрались у старого маяка.</p>"
              : "<p>海辺の知らせ：灯台守が嵐について話しました。番号 " + std::to_string(index) +
                    "。</p><p>町の人々は古い灯台に集まりました。</p>";
  article.charset = russian ? "windows-1251" : "Shift_JIS";
  article.title = russian ? "Маяк " + std::to_string(index) : "灯台 " + std::to_string(index);
  article.url = "http://news.example.test/" + std::to_string(index) + ".html";
  const std::string utf8 = "<html><head><meta charset=\"" + article.charset + "\"><title>" +
                           article.title + "</title></head><body>" + text + "</body></html>";
  // Only the markup is converted to the code page its meta tag names; title and address stay
  // UTF-8.
  article.markup = IconvConvert(utf8, "UTF-8", russian ? "WINDOWS-1251" : "SHIFT_JIS", false).value_or(utf8);
  return article;
}

}  // namespace

std::vector<std::string> ReadCorpus(const std::vector<std::string>& folders) {
  std::vector<fs::path> files;
  for (const std::string& folder : folders) {
    // A folder that is missing or cannot be read sets the error and adds no files, rather than
    // throwing.
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file() && it->path().extension() == ".html" && it->file_size() >= 2048)
        files.push_back(it->path());
    }
  }
  // A directory is listed in no particular order. Sorting gives an article number the same pages
  // in each run over the same files.
  std::sort(files.begin(), files.end());
  std::vector<std::string> pages;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    pages.push_back(bytes.str());
  }
  return pages;
}

CorpusArticle MakeArticle(const std::vector<std::string>& corpus, int index) {
  if (index % 1000 == 999) return ForeignPage(index);
  const std::string& page = corpus[static_cast<std::size_t>(index) % corpus.size()];
  // A second page at another stride: in a corpus of 100, article 5 takes page 5 and a passage of
  // page 38. In a small corpus the two can be the same.
  const std::string& other = corpus[(static_cast<std::size_t>(index) * 7 + 3) % corpus.size()];
  CorpusArticle article;
  article.charset = "UTF-8";
  article.url = "http://docs.example.test/" + std::to_string(index % 97) + "/page-" + std::to_string(index) + ".html";
  std::string markup = Head(page, 30000);
  std::string extra = "<div class=\"related\"><p>Article " + std::to_string(index) + " of the library.</p>";
  if (index == kPhraseArticle) extra += "<p>Some say " + std::string(kUniquePhrase) + " at night.</p>";
  // The product may wrap, being unsigned; it only moves the start of the passage from article to
  // article.
  extra += Passage(other, 6000, static_cast<std::size_t>(index) * 2654435761u) + "</div>";
  const std::size_t body = markup.find("<body");
  const std::size_t bodyEnd = body == std::string::npos ? std::string::npos : markup.find('>', body);
  // Puts the extra text right behind the opening body tag, or at the end when Head cut the page
  // before that tag was complete.
  markup.insert(bodyEnd == std::string::npos ? markup.size() : bodyEnd + 1, extra);
  const std::size_t open = page.find("<title>");
  const std::size_t close = page.find("</title>");
  // Searched in the whole page, not in the shortened markup. The 7 is the length of "<title>":
  // with open at 20 and close at 32 the title is the 5 bytes from 27.
  article.title = open != std::string::npos && close != std::string::npos && close > open
                      ? book::FitName(page.substr(open + 7, close - open - 7))
                      : "Page " + std::to_string(index);
  article.markup = std::move(markup);
  return article;
}

std::int64_t BuildOldBook(const std::string& path, const std::vector<std::string>& corpus, int count) {
  if (!book::BookFile::Open(path, book::OpenMode::kCreateIfMissing)) return -1;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return -1;
  book::RegisterSearchSupport(db);
  // sqlite3_exec stops at the first statement that fails, so BEGIN runs only when the index is
  // gone. Without it the COMMIT below finds no transaction, and the answer is -1.
  sqlite3_exec(db,
               "DROP TABLE search_index; DROP VIEW search_source; DELETE FROM book_meta WHERE key = 'search_index'; BEGIN",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* node = nullptr;
  sqlite3_stmt* page = nullptr;
  // The id also serves as order_key and is added to secondary_key, so both rise with the id.
  sqlite3_prepare_v2(db,
                     "INSERT INTO nodes(id, parent_id, kind, order_key, secondary_key, name, url) "
                     "VALUES (?1, ?2, ?3, ?1, 1766000000 + ?1, ?4, ?5)", -1, &node, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO pages(article_id, url, title, charset, markup) VALUES (?1, ?2, ?3, ?4, ?5)",
                     -1, &page, nullptr);
  // Folders take the ids 1 to 20 and articles follow from 21; the search benchmark works out the
  // id of an expected hit from this.
  constexpr int kFolders = 20;
  for (int folder = 1; folder <= kFolders; ++folder) {
    const std::string name = "Topic " + std::to_string(folder);
    sqlite3_bind_int(node, 1, folder);
    sqlite3_bind_int(node, 2, 0);
    sqlite3_bind_int(node, 3, 0);
    sqlite3_bind_text(node, 4, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(node, 5, "", -1, SQLITE_STATIC);
    sqlite3_step(node);
    sqlite3_reset(node);
  }
  std::int64_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    const CorpusArticle article = MakeArticle(corpus, i);
    const int id = kFolders + 1 + i;
    sqlite3_bind_int(node, 1, id);
    // Deals the articles out in turn: article 0 goes into folder 1, 19 into folder 20, and 20 into
    // folder 1 again.
    sqlite3_bind_int(node, 2, 1 + i % kFolders);
    sqlite3_bind_int(node, 3, 1);
    sqlite3_bind_text(node, 4, article.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(node, 5, article.url.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(node);
    sqlite3_reset(node);
    sqlite3_bind_int(page, 1, id);
    sqlite3_bind_text(page, 2, article.url.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(page, 3, article.title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(page, 4, article.charset.c_str(), -1, SQLITE_TRANSIENT);
    // A blob with its length, since the bytes may be in another code page than UTF-8.
    sqlite3_bind_blob(page, 5, article.markup.data(), static_cast<int>(article.markup.size()), SQLITE_TRANSIENT);
    sqlite3_step(page);
    sqlite3_reset(page);
    bytes += static_cast<std::int64_t>(article.markup.size());
  }
  // sqlite3_close refuses to close a connection that still has statements, so both are finalized
  // first.
  sqlite3_finalize(node);
  sqlite3_finalize(page);
  const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return committed ? bytes : -1;
}

}  // namespace bench_search
