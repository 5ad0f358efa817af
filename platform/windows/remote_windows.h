// Talking to the process that owns a window of another process, over its station socket.
#pragma once

#include "platform/win_types.h"
#include "platform/windows/window_entries.h"
#include "platform/windows/wire_protocol.h"

#include <string>

namespace qbx::station {

constexpr int kPostReplyTimeoutMs = 5000;
constexpr int kPingReplyTimeoutMs = 1000;

enum class Reach { kAnswered, kGone, kNoAnswer };

struct RemoteAnswer {
  Reach reach = Reach::kGone;
  Reply reply;
};

// One request to the owner. Waiting for the reply (at most `timeoutMs`), the calling thread
// serves messages sent to its own windows.
RemoteAnswer AskOwner(const WindowEntry& entry, RequestKind kind, UINT message, WPARAM wParam,
                      LPARAM lParam, int timeoutMs);

// A remote window that is really there: its owner lives and says it has it. An owner that is
// alive but does not answer (stopped, say) still has its window, as a hung program's window is
// still found. Entries of dead owners, or that the owner disowns, are removed on the way.
bool Confirmed(const std::string& folder, const WindowEntry& entry);

}  // namespace qbx::station
