// Folders, the settings file and the registry as every part of the shared capture library sees
// them. All folder paths end with '/'.
#pragma once

#include "platform/com/com_base.h"
#include "platform/registry/registry.h"
#include "platform/win_types.h"

#include <cstddef>
#include <memory>
#include <string>

// --- Folders ---------------------------------------------------------------------------------

// Folder of the module that holds this code (the program, or the library it is linked into).
std::string ProgramFolder();
// Folder of the module that holds `addressInModule`.
std::string ProgramFolder(const void* addressInModule);
// The same, written as "%s%s" (drive and directory; the drive is empty here) into a caller
// buffer of `size` bytes, cut to fit.
void ProgramFolder(const void* addressInModule, char* buffer, size_t size);

// Per-user data folder: application data + "Quillbox/" (created); the program folder when there
// is no application-data folder. Worked out once per process.
std::string DataFolder();
std::string SettingsFile();  // data folder + "QuillboxExpress.ini"
std::string ProfilesFile();  // data folder + "Profiles.ini"
std::string SavingFolder();  // data folder + "ForSaving/"
// Documents + "My Books/" (created); program folder + "Books/" (created) without documents.
// Worked out once per process.
std::string BooksFolder();
// The user's private temporary path + "Quillbox/" (not created). When the platform refuses the
// temporary path (a folder others could use), data folder + "Temp/" stands in.
std::string TempFolder();

// The rules behind DataFolder and BooksFolder, given what the platform supplied ("" for none).
std::string WorkOutDataFolder(const std::string& appDataFolder, const std::string& programFolder);
std::string WorkOutBooksFolder(const std::string& documentsFolder, const std::string& programFolder);

// --- Settings file (the file path always first) ------------------------------------------------

int ReadInt(const std::string& file, const std::string& section, const std::string& key,
            int defaultValue = 0);
// Cut to 1023 characters.
std::string ReadText(const std::string& file, const std::string& section, const std::string& key,
                     const std::string& defaultValue = "");
BOOL WriteText(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value);
BOOL WriteInt(const std::string& file, const std::string& section, const std::string& key,
              int value);
// 1 for any nonzero flag, else 0.
BOOL WriteBool(const std::string& file, const std::string& section, const std::string& key,
               int flag);
std::string IntToText(int value);

// --- Registry (each answers 1 on success, 0 on failure; keys are closed before returning) ------

// The value's first (at most 4) bytes over `defaultValue`; the default when key or value is missing.
DWORD ReadRegDword(HKEY root, const char* subkey, const char* name, DWORD defaultValue);
// `size`: the buffer size in, the value size out.
BOOL ReadRegValue(HKEY root, const char* subkey, const char* name, BYTE* buffer, DWORD* size);
BOOL WriteRegText(HKEY root, const char* subkey, const char* name, const char* text);
BOOL WriteRegDword(HKEY root, const char* subkey, const char* name, DWORD value);
BOOL WriteRegBool(HKEY root, const char* subkey, const char* name, int flag);
BOOL WriteRegBinary(HKEY root, const char* subkey, const char* name, const BYTE* bytes,
                    DWORD length);
BOOL DeleteRegValue(HKEY root, const char* subkey, const char* name);

// --- Text conversions ------------------------------------------------------------------------

// Wide (UTF-16, zero-terminated) text in the system code page (UTF-8), in a zero-filled buffer
// of the converted length plus one. A null text gives an empty text.
std::unique_ptr<char[]> ToAnsi(const WCHAR* wide);
// A new BSTR from system code page text, null when allocation fails; free with SysFreeString.
BSTR ToBstr(const char* text);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" into a buffer of at least 260 bytes.
void GuidToText(const GUID& guid, char* buffer);
std::string GuidToText(const GUID& guid);
