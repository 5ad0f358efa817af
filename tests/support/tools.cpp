/*
 * Runs a tool synchronously and returns its trimmed output, without reporting a failed start or
 * timeout.
 */
#include "tests/support/tools.h"

#include <QProcess>

namespace qbx::test_support {

QString RunTool(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess process;
  process.start(program, args);
  process.waitForFinished(timeoutMs);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString VisibleWindow(const QString& name) {
  // xdotool prints one window per line; the first is kept.
  return RunTool("xdotool", {"search", "--onlyvisible", "--name", name}).section('\n', 0, 0);
}

}  // namespace qbx::test_support
