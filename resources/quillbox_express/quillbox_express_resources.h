// The toolbar library's art by resource number: bitmap 101, a strip of 13 images of 16 x 16 with
// magenta as the transparent colour.
#pragma once

#include <QIcon>

#include <vector>

namespace quillbox_express_resources {

inline constexpr int kToolbarBitmap = 101;
inline constexpr int kSaveButtonImage = 9;

// The 13 images of bitmap 101, magenta made transparent.
std::vector<QIcon> ToolbarImages();

}  // namespace quillbox_express_resources
