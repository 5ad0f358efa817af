/*
 * Converts message box records to lines of compact JSON and back. Compact JSON escapes line breaks
 * inside strings, so a text of several lines still takes one line of the file and the reader can
 * work line by line.
 */
#include "platform/ui/message_box_log.h"

#include "platform/files/file_io.h"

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
  return qbx::files::AppendLocked(logPath, line.toStdString());
}

std::vector<MessageBoxRecord> ReadMessageBoxLog(const std::string& logPath) {
  std::vector<MessageBoxRecord> records;
  QFile file(QString::fromStdString(logPath));
  // A log that cannot be opened, for example because no box has been recorded yet, reads as an
  // empty list.
  if (!file.open(QIODevice::ReadOnly)) return records;
  while (!file.atEnd()) {
    const QJsonDocument document = QJsonDocument::fromJson(file.readLine());
    if (!document.isObject()) continue;
    const QJsonObject o = document.object();
    MessageBoxRecord record;
    // A missing key gives an empty string or 0, so even a bare {} counts as a record.
    record.caption = o.value("caption").toString().toStdString();
    record.text = o.value("text").toString().toStdString();
    record.type = static_cast<UINT>(o.value("type").toInteger());
    record.answer = o.value("answer").toInt();
    records.push_back(std::move(record));
  }
  return records;
}
