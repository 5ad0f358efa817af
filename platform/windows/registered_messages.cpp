// Registered message numbers live in a table file of the station folder ("messages": one
// "number<TAB>name" line each), extended under lock, so every process of the user gets the same
// number for a name and two names never share one.
#include "platform/windows/window_station.h"

#include "platform/windows/locked_file.h"
#include "platform/windows/station_folder.h"

#include <map>
#include <mutex>
#include <sstream>

#include <QString>

namespace {

constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;

std::string Key(const char* name) { return QString::fromUtf8(name).toLower().toStdString(); }

// Used only when the station folder cannot be had: a stable hash of the name.
UINT HashedNumber(const std::string& key) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : key) hash = (hash ^ c) * 16777619u;
  return kFirstRegisteredMessage + hash % (kLastRegisteredMessage - kFirstRegisteredMessage + 1);
}

UINT NumberFromTable(const std::string& folder, const std::string& key) {
  qbx::station::LockedFile table(folder + "messages");
  if (!table.IsLocked()) return 0;
  std::istringstream lines(table.ReadAll());
  std::string line;
  UINT highest = kFirstRegisteredMessage - 1;
  std::string content;
  while (std::getline(lines, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const UINT number = static_cast<UINT>(std::strtoul(line.c_str(), nullptr, 10));
    if (number < kFirstRegisteredMessage || number > kLastRegisteredMessage) continue;
    if (line.compare(tab + 1, std::string::npos, key) == 0) return number;
    highest = std::max(highest, number);
    content += line + "\n";
  }
  if (highest >= kLastRegisteredMessage) return 0;  // table full, as the system's would be
  const UINT number = highest + 1;
  content += std::to_string(number) + "\t" + key + "\n";
  return table.Replace(content) ? number : 0;
}

}  // namespace

UINT RegisterWindowMessage(const char* name) {
  if (!name || !*name) return 0;
  const std::string key = Key(name);
  if (key.find('\n') != std::string::npos) return 0;
  static std::mutex mutex;
  static std::map<std::string, UINT> known;
  std::lock_guard lock(mutex);
  if (const auto found = known.find(key); found != known.end()) return found->second;
  const std::string folder = qbx::station::StationFolder();
  const UINT number = folder.empty() ? HashedNumber(key) : NumberFromTable(folder, key);
  if (number != 0) known.emplace(key, number);
  return number;
}
