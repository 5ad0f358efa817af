// Helpers for the ArticleSaver tests: strings for the saver's calls, and reading a book back.
#pragma once

#include "outside/quillbox_api/book_file.h"
#include "platform/com/com_base.h"

#include <memory>
#include <string>
#include <vector>

namespace qbx::saver::test {

// A BSTR that frees itself.
class Bstr final {
 public:
  explicit Bstr(const std::string& text) : value_(BstrFromUtf8(text)) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return value_; }

 private:
  BSTR value_;
};

// The articles of a book in enumeration order (none when it is not a book).
std::vector<book::Node> Articles(const std::string& bookPath);

// Makes an empty book with one folder; answers the folder's ID.
std::int32_t MakeBookWithFolder(const std::string& bookPath, const std::string& folderName);

}  // namespace qbx::saver::test
