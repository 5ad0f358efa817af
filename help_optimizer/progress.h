// Handing a progress text to the caller's callback, when there is one.
#pragma once

#include "help_optimizer/helpslim.h"

#include <string>

namespace helpslim {

inline void Report(HelpslimProgress progress, const std::string& text) {
  if (progress != nullptr) progress(text.c_str());
}

}  // namespace helpslim
