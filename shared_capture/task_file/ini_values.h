// Values of the files that cross between the programs (task files, the fetch request), read and
// written whole: no length limit on the way in, and nothing on the way out that could end its
// line and start a key or a section of its own.
#pragma once

#include <string>

// The whole value of [section] key, however long; "" when the file, section or key is missing.
std::string ReadWholeValue(const std::string& file, const std::string& section,
                           const std::string& key);

// An address as a value: each carriage return and line feed percent-encoded ("%0D", "%0A"), the
// form an address gives them anyway; everything else, non-ASCII bytes included, as it is.
std::string StorableAddress(const std::string& address);

// A text (title, book path, profile name) as a value: each carriage return and line feed becomes
// a blank.
std::string StorableText(const std::string& text);
