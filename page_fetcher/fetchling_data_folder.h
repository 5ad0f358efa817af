// The data folder: per-user application data + "Quillbox/" (created, one level), or the program
// folder when the platform has no application-data folder.
#pragma once

#include <string>

std::string FetchlingDataFolder();
