#include "tests/outside/quillbox_app/offline_chromium.h"

#include "platform/profile/profile.h"
#include "shared_capture/settings/settings.h"
#include "tests/outside/quillbox_app/saver_test_support.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <utility>
#include <vector>

namespace qbx::saver::test {
namespace {

const QString kProgramFolder = QString(QBX_PROGRAM_DIR) + "/";

std::optional<QByteArray> RunChromium(QStringList arguments, const QString& profileFolder) {
  arguments.prepend("--user-data-dir=" + profileFolder);
  arguments.prepend("--no-first-run");
  arguments.prepend("--disable-gpu");
  arguments.prepend("--headless");
  if (::geteuid() == 0) arguments.prepend("--no-sandbox");  // its sandbox refuses to run as root
  QProcess chromium;
  chromium.start("chromium", arguments);
  if (!chromium.waitForStarted(10000) || !RunToEnd(chromium, 60000) ||
      chromium.exitStatus() != QProcess::NormalExit || chromium.exitCode() != 0) {
    return std::nullopt;
  }
  return chromium.readAllStandardOutput();
}

}  // namespace

bool RunToEnd(QProcess& process, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (process.state() == QProcess::NotRunning) return true;
  process.kill();
  process.waitForFinished(5000);
  return false;
}

std::optional<QString> DomByChromium(const QString& url, const QString& profileFolder, QSize size,
                                     int settleMs) {
  const auto output = RunChromium(
      {QString("--virtual-time-budget=%1").arg(settleMs),
       QString("--window-size=%1,%2").arg(size.width()).arg(size.height()), "--dump-dom", url},
      profileFolder);
  if (!output) return std::nullopt;
  return QString::fromUtf8(*output);
}

std::optional<QImage> ScreenshotByChromium(const QString& url, const QString& profileFolder,
                                           const QString& pngPath, QSize size, int settleMs) {
  QFile::remove(pngPath);
  const auto output = RunChromium(
      {"--hide-scrollbars", "--run-all-compositor-stages-before-draw",
       QString("--virtual-time-budget=%1").arg(settleMs),
       QString("--window-size=%1,%2").arg(size.width()).arg(size.height()),
       "--screenshot=" + pngPath, url},
      profileFolder);
  if (!output) return std::nullopt;
  QImage image(pngPath);
  if (image.isNull()) return std::nullopt;
  return image.convertToFormat(QImage::Format_RGB32);
}

qint64 DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return qint64(std::max(a.width(), b.width())) * std::max(a.height(), b.height());
  const QImage left = a.convertToFormat(QImage::Format_RGB32);
  const QImage right = b.convertToFormat(QImage::Format_RGB32);
  qint64 differing = 0;
  for (int y = 0; y < left.height(); ++y) {
    const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
    for (int x = 0; x < left.width(); ++x) differing += l[x] != r[x];
  }
  return differing;
}

std::int32_t FetchIntoBook(const std::string& url, const std::string& book, std::int32_t folderId,
                           const QString& logPath) {
  const std::size_t before = Articles(book).size();
  const std::string request = DataFolder() + "ForSaving.ini";
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"DownloadURL", url}, {"Title", ""}, {"BookFileName", book}, {"SourceURL", ""},
           {"Finished", "0"}, {"ProfileName", "Default"}, {"FolderID", std::to_string(folderId)}})
    if (!WritePrivateProfileString("Common", key.c_str(), value.c_str(), request.c_str())) return 0;
  QProcess fetchling;
  fetchling.setStandardOutputFile(logPath, QIODevice::Append);
  fetchling.setStandardErrorFile(logPath, QIODevice::Append);
  fetchling.start(kProgramFolder + "Fetchling.exe", {});
  if (!fetchling.waitForStarted(10000) || !RunToEnd(fetchling, 90000)) return 0;
  const auto articles = Articles(book);
  return articles.size() == before + 1 ? articles.back().id : 0;
}

bool ExtractArticle(const std::string& book, std::int32_t article, const QString& htmlPath) {
  QProcess bookctl;
  bookctl.start(kProgramFolder + "bookctl",
                {"extract", QString::fromStdString(book), QString::number(article), htmlPath});
  return bookctl.waitForFinished(30000) && bookctl.exitStatus() == QProcess::NormalExit &&
         bookctl.exitCode() == 0;
}

}  // namespace qbx::saver::test
