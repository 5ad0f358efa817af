/*
 * Creates a named web profile whose cookies, storage and cache are kept on disk under the data
 * folder.
 */
#include "browser_host/browser_profile.h"

#include "shared_capture/settings/settings.h"

#include <QWebEngineProfile>

QWebEngineProfile* CreatePersistentProfile(QObject* parent) {
  auto* profile = new QWebEngineProfile("QuillboxBrowser", parent);
  // Nothing is put between the two parts, so a data folder of "data/" gives "data/Browser".
  const QString folder = QString::fromStdString(DataFolder()) + "Browser";
  profile->setPersistentStoragePath(folder + "/storage");
  profile->setCachePath(folder + "/cache");
  // Session cookies are saved as well, so logins can outlast a restart.
  profile->setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
  profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
  return profile;
}
