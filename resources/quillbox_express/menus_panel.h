// The book panel's menus with their resource texts: menu 1007 "Article" (the tree's context menu)
// and menu 1029 "Save" (the drop-down of the panel's save button), and string 32788. Command 0 is
// a separator.
#pragma once

#include <array>

namespace quillbox_express_resources {

struct MenuItemTemplate {
  unsigned command;
  const char* text;
};

inline constexpr int kArticleMenu = 1007;
inline constexpr int kPanelSaveMenu = 1029;

inline constexpr std::array<MenuItemTemplate, 11> kArticleMenu1007 = {{
    {32787, "Open book..."},
    {0, nullptr},
    {32781, "Save web page"},
    {0, nullptr},
    {32782, "New folder"},
    {0, nullptr},
    {32784, "Delete"},
    {32786, "Rename"},
    {32785, "Move..."},
    {0, nullptr},
    {32789, "Refresh"},
}};

inline constexpr std::array<MenuItemTemplate, 4> kSaveMenu1029 = {{
    {32781, "Save current page..."},
    {32794, "Save the selection..."},
    {0, nullptr},
    {32795, "More save items..."},
}};

inline constexpr unsigned kStringInstallQuillbox = 32788;
inline constexpr char kString32788[] =
    "Please install Quillbox. You cannot open other books without Quillbox.";

}  // namespace quillbox_express_resources
