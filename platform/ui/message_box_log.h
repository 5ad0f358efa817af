// The file named by QBX_MESSAGE_BOX_LOG: one line per message box, a JSON object with its
// "caption", "text", "type" and the "answer" it was given. Programs append to it; tests read it.
#pragma once

#include "platform/win_types.h"

#include <string>
#include <vector>

struct MessageBoxRecord {
  std::string caption;
  std::string text;
  UINT type = 0;
  int answer = 0;
};

// Appends one record under an advisory lock, so boxes of several processes never interleave.
bool AppendMessageBoxRecord(const std::string& logPath, const MessageBoxRecord& record);
// Every record of the file in order; lines that are not records are skipped.
std::vector<MessageBoxRecord> ReadMessageBoxLog(const std::string& logPath);
