// The select-folder dialog 1011: a folder of one book, chosen in a folders-only book tree.
#pragma once

#include "platform/ui/numbered_dialog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class Dialog1011;
}
class BookTree;

class SelectFolderDialog final : public NumberedDialog {
 public:
  explicit SelectFolderDialog(QWidget* owner = nullptr);
  ~SelectFolderDialog() override;

  // Set before DoModal.
  void SetBookPath(std::string path) { bookPath_ = std::move(path); }
  // The folder chosen with OK (0: the book's top level); -1 when cancelled.
  std::int32_t ChosenFolderID() const { return chosenFolderId_; }
  BookTree& Tree();

 private:
  void OnInitDialog() override;
  void OnOK() override;

  std::unique_ptr<Ui::Dialog1011> ui_;
  std::string bookPath_;
  std::int32_t chosenFolderId_ = -1;
};
