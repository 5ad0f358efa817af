// The library's one count of live objects: class factories, band objects and page designers.
// DllCanUnloadNow answers from it.
#pragma once

#include "platform/com/inproc_server.h"

qbx::com::ServerCounts& ModuleCounts();
