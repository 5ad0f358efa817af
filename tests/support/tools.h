// Runs the command-line tools the tests drive the X server with (xdotool, xprop, ...).
#pragma once

#include <QString>
#include <QStringList>

namespace qbx::test_support {

// Runs a tool to its end, at most `timeoutMs`; its standard output, trimmed.
QString RunTool(const QString& program, const QStringList& args, int timeoutMs = 10000);
// The first mapped X window whose name matches `name` (xdotool's pattern), "" when none.
QString VisibleWindow(const QString& name);

}  // namespace qbx::test_support
