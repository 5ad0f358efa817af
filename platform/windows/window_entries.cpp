/*
 * Keeps the record of windows on disk as one small JSON file for each handle, and tells whether
 * the process named in a record still lives. A missing, malformed or incomplete file counts as no
 * entry, so readers need no lock against writers, who replace a file as a whole. Handles come from
 * a counter file that is read and advanced under a lock.
 */
#include "platform/windows/window_entries.h"

#include "platform/windows/locked_file.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>

#include <QByteArray>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

namespace qbx::station {
namespace {

constexpr std::uintptr_t kFirstHandle = 0x10000;  // above HWND_BROADCAST and other small values
constexpr std::uintptr_t kLastHandle = 0x7FFFFFF0;

std::string EntryPath(const std::string& folder, std::uintptr_t handle) {
  return folder + std::to_string(handle) + ".window";
}

std::optional<WindowEntry> ParseEntry(const QByteArray& bytes) {
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isObject()) return std::nullopt;
  const QJsonObject o = document.object();
  WindowEntry entry;
  // Handle and start time are stored as strings, since a JSON number may lose digits of a 64-bit
  // value. Missing or unreadable text gives 0, which for the handle fails the check below.
  entry.handle = static_cast<std::uintptr_t>(o.value("handle").toString().toULongLong());
  entry.pid = static_cast<pid_t>(o.value("pid").toInteger());
  entry.processStart = o.value("start").toString().toULongLong();
  entry.text = o.value("text").toString().toStdString();
  entry.className = o.value("class").toString().toStdString();
  entry.socketAddress = o.value("socket").toString().toStdString();
  if (entry.handle == 0 || entry.pid <= 0 || entry.socketAddress.empty()) return std::nullopt;
  return entry;
}

}  // namespace

std::uintptr_t AllocateHandle(const std::string& folder) {
  LockedFile counter(folder + "next-handle");
  if (!counter.IsLocked()) return 0;
  std::uintptr_t next = 0;
  std::istringstream(counter.ReadAll()) >> next;
  // An empty counter file leaves next at 0, so 65536 is handed out and 65537 stored. A count past
  // kLastHandle starts again at kFirstHandle.
  if (next < kFirstHandle || next > kLastHandle) next = kFirstHandle;
  // If the successor cannot be stored the handle is withheld, as the next caller would be given
  // the same one.
  if (!counter.Replace(std::to_string(next + 1) + "\n")) return 0;
  return next;
}

bool WriteEntry(const std::string& folder, const WindowEntry& entry) {
  QJsonObject o;
  o.insert("handle", QString::number(entry.handle));
  o.insert("pid", static_cast<qint64>(entry.pid));
  o.insert("start", QString::number(entry.processStart));
  o.insert("text", QString::fromStdString(entry.text));
  o.insert("class", QString::fromStdString(entry.className));
  o.insert("socket", QString::fromStdString(entry.socketAddress));
  QSaveFile file(QString::fromStdString(EntryPath(folder, entry.handle)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
  // The data goes to a temporary file that commit renames into place; commit also fails when an
  // earlier write did, so write needs no check of its own.
  return file.commit();
}

void RemoveEntry(const std::string& folder, std::uintptr_t handle) {
  ::unlink(EntryPath(folder, handle).c_str());
}

std::optional<WindowEntry> ReadEntry(const std::string& folder, std::uintptr_t handle) {
  QFile file(QString::fromStdString(EntryPath(folder, handle)));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  auto entry = ParseEntry(file.readAll());
  if (entry && entry->handle != handle) return std::nullopt;
  return entry;
}

// Entries of dead owners are returned too; callers check for them.
std::vector<WindowEntry> ReadAllEntries(const std::string& folder) {
  std::vector<WindowEntry> entries;
  const QDir dir(QString::fromStdString(folder));
  for (const QString& name : dir.entryList({"*.window"}, QDir::Files)) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;  // removed meanwhile
    if (auto entry = ParseEntry(file.readAll())) entries.push_back(*entry);
  }
  return entries;
}

std::uint64_t ProcessStartTime(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // The command name in parentheses may hold blanks; the fields after it are plain numbers.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  // Skips the parenthesis and the blank after it: for "42 (a b) S 1" the first field read is "S".
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // Field 3 (state) is the first after the name; the start time is field 22.
  for (int index = 3; index <= 22; ++index) {
    if (!(fields >> field)) return 0;
  }
  return std::stoull(field);
}

bool OwnerAlive(const WindowEntry& entry) {
  // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but may
  // not be signalled.
  if (::kill(entry.pid, 0) != 0 && errno != EPERM) return false;
  // An entry that says 500 while /proc now says 900 for the same pid belongs to an earlier
  // process.
  return ProcessStartTime(entry.pid) == entry.processStart;
}

}  // namespace qbx::station
