/*
 * Finds the selected markup of a page, looking in the document itself and then down through its
 * frames. SelectionHtmlAt calls itself for each frame document and stops at the first text that is
 * not empty. Failures give an empty string or move on to the next frame, so one unreadable frame
 * does not end the search.
 */
#include "task_manager/quick_save/selection_html.h"

#include "platform/com/com_ptr.h"
#include "platform/html/interface_access.h"

namespace {

// Frames may hold frames; a page that frames itself must not send the search round for ever.
constexpr int kDeepestFrame = 32;

std::string OwnSelectionHtml(IHTMLDocument2* document) {
  ComPtr<IHTMLSelectionObject> selection;
  if (FAILED(document->get_selection(selection.Put())) || !selection) return "";
  ComPtr<IDispatch> rangeObject;
  if (FAILED(selection->createRange(rangeObject.Put())) || !rangeObject) return "";
  const auto range = ComPtr<IHTMLTxtRange>::QueryFrom(rangeObject.Get(), IID_IHTMLTxtRange);
  // A selected control such as an image gives a range that is not a text range, and counts as no
  // selection.
  if (!range) return "";
  return TextOf([&](BSTR* v) { return range->get_htmlText(v); });
}

std::string SelectionHtmlAt(IHTMLDocument2* document, int depth) {
  if (!document) return "";
  std::string html = OwnSelectionHtml(document);
  // The page itself is depth 0; a document at depth 32 is still asked for its own selection, but
  // its frames are not.
  if (!html.empty() || depth >= kDeepestFrame) return html;
  ComPtr<IHTMLFramesCollection2> frames;
  if (FAILED(document->get_frames(frames.Put())) || !frames) return "";
  LONG count = 0;
  if (FAILED(frames->get_length(&count))) return "";
  for (LONG i = 0; i < count; ++i) {
    VARIANT index;
    VariantInit(&index);
    index.vt = VT_I4;
    index.lVal = i;
    VARIANT item;
    VariantInit(&item);
    if (FAILED(frames->item(&index, &item))) continue;
    ComPtr<IHTMLWindow2> window;
    if (item.vt == VT_DISPATCH && item.pdispVal)
      window = ComPtr<IHTMLWindow2>::QueryFrom(item.pdispVal, IID_IHTMLWindow2);
    // Releases the reference held by the variant; window has its own from QueryFrom and stays
    // valid.
    VariantClear(&item);
    if (!window) continue;
    ComPtr<IHTMLDocument2> frameDocument;
    if (FAILED(window->get_document(frameDocument.Put())) || !frameDocument) continue;
    html = SelectionHtmlAt(frameDocument.Get(), depth + 1);
    if (!html.empty()) return html;
  }
  return "";
}

}  // namespace

std::string SelectionHtml(IHTMLDocument2* document) { return SelectionHtmlAt(document, 0); }
