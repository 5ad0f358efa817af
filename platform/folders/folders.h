// Special folders and module locations on Linux. Every folder path returned ends with '/'.
#pragma once

#include <string>

// Folder of the file that holds the code at `addressInModule` (a program or a shared library),
// found through dladdr; for nullptr, the running program (/proc/self/exe).
std::string ModuleFolder(const void* addressInModule = nullptr);
std::string ModuleFile(const void* addressInModule = nullptr);

// Per-user application data ($XDG_DATA_HOME, default ~/.local/share); created when `create`.
// Empty when the platform cannot supply it.
std::string AppDataFolder(bool create);
// Per-user documents (XDG documents folder from user-dirs.dirs, default ~/Documents).
std::string DocumentsFolder(bool create);
// The user's private temporary folder ($XDG_RUNTIME_DIR, else a 0700 folder of the user's own
// under $TMPDIR or /tmp, its owner and mode checked). At most 260 characters.
std::string TempPath();
// The user's configuration folder ($XDG_CONFIG_HOME, default ~/.config).
std::string ConfigFolder();

// True when a file or folder exists at the path.
bool PathFileExists(const std::string& path);
// Creates one folder level; an existing folder is no error. Returns true when it exists after.
bool MakeFolder(const std::string& path);
