// The road the end-to-end tests of stored pages take: a page fetched by the real Fetchling.exe
// into a real book, and read back (the original and its stored copy) by headless Chromium.
#pragma once

#include <QImage>
#include <QProcess>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace qbx::saver::test {

// Runs the event loop (the test's server answers from this thread) while a process works; kills
// it after `limitMs`. Answers whether it ended on its own.
bool RunToEnd(QProcess& process, int limitMs);

// The document as headless Chromium builds it from `url` in a window of `size`, once the page's
// timers have had `settleMs` of its virtual time (--dump-dom writes it in UTF-8).
std::optional<QString> DomByChromium(const QString& url, const QString& profileFolder,
                                     QSize size = {1280, 800}, int settleMs = 3000);

// What headless Chromium shows of `url` in a window of `size`, once the page's timers have had
// `settleMs` of its virtual time; the picture is written to `pngPath` too, for a person to look at.
std::optional<QImage> ScreenshotByChromium(const QString& url, const QString& profileFolder,
                                           const QString& pngPath, QSize size = {1280, 800},
                                           int settleMs = 3000);

// How many pixels differ between two pictures (all of them when their sizes differ).
qint64 DifferingPixels(const QImage& a, const QImage& b);

// Fetches `url` into folder `folderId` of `book` with Fetchling and the real saver (registered by
// the caller), Fetchling's output appended to `logPath`. Answers the new article's ID, 0 unless
// exactly one article was added.
std::int32_t FetchIntoBook(const std::string& url, const std::string& book, std::int32_t folderId,
                           const QString& logPath);

// Extracts an article of `book` with the book library (bookctl extract) as `htmlPath`.
bool ExtractArticle(const std::string& book, std::int32_t article, const QString& htmlPath);

}  // namespace qbx::saver::test
