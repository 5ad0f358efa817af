// Where the clipboard's data comes from, chosen by the session: another X client owning the
// CLIPBOARD selection (read over a connection of our own), or Qt's clipboard of this process
// (a session without a display, and our own windows owning the selection, which this process
// could not answer while it waits).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qbx::clipboard {

class ClipboardSource {
 public:
  virtual ~ClipboardSource() = default;
  // The types the owner offers (X targets or MIME types); empty when there is no owner or it did
  // not answer.
  virtual std::vector<std::string> Types() = 0;
  // The bytes of one type; nothing when refused or not answered in time.
  virtual std::optional<std::string> Read(const std::string& type) = 0;
};

// The source for the clipboard as it is now; `timeoutMs` bounds each wait for an answer.
std::unique_ptr<ClipboardSource> CurrentClipboardSource(int timeoutMs);

std::unique_ptr<ClipboardSource> QtClipboardSource();
// Null when the X server cannot be reached.
std::unique_ptr<ClipboardSource> XcbClipboardSource(int timeoutMs);

}  // namespace qbx::clipboard
