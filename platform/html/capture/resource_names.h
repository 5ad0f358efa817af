// Local file names for a page's resources: taken from the last part of the address, reduced to
// characters that are safe in every file system and in an unquoted reference, given the extension
// of their type when they have none, and made unique without regard to case.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace qbx::capture {

class ResourceNamer final {
 public:
  QString NameFor(const QString& address, const QByteArray& mimeType);

 private:
  QSet<QString> taken_;  // lower case
};

}  // namespace qbx::capture
