/*
 * Supplies the task dialogs with profile names and a way to switch the tree to another book.
 */
#include "task_manager/dialogs/book_target.h"

#include "shared_capture/book_client/book_client.h"
#include "shared_capture/book_tree/book_tree.h"
#include "shared_capture/settings/fill_profile_list.h"
#include "shared_capture/settings/settings.h"

#include <QComboBox>

namespace task_dialogs {

std::string DefaultProfileName() {
  return ReadText(SettingsFile(), "Common", "DefaultProfileName", "Default");
}

void FillProfiles(QComboBox* combo, const std::string& text) {
  FillProfileList(combo);
  combo->model()->sort(0);
  // Set last, because filling an editable combo box can itself change the text in its edit.
  combo->setEditText(QString::fromStdString(text));
}

void EnableBrowse(QWidget* button) { button->setEnabled(BookClient::MainApplicationPresent() != 0); }

void BrowseBook(HWND owner, BookTree& tree) {
  if (!BookClient::MainApplicationPresent()) return;
  char buffer[kBookPathBufferSize] = {};
  // A call that succeeds but leaves the zeroed buffer empty counts as no choice, and the tree
  // keeps its book.
  if (!BookClient::OpenBookFile(owner, buffer) || !buffer[0]) return;
  tree.OpenBook(buffer, 1, 0);
}

}  // namespace task_dialogs
