/*
 * Maps Qt's platform name to a Session afresh at each call, so the answer can change once a
 * QGuiApplication exists.
 */
#include "platform/input/input_session.h"

#include <QGuiApplication>

namespace qbx::input {

Session CurrentSession() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return Session::kHeadless;
  const QString name = QGuiApplication::platformName();
  if (name == QLatin1String("xcb")) return Session::kX11;
  if (name == QLatin1String("offscreen") || name == QLatin1String("minimal")) return Session::kHeadless;
  return Session::kUnsupported;
}

}  // namespace qbx::input
