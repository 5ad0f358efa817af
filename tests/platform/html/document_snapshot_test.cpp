/*
 * Builds a document object from a stored page and reads it back through the MSHTML interfaces, as
 * a caller holding a live document would. The path starts at the document and leads to its body,
 * selection, frames and element collections, and from a collection's items to the interface of
 * their element kind. Objects, strings and variants that come back belong to the caller, so the
 * tests release them as they go. What is set on an element has to be kept by the document, not by
 * the object that was used to set it.
 */
#include "platform/html/document_snapshot.h"
#include "platform/html/interface_access.h"

#include <gtest/gtest.h>

namespace {

// Takes over the string and frees it, so a test can use one `value` for call after call, but may
// read each answer just once.
std::string Text(BSTR value) {
  std::string text = Utf8FromBstr(value);
  SysFreeString(value);
  return text;
}

// Has one of each thing the tests look for: two images whose tags differ in case, an object and an
// embed, a selection, a resource and a frame with its own address.
DocumentSnapshot SamplePage() {
  DocumentSnapshot page;
  page.url = "http://example.test/dir/page.html";
  page.title = "Grüße";
  page.charset = "utf-8";
  page.markup =
      "<html><head><title>Grüße</title></head><body><p>Hello</p>"
      "<object classid=\"clsid:1234\"></object><embed src=\"movie.swf\">"
      "<img src=\"a.gif\" width=\"20\" height=\"10\"><IMG src=\"b.png\"></body></html>";
  page.selectionHtml = "<b>Hel</b>";
  page.selectionText = "Hel";
  // The length is given because the bytes end in a zero; built from the literal alone, the string
  // would stop after four bytes.
  page.resources.push_back({"http://example.test/dir/a.gif", "image/gif", std::string("GIF8\0", 5)});
  DocumentSnapshot frame;
  frame.url = "http://example.test/frame.html";
  frame.markup = "<body>inner</body>";
  page.frames.push_back(frame);
  return page;
}

class SnapshotDocumentTest : public ::testing::Test {
 protected:
  // A new document for each test, so a style set by one cannot show in another. The reference that
  // comes with its creation is given back in TearDown.
  void SetUp() override { document = CreateSnapshotDocument(SamplePage()); }
  void TearDown() override { document->Release(); }
  IHTMLDocument2* document = nullptr;
};

TEST_F(SnapshotDocumentTest, AnswersAddressTitleCharsetAndBody) {
  BSTR value = nullptr;
  ASSERT_EQ(document->get_URL(&value), S_OK);
  EXPECT_EQ(Text(value), "http://example.test/dir/page.html");
  ASSERT_EQ(document->get_title(&value), S_OK);
  EXPECT_EQ(Text(value), "Grüße");
  ASSERT_EQ(document->get_charset(&value), S_OK);
  EXPECT_EQ(Text(value), "utf-8");

  IHTMLElement* body = nullptr;
  ASSERT_EQ(document->get_body(&body), S_OK);
  ASSERT_EQ(body->get_tagName(&value), S_OK);
  EXPECT_EQ(Text(value), "BODY");
  ASSERT_EQ(body->get_innerText(&value), S_OK);
  // The object, embed and images in the body add nothing to its text.
  EXPECT_EQ(Text(value), "Hello");
  ASSERT_EQ(body->get_outerHTML(&value), S_OK);
  std::string outer = Text(value);
  // Only the two ends are compared, which shows that the element's own tags are included; 7 is the
  // length of `</body>`.
  EXPECT_EQ(outer.rfind("<body>", 0), 0u);
  EXPECT_EQ(outer.substr(outer.size() - 7), "</body>");
  body->Release();
}

TEST_F(SnapshotDocumentTest, SelectionRangeGivesMarkupAndText) {
  IHTMLSelectionObject* selection = nullptr;
  ASSERT_EQ(document->get_selection(&selection), S_OK);
  IDispatch* rangeObject = nullptr;
  ASSERT_EQ(selection->createRange(&rangeObject), S_OK);
  // The query yields a reference of its own, so the range and the dispatch pointer it came from
  // are released separately.
  IHTMLTxtRange* range = QueryAs<IHTMLTxtRange>(rangeObject, IID_IHTMLTxtRange);
  ASSERT_NE(range, nullptr);
  BSTR value = nullptr;
  range->get_htmlText(&value);
  EXPECT_EQ(Text(value), "<b>Hel</b>");
  range->get_text(&value);
  EXPECT_EQ(Text(value), "Hel");
  range->Release();
  rangeObject->Release();
  selection->Release();
}

TEST_F(SnapshotDocumentTest, FramesLeadToTheirOwnDocuments) {
  IHTMLFramesCollection2* frames = nullptr;
  ASSERT_EQ(document->get_frames(&frames), S_OK);
  LONG length = -1;
  frames->get_length(&length);
  ASSERT_EQ(length, 1);
  VARIANT index;
  index.vt = VT_I4;
  index.lVal = 0;
  VARIANT result;
  ASSERT_EQ(frames->item(&index, &result), S_OK);
  ASSERT_EQ(result.vt, VT_DISPATCH);
  IHTMLWindow2* window = QueryAs<IHTMLWindow2>(result.pdispVal, IID_IHTMLWindow2);
  ASSERT_NE(window, nullptr);
  IHTMLDocument2* frameDocument = nullptr;
  ASSERT_EQ(window->get_document(&frameDocument), S_OK);
  BSTR value = nullptr;
  frameDocument->get_URL(&value);
  EXPECT_EQ(Text(value), "http://example.test/frame.html");
  frameDocument->Release();
  window->Release();
  // Gives back the reference held in the variant; `window` has its own and was released before.
  VariantClear(&result);

  // With a length of 1 the only valid index is 0, so 1 is the first to be refused.
  index.lVal = 1;
  EXPECT_EQ(frames->item(&index, &result), E_INVALIDARG);
  frames->Release();
}

TEST_F(SnapshotDocumentTest, TagsCollectionFindsElementKindsAndKeepsStyles) {
  IHTMLElementCollection* all = nullptr;
  ASSERT_EQ(document->get_all(&all), S_OK);
  VARIANT tag;
  tag.vt = VT_BSTR;
  tag.bstrVal = BstrFromUtf8("img");
  IDispatch* imagesObject = nullptr;
  ASSERT_EQ(all->tags(tag, &imagesObject), S_OK);
  // Frees the tag's string, which the variant has owned since it was made.
  VariantClear(&tag);
  IHTMLElementCollection* images = QueryAs<IHTMLElementCollection>(imagesObject,
                                                                 IID_IHTMLElementCollection);
  imagesObject->Release();
  LONG length = 0;
  images->get_length(&length);
  ASSERT_EQ(length, 2);  // tag names match without regard to case

  VARIANT index;
  index.vt = VT_I4;
  index.lVal = 0;
  IDispatch* first = nullptr;
  ASSERT_EQ(images->item(index, index, &first), S_OK);
  IHTMLImgElement* image = QueryAs<IHTMLImgElement>(first, IID_IHTMLImgElement);
  ASSERT_NE(image, nullptr);
  // An element answers the interface of its own kind and refuses the others, which is how callers
  // tell images from embeds.
  EXPECT_EQ(QueryAs<IHTMLEmbedElement>(first, IID_IHTMLEmbedElement), nullptr);
  LONG width = 0;
  image->get_width(&width);
  EXPECT_EQ(width, 20);
  BSTR value = nullptr;
  image->get_src(&value);
  // The source comes back as the markup has it, not resolved against the page's address.
  EXPECT_EQ(Text(value), "a.gif");

  IHTMLElement* element = QueryAs<IHTMLElement>(first, IID_IHTMLElement);
  IHTMLStyle* style = nullptr;
  element->get_style(&style);
  style->put_visibility(BstrFromUtf8("hidden"));
  style->Release();
  element->Release();
  image->Release();
  first->Release();
  images->Release();

  // The same element reached again through a new collection keeps what was set on it.
  ASSERT_EQ(all->item(VARIANT(), index, &first), S_OK);  // the HTML element
  first->Release();
  IHTMLElementCollection* again = nullptr;
  document->get_all(&again);
  tag.vt = VT_BSTR;
  // Asked for in capitals this time: item 0 is the same `a.gif` image, reached through new objects
  // throughout.
  tag.bstrVal = BstrFromUtf8("IMG");
  again->tags(tag, &imagesObject);
  VariantClear(&tag);
  images = QueryAs<IHTMLElementCollection>(imagesObject, IID_IHTMLElementCollection);
  images->item(index, index, &first);
  element = QueryAs<IHTMLElement>(first, IID_IHTMLElement);
  element->get_style(&style);
  style->get_visibility(&value);
  EXPECT_EQ(Text(value), "hidden");
  style->Release();
  element->Release();
  first->Release();
  images->Release();
  imagesObject->Release();
  again->Release();
  all->Release();
}

TEST_F(SnapshotDocumentTest, OffersWholeMarkupAndResources) {
  IPageContent* content = QueryAs<IPageContent>(document, IID_IPageContent);
  ASSERT_NE(content, nullptr);
  std::string markup;
  content->GetDocumentMarkup(&markup);
  // The markup must come back whole and unchanged, head included, not rebuilt from the parsed
  // elements.
  EXPECT_EQ(markup, SamplePage().markup);
  std::vector<PageResource> resources;
  content->GetResources(&resources);
  ASSERT_EQ(resources.size(), 1u);
  EXPECT_EQ(resources[0].bytes.size(), 5u);  // bytes are kept whole, zero bytes included
  content->Release();
}

// Items by id or name, as the live document's collections answer them; the name may stand in
// either argument, and an index out of range or a name no element carries is refused.
TEST(SnapshotDocument, CollectionItemsByIdOrName) {
  DocumentSnapshot page;
  // Four elements in document order: body, p, a, p. The indexes 0 to 3 are therefore valid, and 4,
  // used below, is the first beyond. The anchor's name is written with a reference and has to be
  // found by its decoded form, `second&`.
  page.markup = "<body><p id=first>1</p><a name=\"second&amp;\">2</a><p>3</p></body>";
  IHTMLDocument2* document = CreateSnapshotDocument(page);
  IHTMLElementCollection* all = nullptr;
  ASSERT_EQ(document->get_all(&all), S_OK);
  // Gives the found element's text, or "refused" when the lookup fails; both references are
  // released before it returns.
  auto textOfItem = [&](VARIANT name, VARIANT index) -> std::string {
    IDispatch* found = nullptr;
    if (all->item(name, index, &found) != S_OK) return "refused";
    IHTMLElement* element = QueryAs<IHTMLElement>(found, IID_IHTMLElement);
    found->Release();
    BSTR value = nullptr;
    element->get_innerText(&value);
    element->Release();
    return Text(value);
  };
  auto text = [](const char* value) {
    VARIANT v;
    v.vt = VT_BSTR;
    v.bstrVal = BstrFromUtf8(value);
    return v;
  };
  VARIANT beyond;
  beyond.vt = VT_I4;
  beyond.lVal = 4;
  VARIANT first = text("first"), second = text("second&"), none = text("none");
  EXPECT_EQ(textOfItem(first, VARIANT()), "1");
  EXPECT_EQ(textOfItem(VARIANT(), second), "2");
  EXPECT_EQ(textOfItem(none, VARIANT()), "refused");
  EXPECT_EQ(textOfItem(beyond, VARIANT()), "refused");
  // These three own strings, needed until the last lookup; `beyond` holds a number and has nothing
  // to free.
  for (VARIANT* v : {&first, &second, &none}) VariantClear(v);
  all->Release();
  document->Release();
}

TEST(SnapshotDocument, DocumentWithoutBodyAnswersFailure) {
  DocumentSnapshot bare;
  bare.markup = "just text";
  IHTMLDocument2* document = CreateSnapshotDocument(bare);
  // Starts as a pointer that is not null, so the check below proves that the failing call cleared
  // it.
  IHTMLElement* body = reinterpret_cast<IHTMLElement*>(1);
  EXPECT_TRUE(FAILED(document->get_body(&body)));
  EXPECT_EQ(body, nullptr);
  document->Release();
}

}  // namespace
