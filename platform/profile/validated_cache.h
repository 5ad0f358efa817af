// A process-wide cache of parsed files that is checked against the file on disk at every use:
// a parsed copy is handed out only while the file's signature (device, inode, size, mtime and
// ctime in nanoseconds) is unchanged, so another process's write is seen at the next read.
#pragma once

#include "platform/profile/file_store.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qbx::file_store {

template <class Parsed>
class ValidatedCache final {
 public:
  using Parser = std::function<Parsed(const std::string& bytes)>;

  explicit ValidatedCache(Parser parser) : parser_(std::move(parser)) {}

  // The file parsed as it is now; an empty Parsed when it is missing or unreadable.
  std::shared_ptr<const Parsed> Get(const std::string& path) {
    auto now = SignatureOf(path);
    if (!now) {
      Forget(path);
      return std::make_shared<const Parsed>();
    }
    std::shared_ptr<const Entry> cached;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      auto it = entries_.find(path);
      if (it != entries_.end() && it->second->signature == *now) cached = it->second;
    }
    if (cached && cached->trusted) return cached->parsed;
    std::string bytes;
    FileSignature read;
    if (!ReadWholeFile(path, bytes, read)) return std::make_shared<const Parsed>();
    if (cached && read == cached->signature && bytes == cached->bytes) {
      Put(path, read, cached->parsed, std::move(bytes));  // the same content; maybe trusted now
      return cached->parsed;
    }
    auto parsed = std::make_shared<const Parsed>(parser_(bytes));
    Put(path, read, parsed, std::move(bytes));
    return parsed;
  }

  // Records what the file at `path` with `signature` holds: its bytes and their parsed form.
  void Put(const std::string& path, const FileSignature& signature,
           std::shared_ptr<const Parsed> parsed, std::string bytes) {
    auto entry = std::make_shared<Entry>();
    entry->signature = signature;
    entry->parsed = std::move(parsed);
    entry->trusted = OlderThanClockGranularity(signature);
    if (!entry->trusted) entry->bytes = std::move(bytes);
    std::lock_guard<std::mutex> guard(mutex_);
    entries_[path] = std::move(entry);
  }

  void Forget(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.erase(path);
  }

 private:
  // File time stamps are only as fine as the kernel's clock tick: an in-place edit within the
  // tick of the content we read could keep size and times. For such a "racily clean" copy the
  // bytes are kept and compared with the file's at every read, until the file is older than
  // the margin and its signature alone can be trusted.
  static bool OlderThanClockGranularity(const FileSignature& s) {
    using namespace std::chrono;
    constexpr auto kMargin = milliseconds(50);
    auto now = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
    auto changed = std::max(seconds(s.mtimeSeconds) + nanoseconds(s.mtimeNanoseconds),
                            seconds(s.ctimeSeconds) + nanoseconds(s.ctimeNanoseconds));
    return changed + kMargin < now;
  }

  struct Entry {
    FileSignature signature;
    std::shared_ptr<const Parsed> parsed;
    bool trusted = false;
    std::string bytes;  // only while not trusted
  };
  Parser parser_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Entry>> entries_;
};

}  // namespace qbx::file_store
