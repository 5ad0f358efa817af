// The real Fetchling.exe with the real ArticleSaver and the real book, on loads that fail and on
// responses that are not pages: a load that fails ends at once with nothing stored and says why
// (Result and ErrorText of the request file); a page the server sent with an error status is
// stored as sent, with its status; an image, a PDF or an attachment is stored as that file with a
// page that shows or links it.
#include "fetchling_fixture.h"

#include "outside/quillbox_api/article_extractor.h"
#include "outside/quillbox_api/book_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

const QByteArray kPng = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
const QByteArray kPdf = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
const QByteArray kReport = "<html><body>quarterly report</body></html>";

// A port of this machine where nothing listens.
quint16 ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

class FailedLoadTest : public FetchlingTest {
 protected:
  void SetUp() override {
    FetchlingTest::SetUp();
    const QString bin = QString(QBX_PROGRAM_DIR) + "/";
    ASSERT_EQ(QProcess::execute(bin + "quillbox-register", {bin + "QuillboxSaver.DLL"}), 0);
    // Each case starts without a default book: what it finds there is its own.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(DefaultBook() + suffix);
    server_->Serve("/page", "<html><head><title>A page</title></head><body>page text</body></html>");
    server_->Respond("/missing", "404 Not Found", "Content-Type: text/html\r\n",
                     "<html><head><title>No such page</title></head><body>the server's own "
                     "not-found text</body></html>");
    server_->Respond("/broken", "500 Internal Server Error", "Content-Type: text/html\r\n",
                     "<html><head><title>Trouble</title></head><body>the server's own "
                     "trouble text</body></html>");
    server_->Respond("/broken-empty", "500 Internal Server Error", "Content-Type: text/html\r\n", "");
    server_->Respond("/loop", "302 Found", "Location: /loop\r\n", "");
    server_->Serve("/stops", "<html><head><title>Stopped</title></head><body>kept text"
                             "<script>window.stop();</script><img src='/never.png'></body></html>");
    server_->NeverAnswer("/never.png");
    server_->Serve("/picture", kPng, "image/png");
    server_->Serve("/paper", kPdf, "application/pdf");
    server_->Respond("/report", "200 OK",
                     "Content-Type: text/html\r\nContent-Disposition: attachment; "
                     "filename=\"report.html\"\r\n",
                     kReport);
  }

  // Where the saver puts a page without a book.
  static std::string DefaultBook() {
    QProcess bookctl;
    bookctl.start(QString(QBX_PROGRAM_DIR) + "/bookctl", {"default"});
    EXPECT_TRUE(bookctl.waitForFinished(30000));
    return QString::fromUtf8(bookctl.readAllStandardOutput()).section('\t', 0, 0).toStdString();
  }

  // Every article of the default book.
  std::vector<book::ArticleContent> Articles() {
    std::vector<book::ArticleContent> articles;
    auto file = book::BookFile::Open(DefaultBook(), book::OpenMode::kExistingOnly);
    if (!file) return articles;
    for (const book::Node& node : file->Subtree(0).value_or(std::vector<book::Node>{})) {
      if (node.kind != 1) continue;
      if (auto article = file->LoadArticle(node.id)) articles.push_back(std::move(*article));
    }
    return articles;
  }

  struct Run {
    std::string result;     // Result of the request file: "saved" or "failed"
    std::string errorText;  // ErrorText: the cause of a failure
    qint64 milliseconds = 0;
  };
  Run Fetch(const std::string& address) {
    WriteRequest({address, "", "", "", "Default", "0"});
    QElapsedTimer clock;
    clock.start();
    QProcess& fetchling = Start();
    EXPECT_TRUE(WaitForExit(fetchling, 100000)) << address;
    EXPECT_EQ(RequestValue("Finished"), "1");
    return {RequestValue("Result"), RequestValue("ErrorText"), clock.elapsed()};
  }
};

