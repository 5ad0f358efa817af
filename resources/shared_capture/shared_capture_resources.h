// The shared capture library's art by resource number.
#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace shared_capture_resources {

// The book tree's strip: bitmap 129 of Taskdock and 101 of QuillboxExpress are this one strip.
constexpr int kBitmapBookTreeTaskdock = 129;
constexpr int kBitmapBookTreeToolbar = 101;
constexpr int kIconPassword = 1030;
constexpr int kStripImageWidth = 16;
constexpr int kStripImageHeight = 15;
constexpr int kStripImages = 13;

QPixmap BookTreeStrip();
// The strip cut into its 13 images, magenta made transparent.
QList<QIcon> BookTreeImages();
QPixmap PasswordIcon();

}  // namespace shared_capture_resources
