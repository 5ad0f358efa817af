/*
 * Checks how a page's document reaches a caller from a window, both from a child process and from
 * the test's own thread. For the first kind, a helper starts a child in a chosen mode, finds its
 * window by title and closes it at the end; the test then asks DocumentFromWindow for a document
 * and reads it through reference-counted interfaces that it releases itself. Answers travel
 * through files in one exchange folder shared by the tests, so those that count files there depend
 * on earlier answers having been taken or cleared. The last tests work on that exchange directly,
 * without a window.
 */
#include "shared_capture/document_access/document_access.h"
#include "shared_capture/document_access/document_answer.h"
#include "shared_capture/document_access/snapshot_exchange.h"

#include "platform/html/document_snapshot.h"
#include "platform/html/page_content.h"
#include "platform/windows/window_station.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <utime.h>

namespace {

// Takes over the string and frees it after converting it, so a test can hand the same variable to
// the next getter but must not free or read the old value again.
std::string Text(BSTR value) {
  std::string text = Utf8FromBstr(value);
  SysFreeString(value);
  return text;
}

int SnapshotsWaiting() {
  return static_cast<int>(QDir(QString::fromStdString(SnapshotExchangeFolder()))
                              .entryList({"*.snapshot"}, QDir::Files)
                              .size());
}

// A content window in a process of its own, answering as `mode` says.
class ContentWindowProcess final {
 public:
  // The text goes to the child and is also the title searched for, so it has to differ between
  // windows that could be open at the same time.
  ContentWindowProcess(const char* mode, const std::string& text)
      : hangs_(std::string(mode) == "hang") {
    process_.start(QBX_CONTENT_WINDOW_DOUBLE, {mode, QString::fromStdString(text)});
    EXPECT_TRUE(process_.waitForStarted(30000));
    // Polled with a generous limit: a loaded machine can take seconds to start a Qt process.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (window_ == nullptr && std::chrono::steady_clock::now() < limit) {
      window_ = FindWindow(kContentWindowClass, text.c_str());
      if (window_ == nullptr) QThread::msleep(10);
    }
    // A constructor cannot use the fatal ASSERT forms, so a missing window is recorded as a
    // failure and the test goes on with a null handle.
    EXPECT_NE(window_, nullptr) << "the content window did not appear";
  }
  ~ContentWindowProcess() {
    if (hangs_) process_.kill();  // still asleep in its handler: nothing to wait for
    if (window_ != nullptr) PostMessage(window_, WM_CLOSE, 0, 0);
    // Closing is only requested by the posted message, so the child gets five seconds to end by
    // itself before it is killed. The last wait lets a killed child be collected; for one that has
    // already ended it returns at once.
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished(1000);
  }
  HWND Window() const { return window_; }

 private:
  const bool hangs_;
  QProcess process_;
  HWND window_ = nullptr;
};

class DocumentFromWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // QCoreApplication keeps a reference to argc and the argv pointer for as long as it lives, so
    // these are static. The application is created once, only if none exists, and is left alive
    // for the tests that follow.
    static int argc = 1;
    static char name[] = "document_access_tests";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
  }
};

TEST_F(DocumentFromWindowTest, AnotherProcessesContentWindowGivesItsPage) {
  ContentWindowProcess owner("answer", "page one");
  IHTMLDocument2* document = nullptr;
  ASSERT_EQ(DocumentFromWindow(owner.Window(), &document), TRUE);
  ASSERT_NE(document, nullptr);
  BSTR value = nullptr;
  ASSERT_EQ(document->get_URL(&value), S_OK);
  EXPECT_EQ(Text(value), "http://127.0.0.1:8000/dir/page.html");
  ASSERT_EQ(document->get_title(&value), S_OK);
  // The last three bytes are one character, U+4E2D, in UTF-8, which shows that text outside ASCII
  // survives the way between the processes.
  EXPECT_EQ(Text(value), "Sample \xE4\xB8\xAD");
  IHTMLFramesCollection2* frames = nullptr;
  ASSERT_EQ(document->get_frames(&frames), S_OK);
  LONG count = 0;
  EXPECT_EQ(frames->get_length(&count), S_OK);
  EXPECT_EQ(count, 1);
  frames->Release();
  document->Release();
  // The answer was taken; nothing of it stays behind.
  EXPECT_EQ(SnapshotsWaiting(), 0);
}

