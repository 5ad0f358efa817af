// Flash and GIF blocking on the browser's top-level document: matching elements get the style
// visibility "hidden", so they keep their place and nothing is removed or stops loading; frames
// are not looked at. A reload brings the elements back.
#pragma once

#include "platform/com/band_interfaces.h"

#include <string>

inline constexpr int kBlockFlashFlag = 1;
inline constexpr int kBlockGifFlag = 2;

int BlockingFlags(int blockFlash, int blockGif);

// Every failing step skips its element or ends the pass; nothing is reported.
void ApplyContentBlocking(IWebBrowser2* browser, int flags);

// The rules, on the texts as the elements give them.
// "CLSID:" and the Flash control's class identifier, both without regard to case.
bool IsFlashClassId(const std::u16string& classId);
// The part from the last "." on is ".swf" without regard to case.
bool IsFlashSource(const std::u16string& source);
// Both sizes known and one under 16 pixels: too small to block.
bool TooSmallToBlock(bool sizeKnown, long width, long height);
// A stored copy whose extension is ".gif" (any case) holding more than one image.
bool IsAnimatedGifCopy(const std::string& localFile);
