// Seams for tests of the book client only.
#pragma once

#include <string>

namespace BookClient {

// Makes the client look for "QuillboxAPI.DLL" and "Quillbox.exe" in `folder` (ending with '/')
// instead of the folder of the running module; an empty folder restores the real one. Unloads a
// library loaded before, so the next call loads afresh.
void SetProgramFolderForTesting(const std::string& folder);

}  // namespace BookClient
