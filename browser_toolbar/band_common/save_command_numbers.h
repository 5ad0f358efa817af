// The save commands that the toolbar's Save menu and the book panel's toolbar and menus share.
#pragma once

inline constexpr unsigned kCommandSavePage = 32781;
inline constexpr unsigned kCommandSaveSelection = 32794;
inline constexpr unsigned kCommandMoreSaveItems = 32795;
