#include "platform/windows/single_instance.h"

#include "platform/windows/station_folder.h"

#include <cstdio>

#include <QString>

namespace {

// Window texts match without case, so their locks must too; the name is a hash of the text.
std::string LockPath(const std::string& folder, const std::string& text) {
  std::uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : QString::fromStdString(text).toLower().toStdString()) {
    hash = (hash ^ c) * 1099511628211ull;
  }
  char name[40];
  std::snprintf(name, sizeof name, "instance-%016llx.lock", static_cast<unsigned long long>(hash));
  return folder + name;
}

// Without a station folder there is no lock to take: the path names none.
std::string GuardPath(const std::string& windowText) {
  const std::string folder = qbx::station::StationFolder();
  return folder.empty() ? std::string() : LockPath(folder, windowText);
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const std::string& windowText)
    : lock_(GuardPath(windowText)) {}

HWND PublishSingleInstanceWindow(MessageHandler* handler, const std::string& text,
                                 const std::string& className, bool* alreadyRunning) {
  if (alreadyRunning) *alreadyRunning = false;
  const SingleInstanceGuard guard(text);
  if (FindWindow(nullptr, text.c_str())) {
    if (alreadyRunning) *alreadyRunning = true;
    return nullptr;
  }
  return PublishWindow(handler, text, className);
}
