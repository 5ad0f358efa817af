// The book panel, the window of the explorer bar: its toolbar on top and below it the book tree
// (control 1000), which starts with the default book. Selecting an article shows it in the
// browser; the toolbar, the context menu (menu 1007) and the save menu (menu 1029) open books,
// save the page into the selected folder, and create, delete, move, rename and refresh folders.
// Every change goes through the book library, and the tree is moved and filled in step with it.
#pragma once

#include "browser_toolbar/band_common/command_menu.h"
#include "browser_toolbar/toolbar_band/toolbar_windows.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class Dialog1001;
}
class BandDialog;
class BookTree;
class DialogBand;
class PanelToolbar;
class TreeWindow;
class QTreeWidgetItem;

class BookPanel final : public QWidget, private ToolbarWindowsOwner {
 public:
  // Fills `dialog`, the band's window: its commands (WM_COMMAND) come to the panel.
  BookPanel(DialogBand& band, BandDialog& dialog);
  ~BookPanel() override;

  BookTree& Tree() const;
  PanelToolbar& Toolbar() const { return *toolbar_; }

  // The context menu as it is about to be shown: loaded on first use, Delete, Move and Rename
  // greyed for a book root or no selection.
  CommandMenu& PrepareContextMenu();
  // Where the context menu shows for a request at `requested` (screen); (-1, -1) asks from the
  // keyboard: the centre of the selected item's text, else the tree's top-left corner.
  QPoint ContextMenuPosition(QPoint requested) const;
  // The save menu as it is about to be shown: "Save the selection..." only with the main
  // application and a text selection in the page, "More save items..." only with the main
  // application.
  CommandMenu& PrepareSaveMenu();
  // The template's size (197 x 214 dialog units), what the host gives the bar at first.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // ToolbarWindowsOwner: the save button's arrow.
  void OnCommand(unsigned command) override;
  void OnDropDown(const QRect& buttonOnScreen) override;
  void OnFocusChange(bool) override {}

  void Layout();
  void ShowMenu(CommandMenu& menu, QPoint at);
  void OpenBook();
  void SaveWebPage();
  void NewFolder();
  void Delete();
  void Move();
  void Rename();
  void Refresh();
  void ViewArticle(QTreeWidgetItem* item);
  // After the library refused to change `item`: tells the user why as far as the book shows it,
  // and re-reads the folder that held an item that is no longer in the book.
  void ExplainRefusal(QTreeWidgetItem* item);
  void OnFocusChanged(QWidget* now);

  DialogBand& band_;
  BandDialog& dialog_;
  std::unique_ptr<Ui::Dialog1001> ui_;
  PanelToolbar* toolbar_;
  std::unique_ptr<TreeWindow> treeWindow_;
  std::unique_ptr<CommandMenu> contextMenu_;
  std::unique_ptr<CommandMenu> saveMenu_;
  bool hasFocus_ = false;
};