struct FailureCase {
  const char* name;
  std::string address;  // "<server>" stands for the local server's address, "<closed>" for a closed port
  const char* cause;    // a piece of what Fetchling says
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadsThatFail : public FailedLoadTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(LoadsThatFail, EndAtOnceWithNothingStoredAndSayWhy) {
  std::string address = GetParam().address;
  if (auto at = address.find("<server>"); at != std::string::npos)
    address.replace(at, 8, server_->Url("").toStdString());
  if (auto at = address.find("<closed>"); at != std::string::npos)
    address.replace(at, 8, std::to_string(ClosedPort()));
  const Run run = Fetch(address);
  EXPECT_EQ(run.result, "failed");
  EXPECT_NE(run.errorText.find(GetParam().cause), std::string::npos) << run.errorText;
  EXPECT_LT(run.milliseconds, 60000) << "it waited for the time-out";
  EXPECT_TRUE(Articles().empty()) << "something was stored";
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LoadsThatFail,
    testing::Values(
        FailureCase{"not_an_address", "not an address", "not an address"},
        FailureCase{"blank_in_the_host", "http://local host/page", "not an address"},
        FailureCase{"ftp", "ftp://127.0.0.1/file.txt", "does not load ftp: addresses"},
        FailureCase{"mailto", "mailto:someone@localhost", "does not load mailto: addresses"},
        FailureCase{"about", "about:config", "does not load about: addresses"},
        FailureCase{"javascript", "javascript:alert(1)", "does not load javascript: addresses"},
        FailureCase{"refused_port", "http://127.0.0.1:<closed>/page", "ERR_CONNECTION_REFUSED"},
        FailureCase{"unresolvable_host", "http://nowhere.invalid/page", "ERR_NAME_NOT_RESOLVED"},
        FailureCase{"redirect_loop", "<server>/loop", "ERR_TOO_MANY_REDIRECTS"},
        FailureCase{"error_status_without_a_page", "<server>/broken-empty", "HTTP 500 without a page"},
        FailureCase{"missing_file", "file:///nonexistent/quillbox/page.html", "ERR_FILE_NOT_FOUND"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

struct StoredCase {
  const char* name;
  const char* path;
  int status;
  const char* title;
  const char* markupPiece;    // in the stored page
  const char* resourceType;   // the file stored with it, "" for none
  QByteArray resourceBytes;
  const char* extractedPiece; // in the page extracted for offline reading: the local reference
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class ResponsesThatAreStored : public FailedLoadTest,
                               public testing::WithParamInterface<StoredCase> {};

TEST_P(ResponsesThatAreStored, AsSentOrAsTheirFile) {
  const StoredCase& c = GetParam();
  const std::string address = server_->Url(c.path).toStdString();
  const Run run = Fetch(address);
  EXPECT_EQ(run.result, "saved") << run.errorText;
  const auto articles = Articles();
  ASSERT_EQ(articles.size(), 1u);
  const book::ArticleContent& article = articles.front();
  EXPECT_EQ(article.httpStatus, c.status);
  EXPECT_EQ(article.title, c.title);
  EXPECT_EQ(article.url, address);
  EXPECT_NE(article.markup.find(c.markupPiece), std::string::npos) << article.markup;
  if (*c.resourceType) {
    ASSERT_EQ(article.resources.size(), 1u);
    EXPECT_EQ(article.resources[0].url, address);
    EXPECT_EQ(article.resources[0].mimeType, c.resourceType);
    EXPECT_EQ(article.resources[0].bytes, c.resourceBytes.toStdString());
  }

  // Offline, the page refers to its own copy of the file.
  const fs::path folder = fs::path(testing::TempDir()) / ("extracted_" + std::string(c.name));
  fs::remove_all(folder);
  fs::create_directories(folder);
  ASSERT_TRUE(book::WriteArticleFiles(article, (folder / "article.html").string()));
  std::ifstream in(folder / "article.html");
  std::stringstream page;
  page << in.rdbuf();
  EXPECT_NE(page.str().find(c.extractedPiece), std::string::npos) << page.str();
  if (*c.resourceType) {
    ASSERT_TRUE(fs::exists(folder / "article_files"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder / "article_files")) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::stringstream bytes;
      bytes << file.rdbuf();
      EXPECT_EQ(bytes.str(), c.resourceBytes.toStdString());
      ++files;
    }
    EXPECT_EQ(files, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Responses, ResponsesThatAreStored,
    testing::Values(
        StoredCase{"a_page", "/page", 200, "A page", "page text", "", {}, "page text"},
        StoredCase{"not_found_page_of_the_server", "/missing", 404, "No such page",
                   "the server's own not-found text", "", {}, "not-found text"},
        StoredCase{"error_page_of_the_server", "/broken", 500, "Trouble",
                   "the server's own trouble text", "", {}, "trouble text"},
        StoredCase{"page_that_stops_its_own_load", "/stops", 200, "Stopped", "kept text", "", {},
                   "kept text"},
        StoredCase{"image", "/picture", 200, "picture (1\xc3\x97" "1)", "<img src=\"", "image/png",
                   kPng, "<img src=\"article_files/"},
        StoredCase{"pdf", "/paper", 0, "paper", "<a href=\"", "application/pdf", kPdf,
                   "<a href=\"article_files/"},
        StoredCase{"attachment", "/report", 0, "report.html", ">report.html</a>", "text/html",
                   kReport, "<a href=\"article_files/"}),
    [](const testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

// A page of 60 MB (the renderer ran out of memory laying such pages out) is stored whole; the
// largest pages are measured by bench/huge_page.
TEST_F(FailedLoadTest, ALargePageIsStoredWhole) {
  QByteArray page = "<!DOCTYPE html><html><head><title>Large</title></head><body>";
  const QByteArray paragraph =
      "<p>Lorem ipsum dolor sit amet, <a href=\"#top\">consectetur</a> adipiscing elit, sed do "
      "<em>eiusmod tempor</em> incididunt ut labore et dolore magna aliqua.</p>\n";
  page.reserve(61 * 1024 * 1024);
  while (page.size() < 60 * 1024 * 1024) page += paragraph;
  page += "<p id=\"last\">the last paragraph</p></body></html>";
  server_->Serve("/large", page);
  const Run run = Fetch(server_->Url("/large").toStdString());
  EXPECT_EQ(run.result, "saved") << run.errorText;
  const auto articles = Articles();
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_GE(articles[0].markup.size(), static_cast<std::size_t>(page.size()) - 200);
  EXPECT_NE(articles[0].markup.rfind("the last paragraph"), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