TEST_F(DocumentFromWindowTest, WindowThatAnswersTooLateGivesNothingWithinTheLimit) {
  ContentWindowProcess owner("hang", "slow page");
  // Starts as a non-null value so that the later null check proves the failing call reset it.
  IHTMLDocument2* document = reinterpret_cast<IHTMLDocument2*>(0x1);
  // The clock starts after the constructor has found the window, so the child's start-up time does
  // not count towards the limit.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DocumentFromWindow(owner.Window(), &document), FALSE);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(document, nullptr);
  // Given up at the limit, not when the owner finally answers eight seconds later (the margin
  // leaves room for a loaded machine).
  EXPECT_GE(waited, std::chrono::milliseconds(kDocumentRequestTimeoutMs - 50));
  EXPECT_LT(waited, std::chrono::milliseconds(7000));
}

TEST_F(DocumentFromWindowTest, WindowThatDoesNotKnowTheRequestGivesNothing) {
  ContentWindowProcess owner("deaf", "deaf page");
  IHTMLDocument2* document = nullptr;
  EXPECT_EQ(DocumentFromWindow(owner.Window(), &document), FALSE);
  EXPECT_EQ(document, nullptr);
}

TEST_F(DocumentFromWindowTest, NoWindowAndGoneWindowGiveNothing) {
  IHTMLDocument2* document = reinterpret_cast<IHTMLDocument2*>(0x1);
  EXPECT_EQ(DocumentFromWindow(nullptr, &document), FALSE);
  EXPECT_EQ(document, nullptr);
  // A handle number meant to belong to no window. The pointer is already null from the call
  // before, so only the return value tells anything here.
  EXPECT_EQ(DocumentFromWindow(HandleFromNumber(0x7FFFFF00), &document), FALSE);
  EXPECT_EQ(DocumentFromWindow(nullptr, nullptr), FALSE);
}

TEST_F(DocumentFromWindowTest, ContentWindowOfThisThreadAnswersDirectly) {
  DocumentSnapshot snapshot;
  snapshot.url = "http://local/";
  // The window belongs to the calling thread and the test runs no event loop, so the answer has to
  // be produced inside the call itself.
  DocumentWindow window("local page", [snapshot] { return std::optional(snapshot); });
  IHTMLDocument2* document = nullptr;
  ASSERT_EQ(DocumentFromWindow(window.Handle(), &document), TRUE);
  BSTR value = nullptr;
  ASSERT_EQ(document->get_URL(&value), S_OK);
  EXPECT_EQ(Text(value), "http://local/");
  document->Release();

  // An empty optional means the window has no page to give, and the caller sees the same FALSE as
  // for a window that does not answer.
  DocumentWindow empty("no page", [] { return std::optional<DocumentSnapshot>(); });
  EXPECT_EQ(DocumentFromWindow(empty.Handle(), &document), FALSE);
}

// The whole content a document of another process promised: markup and resources as asked for
// through IPageContent, after the request itself has long returned.
struct PageContentOf {
  // Both results stay E_FAIL until a call overwrites them, so a document that does not offer
  // IPageContent reads as a failure.
  HRESULT markupResult = E_FAIL;
  HRESULT resourcesResult = E_FAIL;
  std::string markup;
  std::vector<PageResource> resources;
};

