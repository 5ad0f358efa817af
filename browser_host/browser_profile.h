// The host's browser profile, kept on disk in the user's data folder ("Quillbox/Browser/"), so
// that logins, cookies (session cookies too) and the cache survive a restart.
#pragma once

class QObject;
class QWebEngineProfile;

QWebEngineProfile* CreatePersistentProfile(QObject* parent);
