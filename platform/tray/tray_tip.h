// The tray tip field: 64 bytes including the terminator.
#pragma once

#include <string>

constexpr int kTrayTipBytes = 64;

// Cuts a tip to the 63 bytes the field holds, never inside a UTF-8 character.
inline std::string FitTrayTip(const std::string& tip) {
  constexpr std::size_t kMax = kTrayTipBytes - 1;
  if (tip.size() <= kMax) return tip;
  std::size_t cut = kMax;
  // Step back over continuation bytes so that the character at the cut is dropped whole.
  while (cut > 0 && (static_cast<unsigned char>(tip[cut]) & 0xC0) == 0x80) --cut;
  return tip.substr(0, cut);
}
