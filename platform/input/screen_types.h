// Points and rectangles on the screen, in pixels, as the window functions take them.
#pragma once

#include "platform/win_types.h"

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

// right and bottom lie just outside the rectangle.
struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
};

inline bool PtInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}
