// What the task dialogs share about where pages go: the profile combo box and the "Browse..."
// button beside the book tree.
#pragma once

#include "platform/win_types.h"

#include <string>

class BookTree;
class QComboBox;
class QWidget;

namespace task_dialogs {

// [Common] DefaultProfileName of the settings file, "Default" when absent.
std::string DefaultProfileName();
// Fills the combo box's list with the profiles (sorted) and shows `text` in its edit.
void FillProfiles(QComboBox* combo, const std::string& text);
// "Browse...": enabled only when the main application is present.
void EnableBrowse(QWidget* button);
// Asks the book library for another book; opens it in the tree with its root selected.
void BrowseBook(HWND owner, BookTree& tree);

}  // namespace task_dialogs
