/*
 * Builds the path of a cursor file and turns a file into a CSS cursor value, embedding its bytes
 * as base64 when it opens.
 */
#include "browser_toolbar/hand_tool/hand_cursor.h"

#include <QByteArray>
#include <QFile>
#include <QUrl>

#include <cstdio>

std::string HandCursorPath(const std::string& programFolder, bool closed) {
  char path[4096];
  // A path longer than 4095 characters is cut, but still ends with a null.
  std::snprintf(path, sizeof path, "%sCursor/handtool%d.cur", programFolder.c_str(), closed ? 1 : 0);
  return path;
}

std::string CursorStyleValue(const std::string& cursorFile) {
  QFile file(QString::fromStdString(cursorFile));
  QByteArray address;
  if (file.open(QIODevice::ReadOnly)) {
    address = "data:image/x-icon;base64," + file.readAll().toBase64();
  } else {
    address = QUrl::fromLocalFile(QString::fromStdString(cursorFile)).toEncoded();
  }
  return "url(\"" + address.toStdString() + "\"), auto";
}
