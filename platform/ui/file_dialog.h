// Open and save file dialogs in the system's shape. Like message boxes they all go through one
// place: a hook set in-process, or, for tests that drive the real programs, the environment
// variable QBX_FILE_DIALOG_ANSWER naming a file whose content is the path to answer (a missing
// or empty file answers "cancelled"). Otherwise a real Qt file dialog is shown.
#pragma once

#include "platform/win_types.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FileDialogRequest {
  HWND owner = nullptr;
  std::string title;             // empty: "Open" or "Save As"
  // Pairs of description and patterns, each ended by '|', the list ended by a second '|':
  // "Quillbox Express Task File (*.qtl)|*.qtl|All Files (*.*)|*.*||". Patterns are ';'-separated.
  std::string filter;
  int filterIndex = 1;           // 1-based: the pair selected first
  std::string defaultExtension;  // without the dot; added to a chosen name that has none
  std::string initialFolder;
  std::string fileName;          // the name proposed first
  bool fileMustExist = true;     // open dialog
  bool overwritePrompt = true;   // save dialog
};

enum class FileDialogKind { kOpen, kSave };

// Answers every dialog of this process: the chosen path, or nothing for "cancelled".
using FileDialogHook =
    std::function<std::optional<std::string>(FileDialogKind, const FileDialogRequest&)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// TRUE with the chosen path (default extension applied), FALSE when cancelled.
BOOL GetOpenFileName(const FileDialogRequest& request, std::string* path);
BOOL GetSaveFileName(const FileDialogRequest& request, std::string* path);

struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;
};
// The pairs of a filter text; an unpaired description at the end is dropped.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// Adds "." + extension when the last path component has no extension of its own.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);
