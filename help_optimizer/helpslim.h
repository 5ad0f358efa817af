// Public interface of the help-project optimizer "Helpslim.dll".
//
// Callers load the library and look the exports up by name. Paths are narrow UTF-8 strings with
// '/' as the separator. Helpslim loads "chm/Twinfile.DLL" and "Tagsift.DLL" from its own folder
// for each call and releases them before returning. One call at a time per process.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Receives each progress text; may be null, in which case nothing is reported.
typedef void (*HelpslimProgress)(const char* text);

// Finds files with the same content among the pages ("*.htm") and their "_files" folders under
// `folder` and rewrites every page so that each "SRC" naming one of several equal files names
// the first of them, by its full path. Always returns 0.
int OptimizeSize(const char* folder, HelpslimProgress progress);

// `list` holds lines "local file=web address". Rewrites each listed file's links ("HREF") to a
// listed web address so that they name that address's local file, as its path below `root`
// (the first strlen(root) characters dropped) with '/' separators. Always returns 0.
int KeepLink(const char* root, const char* list, HelpslimProgress progress);

typedef int (*OptimizeSizeFunction)(const char*, HelpslimProgress);
typedef int (*KeepLinkFunction)(const char*, const char*, HelpslimProgress);

#ifdef __cplusplus
}
#endif