// Releases only the interface it asked for; the document stays the caller's. Resources are
// requested before the markup, so in the test of a page that moved on, the markup call follows one
// that has already failed and must fail too.
PageContentOf ReadPageContent(IHTMLDocument2* document) {
  PageContentOf read;
  IPageContent* content = nullptr;
  if (FAILED(document->QueryInterface(IID_IPageContent, reinterpret_cast<void**>(&content)))) {
    return read;
  }
  read.resourcesResult = content->GetResources(&read.resources);
  read.markupResult = content->GetDocumentMarkup(&read.markup);
  content->Release();
  return read;
}

TEST_F(DocumentFromWindowTest, PromisedContentComesWithItsResourcesWhenAskedFor) {
  ContentWindowProcess owner("promise", "promising page");
  IHTMLDocument2* document = nullptr;
  ASSERT_EQ(DocumentFromWindow(owner.Window(), &document), TRUE);
  // The object model answers at once, from the quick snapshot.
  BSTR value = nullptr;
  ASSERT_EQ(document->get_URL(&value), S_OK);
  EXPECT_EQ(Text(value), "http://127.0.0.1:8000/dir/page.html");
  const PageContentOf read = ReadPageContent(document);
  EXPECT_EQ(read.resourcesResult, S_OK);
  EXPECT_EQ(read.markupResult, S_OK);
  EXPECT_EQ(read.markup, "<html><body><p>Captured</p><img src=a.png></body></html>");
  ASSERT_EQ(read.resources.size(), 1u);
  EXPECT_EQ(read.resources[0].url, "http://127.0.0.1:8000/dir/a.png");
  EXPECT_EQ(read.resources[0].bytes, "\x89PNG");
  document->Release();
  // Counts files of any name, not just *.snapshot, so leftovers of the later content request would
  // show up as well.
  EXPECT_EQ(QDir(QString::fromStdString(SnapshotExchangeFolder())).entryList(QDir::Files).size(), 0);
}

TEST_F(DocumentFromWindowTest, PromisedContentOfAPageThatMovedOnOrOfAGoneWindowFails) {
  {
    ContentWindowProcess owner("moved", "moving page");
    IHTMLDocument2* document = nullptr;
    ASSERT_EQ(DocumentFromWindow(owner.Window(), &document), TRUE);
    const PageContentOf read = ReadPageContent(document);
    // Never another page's resources under this page's address, and never this page passed off
    // as whole without them.
    EXPECT_EQ(read.resourcesResult, E_FAIL);
    EXPECT_EQ(read.markupResult, E_FAIL);
    EXPECT_TRUE(read.resources.empty());
    document->Release();
  }
  // Declared outside the block so that the document outlives the process that supplied it.
  IHTMLDocument2* document = nullptr;
  {
    ContentWindowProcess owner("promise", "closing page");
    ASSERT_EQ(DocumentFromWindow(owner.Window(), &document), TRUE);
  }  // the owner ends before the content is asked for
  const auto start = std::chrono::steady_clock::now();
  const PageContentOf read = ReadPageContent(document);
  EXPECT_EQ(read.resourcesResult, E_FAIL);
  // Half the content limit is the bound: a window that is gone has to be noticed, not waited for
  // until the time runs out.
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(kDocumentContentTimeoutMs / 2));
  document->Release();
}

TEST_F(DocumentFromWindowTest, PromisedContentOfAWindowOfThisThreadComesToo) {
  DocumentSnapshot quick;
  quick.url = "http://local/page";
  quick.markup = "<html><body>quick</body></html>";
  // The copy keeps the same address, while the different markup shows which of the two snapshots
  // was delivered.
  DocumentSnapshot whole = quick;
  whole.markup = "<html><body>whole</body></html>";
  whole.resources.push_back({"http://local/i.png", "image/png", "png"});
  DocumentWindow window(
      "local promise", [quick] { return std::optional(quick); }, nullptr,
      [whole] { return std::optional(whole); });
  IHTMLDocument2* document = nullptr;
  ASSERT_EQ(DocumentFromWindow(window.Handle(), &document), TRUE);
  const PageContentOf read = ReadPageContent(document);
  EXPECT_EQ(read.markup, "<html><body>whole</body></html>");
  ASSERT_EQ(read.resources.size(), 1u);
  EXPECT_EQ(read.resources[0].bytes, "png");
  document->Release();
}

