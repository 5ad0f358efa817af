/*
 * Holds the module's single counter object, created on first use.
 */
#include "browser_toolbar/server/module_counts.h"

qbx::com::ServerCounts& ModuleCounts() {
  static qbx::com::ServerCounts counts;
  return counts;
}
