// The taskbar band's context menu 1009, pop-up "Desk", with its resource texts. Command 0 is a
// separator.
#pragma once

#include "resources/quillbox_express/menus_panel.h"

#include <array>

namespace quillbox_express_resources {

inline constexpr int kDeskMenu = 1009;
inline constexpr unsigned kCommandOpenQuillbox = 32771;
inline constexpr unsigned kCommandHelp = 57670;

inline constexpr std::array<MenuItemTemplate, 3> kDeskMenu1009 = {{
    {kCommandOpenQuillbox, "Open Quillbox"},
    {0, nullptr},
    {kCommandHelp, "Help"},
}};

}  // namespace quillbox_express_resources