TEST(ObjectFromLresult, AnAnswerIsTakenOnceAndOnlyAsADocument) {
  DocumentSnapshot snapshot;
  snapshot.url = "http://h/";
  const LRESULT answer = LresultFromDocument(snapshot);
  ASSERT_NE(answer, 0);
  void* object = reinterpret_cast<void*>(0x1);
  // A refused interface clears the pointer but does not use up the answer: the next call with the
  // same value still succeeds.
  EXPECT_EQ(ObjectFromLresult(answer, IID_IPageContent, 0, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(ObjectFromLresult(answer, IID_IDispatch, 0, &object), S_OK);
  static_cast<IUnknown*>(object)->Release();
  // The successful call above consumed the answer, so the same value now fails; zero and negative
  // values fail as well.
  EXPECT_EQ(ObjectFromLresult(answer, IID_IHTMLDocument2, 0, &object), E_FAIL);
  EXPECT_EQ(ObjectFromLresult(0, IID_IHTMLDocument2, 0, &object), E_FAIL);
  EXPECT_EQ(ObjectFromLresult(-5, IID_IHTMLDocument2, 0, &object), E_FAIL);
  // The missing out pointer is reported as E_INVALIDARG even though this answer is already gone,
  // so that check takes precedence.
  EXPECT_EQ(ObjectFromLresult(answer, IID_IHTMLDocument2, 0, nullptr), E_INVALIDARG);
}

TEST(LresultFromDocument, AnswersNobodyTookAreClearedAwayLater) {
  // With a limit of -1 even a file written just now has to count as stale, which gives the count
  // of one below a clean start.
  RemoveStaleSnapshots(-1);  // what earlier tests' late answers left
  const LRESULT forgotten = LresultFromDocument(DocumentSnapshot{});
  ASSERT_NE(forgotten, 0);
  ASSERT_EQ(SnapshotsWaiting(), 1);
  // Make it look left behind ten minutes ago.
  const QStringList files = QDir(QString::fromStdString(SnapshotExchangeFolder()))
                                .entryList({"*.snapshot"}, QDir::Files);
  // The file name is appended without a separator, so the folder string has to end with one.
  const std::string old = SnapshotExchangeFolder() + files.front().toStdString();
  utimbuf times{time(nullptr) - 600, time(nullptr) - 600};
  ASSERT_EQ(utime(old.c_str(), &times), 0);

  // Storing a new answer also sweeps out old ones: the count stays at one because the aged file
  // goes and this one arrives.
  const LRESULT fresh = LresultFromDocument(DocumentSnapshot{});
  EXPECT_EQ(SnapshotsWaiting(), 1);
  void* object = nullptr;
  EXPECT_EQ(ObjectFromLresult(forgotten, IID_IUnknown, 0, &object), E_FAIL);
  ASSERT_EQ(ObjectFromLresult(fresh, IID_IUnknown, 0, &object), S_OK);
  static_cast<IUnknown*>(object)->Release();
}

TEST(SnapshotExchangeFolder, IsPrivateToTheUser) {
  const std::string folder = SnapshotExchangeFolder();
  ASSERT_FALSE(folder.empty());
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  // The mask 077 covers all rights of group and others: 0700 leaves 0, while the 0755 set below
  // leaves 055.
  EXPECT_EQ(info.st_mode & 077, 0u);
  // A folder others may enter is refused rather than used.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  // The same folder was accepted a moment ago, so its rights are checked again on a later call
  // rather than remembered.
  EXPECT_EQ(SnapshotExchangeFolder(), "");
  EXPECT_EQ(LresultFromDocument(DocumentSnapshot{}), 0);
  // Puts the rights back; otherwise later requests that exchange snapshots would be refused.
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
}

}  // namespace
