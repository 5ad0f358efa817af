// File helpers of the tests: whole files read and written as bytes, and scratch places inside
// the sandbox's temporary folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace qbx::test_support {

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
// The text a text task's page holds (between its template's <pre> and </pre>), for a task
// address of file://; "" for any other address or a page without the template.
std::string TextTaskText(const std::string& url);
// Replaces the file's content with `bytes`; false when it cannot be written.
bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// `name` inside the folder `folder` of $TMPDIR (else /tmp), the folder made when missing.
std::filesystem::path ScratchPath(const std::string& folder, const std::string& name);
// Every "key=value" line of an ini file as "section/key" -> value, to compare whole files.
std::map<std::string, std::string> IniKeys(const std::filesystem::path& path);

}  // namespace qbx::test_support
