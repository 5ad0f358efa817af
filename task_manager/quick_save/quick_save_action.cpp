/*
 * Carries out one quick save when its hot key is pressed. The id picks an item, a browser document
 * is looked for, and a new article saver gets the book, URL, folder and profile before it is asked
 * to store either the whole document or the markup of its selection. A failed save call ends in a
 * message box through TellRefusal.
 */
#include "task_manager/quick_save/quick_save_action.h"

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/html/interface_access.h"
#include "platform/ui/message_box.h"
#include "shared_capture/article_saver/saver_calls.h"
#include "task_manager/quick_save/browser_document.h"
#include "task_manager/quick_save/selection_html.h"

namespace {

// The saver's own words when it refused the page (a book that is gone, a page it could not
// read): a hot key gives no other sign that nothing was stored.
void TellRefusal(IArticleSaver* saver, HRESULT result, HWND owner) {
  // Success codes other than S_OK also count as saved and stay quiet.
  if (!FAILED(result)) return;
  std::string cause = SaverErrorText(saver);
  if (cause.empty()) cause = "the article saver refused it";
  const std::string text = "The page was not saved: " + cause;
  MessageBox(owner, text.c_str(), nullptr, MB_OK);
}

}  // namespace

void QuickSave(const QuickSaveList& items, int id, HWND owner) {
  if (id < 1 || id > items.Count()) return;
  // A copy, so the target stays the same even if the list is reloaded while the save runs.
  const QuickSaveItem item = items.Get(id - 1);
  if (!IsActive(item)) return;

  ComPtr<IHTMLDocument2> document = DocumentFromFocus();
  if (!document) document = DocumentUnderCursor();
  if (!document) {
    MessageBox(owner, kNoBrowserWindowText, nullptr, MB_OK);
    return;
  }

  const ComPtr<IArticleSaver> saver = NewArticleSaver();
  if (!saver) return;
  CallSaverWithText(saver.Get(), &IArticleSaver::SetBookFile, item.FileName);
  saver->SetFlagA(0);
  saver->SetFlagB(1);
  CallSaverWithText(saver.Get(), &IArticleSaver::SetURL, TextOf([&](BSTR* v) { return document->get_URL(v); }));
  saver->SetFolderID(item.FolderID);
  CallSaverWithText(saver.Get(), &IArticleSaver::SetProfileName, item.ProfileName);

  // IsActive let through just 0 and 1, so past this branch the item asks for the selection.
  if (item.SaveItem == 0) {
    TellRefusal(saver.Get(), saver->SaveWholeDocument(document.Get()), owner);
    return;
  }
  const std::string html = SelectionHtml(document.Get());
  // With nothing selected the save ends here without a message.
  if (html.empty()) return;
  TellRefusal(saver.Get(), CallSaverWithText(saver.Get(), &IArticleSaver::SaveHtmlText, html),
              owner);
}
