#include "platform/ui/message_box_log.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

bool AppendMessageBoxRecord(const std::string& logPath, const MessageBoxRecord& record) {
  QJsonObject o;
  o.insert("caption", QString::fromStdString(record.caption));
  o.insert("text", QString::fromStdString(record.text));
  o.insert("type", static_cast<qint64>(record.type));
  o.insert("answer", record.answer);
  const QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + "\n";
  const int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::flock(fd, LOCK_EX);
  qsizetype done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.constData() + done, static_cast<size_t>(line.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  ::close(fd);
  return done == line.size();
}

std::vector<MessageBoxRecord> ReadMessageBoxLog(const std::string& logPath) {
  std::vector<MessageBoxRecord> records;
  QFile file(QString::fromStdString(logPath));
  if (!file.open(QIODevice::ReadOnly)) return records;
  while (!file.atEnd()) {
    const QJsonDocument document = QJsonDocument::fromJson(file.readLine());
    if (!document.isObject()) continue;
    const QJsonObject o = document.object();
    MessageBoxRecord record;
    record.caption = o.value("caption").toString().toStdString();
    record.text = o.value("text").toString().toStdString();
    record.type = static_cast<UINT>(o.value("type").toInteger());
    record.answer = o.value("answer").toInt();
    records.push_back(std::move(record));
  }
  return records;
}
