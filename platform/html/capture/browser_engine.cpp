/*
 * For root only, sets the engine's sandbox switch unless already present.
 */
#include "platform/html/capture/browser_engine.h"

#include <cstdlib>
#include <unistd.h>

namespace qbx::capture {

void PrepareBrowserEngine() {
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
}

}  // namespace qbx::capture
