/*
 * Builds the complete task text in memory, then writes it in binary mode so that the line ends
 * reach the file unchanged.
 */
#include "link_adder/hand_over_file.h"

#include <cstdio>

std::string HandOverFileText(const std::string& address) {
  std::string text;
  for (const std::string& line : {std::string("[Common]"), std::string("Count=1"),
                                  std::string("[0]"), std::string("BookFileName="),
                                  std::string("ParentID=0"), "URL=" + address,
                                  std::string("ProfileName=Default"), std::string("Title=")}) {
    text += line;
    text += "\r\n";
  }
  return text;
}

bool WriteHandOverFile(const std::string& path, const std::string& address) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::string text = HandOverFileText(address);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose flushes buffered bytes, so a full disk may show only here; it runs even after a short
  // write.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}
