// The file name an image's stored copy is kept under: the last segment of its address (its own
// extension, in its own case), made safe for a file name; an address without a usable name, or
// a name without an extension, gets one from the image's type.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

QString StoredImageName(const QUrl& address, const QByteArray& mimeType);
