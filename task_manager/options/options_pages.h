// The pages of Taskdock's options sheet, in their order: tasks, clipboard, quick save. A page
// joins the sheet with its one line in options_pages.cpp.
#pragma once

#include "task_manager/options/options_page.h"

#include <memory>
#include <string>
#include <vector>

std::vector<std::unique_ptr<OptionsPage>> TaskdockOptionsPages(const std::string& settingsFile);
