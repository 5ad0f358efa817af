// How a fetch ended, for whoever started Fetchling: saved, or not saved and why.
#pragma once

#include <string>

struct FetchOutcome {
  bool saved = false;
  std::string cause;   // why nothing was saved; empty when saved or when nothing was asked
  int httpStatus = 0;  // the status the server sent the page with, 0 when there was no answer
};
