// Start-up of the browser engine in a program of the system.
#pragma once

namespace qbx::capture {

// Call before the application object is made. The engine's own process sandbox cannot run for the
// root user; only then is it switched off, never for a normal user.
void PrepareBrowserEngine();

}  // namespace qbx::capture
