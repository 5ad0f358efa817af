// A process-wide cache of parsed files that is checked against the file on disk at every use:
// a parsed copy is handed out only while the file's signature (device, inode, size, mtime and
// ctime in nanoseconds) is unchanged, so another process's write is seen at the next read.
#pragma once

#include "platform/profile/file_store.h"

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
    {
      std::lock_guard<std::mutex> guard(mutex_);
      auto it = entries_.find(path);
      if (it != entries_.end() && it->second.signature == *now) return it->second.parsed;
    }
    std::string bytes;
    FileSignature read;
    if (!ReadWholeFile(path, bytes, read)) return std::make_shared<const Parsed>();
    auto parsed = std::make_shared<const Parsed>(parser_(bytes));
    Put(path, read, parsed);
    return parsed;
  }

  void Put(const std::string& path, const FileSignature& signature,
           std::shared_ptr<const Parsed> parsed) {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_[path] = Entry{signature, std::move(parsed)};
  }

  void Forget(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.erase(path);
  }

 private:
  struct Entry {
    FileSignature signature;
    std::shared_ptr<const Parsed> parsed;
  };
  Parser parser_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace qbx::file_store
