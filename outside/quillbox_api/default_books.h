// The books that are made on first use: the main application's default book and the fallback
// default book of the saving programs, both in the user's books folder.
#pragma once

#include <string>

namespace book {

std::string MainDefaultBookPath();     // books folder + "Quillbox.book"
std::string FallbackDefaultBookPath(); // books folder + "QuillboxExpress.book"

// True when the path names one of the two default books.
bool IsDefaultBookPath(const std::string& path);

}  // namespace book
