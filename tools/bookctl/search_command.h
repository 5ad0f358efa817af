// `bookctl search [--bin] [--limit N] BOOK WORDS...`: the book's articles that hold the words,
// best first, one line per hit.
#pragma once

#include <string>
#include <vector>

// The arguments after "search"; answers the exit code (0 hits found, 1 none, 2 usage, 1 with a
// message when the book cannot be searched).
int SearchCommand(const std::vector<std::string>& args);
