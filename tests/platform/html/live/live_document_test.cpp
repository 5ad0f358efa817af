// The document interfaces over a live page: reading the page, its elements, frames and selection
// through the script bridge, changing styles, the page content capture, a frame of another
// origin, and a page that went away.
#include "platform/html/live/live_document.h"
#include "platform/html/interface_access.h"
#include "platform/html/live/live_events.h"

#include "platform/html/capture/quiet_page.h"
#include "platform/html/capture/script_runner.h"
#include "tests/platform/html/capture/fixture_site.h"
#include "tests/platform/html/capture/web_test_support.h"

#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

using qbx::capture::QuietPage;
using qbx::capture::RunScriptAndWait;
using qbx::capture::test::FixtureServer;
using qbx::capture::test::FixtureSite;
using qbx::capture::test::LoadAndWait;

// Owns one reference and releases it at the end of its scope. It takes over the pointer it is
// given without adding a reference, which suits the results of QueryAs and CreateLiveDocument.
// `out` overwrites the pointer without releasing it, so pass it only while the Ref is empty. A
// copy would release the same reference twice.
template <typename T>
struct Ref {
  T* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T** out() { return &p; }
};

// Runs a getter and takes over the string it returns. A refused call reads as "(failed)", so that
// it cannot be mistaken for an empty text, which several tests expect as a real answer.
std::string Text(const std::function<HRESULT(BSTR*)>& get) {
  BSTR value = nullptr;
  if (FAILED(get(&value))) return "(failed)";
  std::string text = Utf8FromBstr(value);
  SysFreeString(value);
  return text;
}

// The variant holds a plain number, so it needs no clearing and can be built right in a call.
VARIANT Index(LONG i) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = i;
  return v;
}

// The collection's element with the id or name.
HRESULT ItemNamed(IHTMLElementCollection* collection, const char* name, IDispatch** element) {
  // The key owns its string and is cleared on success and failure alike; the caller gets a
  // reference in `element` when the lookup succeeds.
  VARIANT key;
  key.vt = VT_BSTR;
  key.bstrVal = BstrFromUtf8(name);
  const HRESULT result = collection->item(key, VARIANT(), element);
  VariantClear(&key);
  return result;
}

// Each test gets its own server, profile and page, loaded before the document object is made over
// it. A fatal failure in SetUp keeps the test body from running, so the tests may use `document_`
// without checking it.
class LiveDocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(LoadAndWait(page_, QUrl(server_.Url("/index.html"))));
    document_.p = CreateLiveDocument(&page_);
  }

  // The document of frame `i` of the page.
  IHTMLDocument2* FrameDocument(LONG i) {
    // Goes from the frame collection to the window and on to its document. Null stands for a
    // failure at any of these steps; otherwise the caller owns the result.
    Ref<IHTMLFramesCollection2> frames;
    if (FAILED(document_->get_frames(frames.out()))) return nullptr;
    VARIANT index = Index(i), result;
    if (FAILED(frames->item(&index, &result)) || result.vt != VT_DISPATCH) return nullptr;
    Ref<IHTMLWindow2> window{QueryAs<IHTMLWindow2>(result.pdispVal, IID_IHTMLWindow2)};
    // Cleared only after the query: the window's own reference must exist before the variant gives
    // up the one it holds.
    VariantClear(&result);
    IHTMLDocument2* frame = nullptr;
    if (!window.p || FAILED(window->get_document(&frame))) return nullptr;
    return frame;
  }

  // The order of these members matters, as they are destroyed from the last to the first: the
  // document lets go of the page, the page goes before the profile it was made with, and the
  // server stops last.
  FixtureServer server_{FixtureSite()};
  QWebEngineProfile profile_;
  QuietPage page_{&profile_};
  Ref<IHTMLDocument2> document_;
};

TEST_F(LiveDocumentTest, AnswersAddressTitleAndCharsetOfThePage) {
  EXPECT_EQ(Text([&](BSTR* v) { return document_->get_URL(v); }), server_.Url("/index.html").toStdString());
  EXPECT_EQ(Text([&](BSTR* v) { return document_->get_title(v); }), "Fixture page no");
  EXPECT_EQ(Text([&](BSTR* v) { return document_->get_charset(v); }), "UTF-8");
}

TEST_F(LiveDocumentTest, ElementsByTagWithAttributesMarkupAndImageInterface) {
  Ref<IHTMLElementCollection> all;
  ASSERT_EQ(document_->get_all(all.out()), S_OK);
  VARIANT tag;
  tag.vt = VT_BSTR;
  tag.bstrVal = BstrFromUtf8("img");
  Ref<IDispatch> imagesDispatch;
  ASSERT_EQ(all->tags(tag, imagesDispatch.out()), S_OK);
  VariantClear(&tag);
  Ref<IHTMLElementCollection> images{QueryAs<IHTMLElementCollection>(imagesDispatch.p, IID_IHTMLElementCollection)};
  ASSERT_TRUE(images.p);
  LONG length = 0;
  ASSERT_EQ(images->get_length(&length), S_OK);
  // Four images make 3 the last valid index, which is why index 4 is refused at the end of this
  // test.
  EXPECT_EQ(length, 4);

  Ref<IDispatch> first;
  ASSERT_EQ(images->item(Index(0), VARIANT(), first.out()), S_OK);
  Ref<IHTMLElement> image{QueryAs<IHTMLElement>(first.p, IID_IHTMLElement)};
  ASSERT_TRUE(image.p);
  EXPECT_EQ(Text([&](BSTR* v) { return image->get_tagName(v); }), "IMG");
  BSTR name = BstrFromUtf8("id");
  VARIANT value;
  ASSERT_EQ(image->getAttribute(name, 0, &value), S_OK);
  ASSERT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(Utf8FromBstr(value.bstrVal), "main");
  VariantClear(&value);
  SysFreeString(name);
  name = BstrFromUtf8("data-none");
  // An absent attribute is not an error: the call succeeds, and only the variant's type tells it
  // from one that is present but empty.
  ASSERT_EQ(image->getAttribute(name, 0, &value), S_OK);
  EXPECT_EQ(value.vt, VT_EMPTY) << "an absent attribute is empty, not an empty text";
  SysFreeString(name);
  EXPECT_NE(Text([&](BSTR* v) { return image->get_outerHTML(v); }).find("img/red.png"), std::string::npos);

  Ref<IHTMLImgElement> img{QueryAs<IHTMLImgElement>(first.p, IID_IHTMLImgElement)};
  ASSERT_TRUE(img.p);
  LONG width = 0;
  ASSERT_EQ(img->get_width(&width), S_OK);
  EXPECT_EQ(width, 20);
  // The same object that answered as an image must refuse to be an embed, since callers learn an
  // element's kind from this query.
  EXPECT_EQ(QueryAs<IHTMLEmbedElement>(first.p, IID_IHTMLEmbedElement), nullptr);

  Ref<IDispatch> byId;
  // The name is looked up among the images alone, as the collection was already narrowed by tag.
  ASSERT_EQ(ItemNamed(images.p, "lazy", byId.out()), S_OK);
  Ref<IHTMLElement> lazy{QueryAs<IHTMLElement>(byId.p, IID_IHTMLElement)};
  EXPECT_NE(Text([&](BSTR* v) { return lazy->get_outerHTML(v); }).find("lazy.png"), std::string::npos);
  Ref<IDispatch> beyond;
  EXPECT_EQ(images->item(Index(4), VARIANT(), beyond.out()), E_INVALIDARG);
}

TEST_F(LiveDocumentTest, StyleChangesReachThePage) {
  Ref<IHTMLElement> body;
  ASSERT_EQ(document_->get_body(body.out()), S_OK);
  Ref<IHTMLStyle> style;
  ASSERT_EQ(body->get_style(style.out()), S_OK);
  BSTR hidden = BstrFromUtf8("hidden");
  ASSERT_EQ(style->put_visibility(hidden), S_OK);
  SysFreeString(hidden);
  // Asks the page itself, past the document interfaces: a style that was merely remembered on this
  // side would pass the getter's check below but not this one.
  const auto seen = RunScriptAndWait(page_, "getComputedStyle(document.body).visibility");
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->toString(), "hidden");
  EXPECT_EQ(Text([&](BSTR* v) { return style->get_visibility(v); }), "hidden");
}

TEST_F(LiveDocumentTest, FramesGiveTheirOwnDocuments) {
  Ref<IHTMLFramesCollection2> frames;
  ASSERT_EQ(document_->get_frames(frames.out()), S_OK);
  LONG length = 0;
  ASSERT_EQ(frames->get_length(&length), S_OK);
  EXPECT_EQ(length, 2);
  Ref<IHTMLDocument2> second{FrameDocument(1)};
  ASSERT_TRUE(second.p);
  // The second frame lies in a subdirectory and answers with its own address, not with that of the
  // page around it.
  EXPECT_EQ(Text([&](BSTR* v) { return second->get_URL(v); }), server_.Url("/sub/frame2.html").toStdString());
  Ref<IHTMLElement> body;
  ASSERT_EQ(second->get_body(body.out()), S_OK);
  // Markup keeps the relative source as written; it is not resolved against the frame's address.
  EXPECT_NE(Text([&](BSTR* v) { return body->get_innerHTML(v); }).find("../img/f2.png"), std::string::npos);
  EXPECT_EQ(QueryAs<IPageContent>(second.p, IID_IPageContent), nullptr)
      << "a frame is captured as part of its page";
  // The page has two frames, so index 2 is the first beyond the end.
  VARIANT index = Index(2), result;
  EXPECT_EQ(frames->item(&index, &result), E_INVALIDARG);
}

TEST_F(LiveDocumentTest, SelectionGivesMarkupAndTextOrNone) {
  Ref<IHTMLSelectionObject> none;
  // Having nothing selected is no failure: a selection object is still given, and its type says
  // "None".
  ASSERT_EQ(document_->get_selection(none.out()), S_OK);
  EXPECT_EQ(Text([&](BSTR* v) { return none->get_type(v); }), "None");

  // Earlier ranges are removed first, since the engine ignores an added range while another one is
  // selected. The closing `true` gives the script a value to answer with; `addRange` itself
  // returns none.
  ASSERT_TRUE(RunScriptAndWait(page_, "var r = document.createRange();"
                                      "r.selectNodeContents(document.querySelector('p'));"
                                      "getSelection().removeAllRanges(); getSelection().addRange(r); true"));
  // Asked for again after the script ran, so the test does not rest on an earlier selection object
  // following the page.
  Ref<IHTMLSelectionObject> selection;
  ASSERT_EQ(document_->get_selection(selection.out()), S_OK);
  EXPECT_EQ(Text([&](BSTR* v) { return selection->get_type(v); }), "Text");
  Ref<IDispatch> rangeDispatch;
  ASSERT_EQ(selection->createRange(rangeDispatch.out()), S_OK);
  Ref<IHTMLTxtRange> range{QueryAs<IHTMLTxtRange>(rangeDispatch.p, IID_IHTMLTxtRange)};
  ASSERT_TRUE(range.p);
  EXPECT_EQ(Text([&](BSTR* v) { return range->get_text(v); }), "Caf\xC3\xA9 text");
  // The range covers the paragraph's contents and not the paragraph, so its markup has no tags and
  // equals its text.
  EXPECT_EQ(Text([&](BSTR* v) { return range->get_htmlText(v); }), "Caf\xC3\xA9 text");
}

TEST_F(LiveDocumentTest, PageContentHoldsEveryResourceWithFramesUnderTheirAddresses) {
  Ref<IPageContent> content{QueryAs<IPageContent>(document_.p, IID_IPageContent)};
  ASSERT_TRUE(content.p);
  std::string markup;
  ASSERT_EQ(content->GetDocumentMarkup(&markup), S_OK);
  const std::string frame1 = server_.Url("/frame1.html").toStdString();
  // The frame's element must carry the very address under which the frame is stored among the
  // resources, or a reader could not match the two.
  EXPECT_NE(markup.find("src=\"" + frame1 + "\""), std::string::npos) << markup;
  std::vector<PageResource> resources;
  ASSERT_EQ(content->GetResources(&resources), S_OK);
  std::map<std::string, std::string> typeOf;
  // Keyed by full address, query included: red.png is found only together with its `?size=20&v=2`.
  // A missing entry reads as an empty type further down and fails the comparison there.
  for (const PageResource& resource : resources) typeOf[resource.url] = resource.mimeType;
  for (const char* path : {"/style.css", "/extra.css", "/img/bg.png", "/img/box.png", "/img/f1.png",
                           "/img/f2.png", "/img/lazy.png", "/img/red.png?size=20&v=2"})
    EXPECT_TRUE(typeOf.count(server_.Url(path).toStdString())) << path;
  EXPECT_EQ(typeOf[frame1], "text/html");
  EXPECT_EQ(typeOf[server_.Url("/sub/frame2.html").toStdString()], "text/html");
}

TEST_F(LiveDocumentTest, SnapshotHoldsPageFramesAndSelection) {
  ASSERT_TRUE(RunScriptAndWait(page_, "getSelection().selectAllChildren(document.querySelector('p')); true"));
  // Without the capture, frames come as nested snapshots with markup of their own, and no
  // resources are gathered.
  const DocumentSnapshot snapshot = SnapshotFromLivePage(&page_, false);
  EXPECT_EQ(snapshot.url, server_.Url("/index.html").toStdString());
  EXPECT_EQ(snapshot.title, "Fixture page no");
  // Finding the text at position 0 makes this a test of how the markup begins: the doctype belongs
  // to the snapshot although it is not part of any element.
  EXPECT_EQ(snapshot.markup.rfind("<!DOCTYPE html>", 0), 0u) << snapshot.markup.substr(0, 40);
  EXPECT_EQ(snapshot.selectionText, "Caf\xC3\xA9 text");
  ASSERT_EQ(snapshot.frames.size(), 2u);
  EXPECT_NE(snapshot.frames[0].markup.find("img/f1.png"), std::string::npos);
  EXPECT_TRUE(snapshot.resources.empty());
  EXPECT_NE(snapshot.markup.find("<script"), std::string::npos) << "the document as it is now";

  // With the capture, the markup is the stored form, and the frame's document appears among the
  // resources under its address.
  const DocumentSnapshot whole = SnapshotFromLivePage(&page_, true);
  EXPECT_EQ(whole.markup.find("<script"), std::string::npos) << "stored without its scripts";
  std::set<std::string> addresses;
  for (const PageResource& resource : whole.resources) addresses.insert(resource.url);
  EXPECT_TRUE(addresses.count(server_.Url("/img/bg.png").toStdString()));
  EXPECT_TRUE(addresses.count(server_.Url("/frame1.html").toStdString()));
  // The capture must leave the reader's selection readable.
  EXPECT_EQ(whole.selectionText, "Caf\xC3\xA9 text");
}

TEST_F(LiveDocumentTest, EveryCallFailsOnceThePageIsGone) {
  Ref<IHTMLElement> body;
  // Taken from the first page and kept until the end of the test, where it stands for an element
  // whose document was replaced.
  ASSERT_EQ(document_->get_body(body.out()), S_OK);
  {
    // The page is deleted by hand while the document object still refers to it. The profile is
    // declared first because it has to outlive its page.
    QWebEngineProfile profile;
    auto* gone = new QuietPage(&profile);
    ASSERT_TRUE(LoadAndWait(*gone, QUrl(server_.Url("/frame1.html"))));
    Ref<IHTMLDocument2> orphan{CreateLiveDocument(gone)};
    delete gone;
    EXPECT_EQ(Text([&](BSTR* v) { return orphan->get_title(v); }), "(failed)");
    Ref<IHTMLElementCollection> all;
    // The call has to notice that the page is gone and report failure, rather than use the dead
    // pointer.
    EXPECT_EQ(orphan->get_all(all.out()), E_FAIL);
  }
  // After the page navigates, elements of the old document are gone too.
  ASSERT_TRUE(LoadAndWait(page_, QUrl(server_.Url("/frame1.html"))));
  // `page_` itself is alive here. Its old document is not, so the element must fail instead of
  // answering from the new page.
  EXPECT_EQ(Text([&](BSTR* v) { return body->get_innerHTML(v); }), "(failed)");
}

// A host page that lets the bridge answer its prompts, as the browser host's page does.
class BridgePage final : public QWebEnginePage {
 public:
  using QWebEnginePage::QWebEnginePage;
  // Prompts the bridge did not take for its own, which a real host would show to the user; the
  // test expects none.
  QStringList shownPrompts;

 protected:
  // A script's `prompt` blocks until it is answered, which lets the page wait for a handler on
  // this side while its event is still being dispatched. Returning true hands `result` to the
  // script.
  bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString* result) override {
    if (qbx::live::AnswerBridgePrompt(this, message, result)) return true;
    shownPrompts << message;
    return false;
  }
};

// A selection-start handler that counts its calls and cancels when told to.
class CountingHandler final : public IDispatch {
 public:
  bool cancel = false;
  int calls = 0;
  // Starts at one for the test's own hold, so a page that keeps the handler brings it to two. The
  // test reads this number to see who still holds it.
  ULONG references = 1;
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }  // lives on the test's stack
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, OLECHAR**, UINT, LCID, DISPID*) override { return S_OK; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    // An event handler is called through its default member; other members count for nothing here.
    if (id != DISPID_VALUE) return S_OK;
    ++calls;
    // The caller may pass no place for a result. False cancels the event; leaving the result
    // untouched lets the selection start.
    if (cancel && result) {
      result->vt = VT_BOOL;
      result->boolVal = VARIANT_FALSE;
    }
    return S_OK;
  }
};

// True when a selection start on the body went through (no handler cancelled it).
bool SelectionStartAllowed(QWebEnginePage& page) {
  // `dispatchEvent` returns false when a handler cancelled the event, which works only because the
  // event is made cancelable. A script without an answer also reads as not allowed, so the test
  // checks the handler's call count as well.
  const auto allowed = RunScriptAndWait(
      page, "document.body.dispatchEvent(new Event('selectstart', {bubbles: true, cancelable: true}))");
  return allowed && allowed->toBool();
}

TEST(LiveDocumentEvents, SelectStartHandlerIsCalledByThePageAndCanCancel) {
  FixtureServer server(FixtureSite());
  ASSERT_TRUE(server.Start());
  QWebEngineProfile profile;
  // Declared outside the page's block, because the page's end still releases it and the count is
  // read after that.
  CountingHandler handler;
  {
    BridgePage page(&profile);
    ASSERT_TRUE(LoadAndWait(page, QUrl(server.Url("/frame1.html"))));
    VARIANT value;
    value.vt = VT_DISPATCH;
    value.pdispVal = &handler;
    {
      // This document object is gone before the first selection is tried, so the handler must be
      // held by something that lasts as long as the page.
      Ref<IHTMLDocument2> document{CreateLiveDocument(&page)};
      ASSERT_EQ(document->put_onselectstart(value), S_OK);
      VARIANT readBack;
      ASSERT_EQ(document->get_onselectstart(&readBack), S_OK);
      EXPECT_EQ(readBack.vt, VT_DISPATCH);
      EXPECT_EQ(readBack.pdispVal, &handler);
      // Reading the handler hands out another reference; clearing the variant gives it back, or
      // the counts below would be one too high.
      VariantClear(&readBack);
    }
    // The handler outlives the document object that set it.
    EXPECT_TRUE(SelectionStartAllowed(page));
    handler.cancel = true;
    EXPECT_FALSE(SelectionStartAllowed(page));
    // One call that let the selection start and one that cancelled it: setting and reading the
    // handler did not call it.
    EXPECT_EQ(handler.calls, 2);
    EXPECT_TRUE(page.shownPrompts.isEmpty());

    // An empty variant removes the handler. `cancel` is still true at this point, so the next
    // selection is allowed only if the handler is really no longer called, and the count stays at
    // 2.
    VARIANT empty;
    Ref<IHTMLDocument2> document{CreateLiveDocument(&page)};
    ASSERT_EQ(document->put_onselectstart(empty), S_OK);
    EXPECT_TRUE(SelectionStartAllowed(page));
    EXPECT_EQ(handler.calls, 2);
    EXPECT_EQ(handler.references, 1u) << "a cleared handler is released";

    // Set once more so that the page goes away while it holds a handler: two references inside the
    // block, one after it.
    ASSERT_EQ(document->put_onselectstart(value), S_OK);
    EXPECT_EQ(handler.references, 2u);
  }
  EXPECT_EQ(handler.references, 1u) << "the page's end releases its handler";
}

// A second server with the same files. Its port differs from that of the server of the outer page,
// and this alone makes its pages another origin.
class CrossOriginFrameTest : public testing::Test {
 protected:
  FixtureServer other_{FixtureSite()};
};

TEST_F(CrossOriginFrameTest, FrameOfAnotherOriginCannotBeRead) {
  ASSERT_TRUE(other_.Start());
  auto site = FixtureSite();
  // The frame is named by its full address on the other server; a relative one would load from the
  // outer page's own origin.
  site.insert("/outer.html", {"text/html", ("<html><body><iframe src=\"" + other_.Url("/frame1.html") +
                                            "\"></iframe></body></html>").toUtf8()});
  FixtureServer server(site);
  ASSERT_TRUE(server.Start());
  QWebEngineProfile profile;
  QuietPage page(&profile);
  ASSERT_TRUE(LoadAndWait(page, QUrl(server.Url("/outer.html"))));
  Ref<IHTMLDocument2> document{CreateLiveDocument(&page)};
  Ref<IHTMLFramesCollection2> frames;
  ASSERT_EQ(document->get_frames(frames.out()), S_OK);
  VARIANT index = Index(0), result;
  // The frame is still counted and has a window. Only the step to its document is refused, and it
  // must leave the pointer null.
  ASSERT_EQ(frames->item(&index, &result), S_OK);
  Ref<IHTMLWindow2> window{QueryAs<IHTMLWindow2>(result.pdispVal, IID_IHTMLWindow2)};
  VariantClear(&result);
  Ref<IHTMLDocument2> frame;
  EXPECT_EQ(window->get_document(frame.out()), E_FAIL);
  EXPECT_EQ(frame.p, nullptr);
}

// A walk over a collection: the element kinds' values read for all of its elements at once, and
// style changes sent with the next script.
class CollectionWalkTest : public testing::Test {
 protected:
  void SetUp() override {
    auto site = FixtureSite();
    // One element for each way a value can arise: given in the markup, taken from the loaded
    // picture, absent, from a picture that fails to load or is not displayed, and with characters
    // that need quoting on the way through a script. There are seven images, two embeds and three
    // objects.
    site.insert("/kinds.html", {"text/html", QByteArray(
        "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Kinds</title></head><body>"
        "<img id='sized' src='img/red.png?size=20&v=2' width='32' height='24'>"
        "<img id='natural' src='img/box.png'>"
        "<img id='nosource' width='18'>"
        "<img id='broken' src='missing.png' width='40'>"
        "<img id='undisplayed' src='img/box.png' style='display:none'>"
        "<img id='quoted' src='a &quot;b&quot; caf\xC3\xA9.gif' height='17'>"
        "<img id='removed' src='img/box.png' width='21' height='22'>"
        "<embed id='swf' src='movie.swf?x=1' type='application/x-test' width='20' height='20'>"
        "<embed id='bare' type='application/x-test'>"
        "<object id='flash' classid='CLSID:D27CDB6E-AE6D-11CF-96B8-444553540000'></object>"
        "<object id='plain'></object>"
        "<object id='odd' classid='x\"y\\z'></object>"
        "</body></html>")});
    server_ = std::make_unique<FixtureServer>(site);
    ASSERT_TRUE(server_->Start());
    ASSERT_TRUE(LoadAndWait(page_, QUrl(server_->Url("/kinds.html"))));
    document_.p = CreateLiveDocument(&page_);
  }

  // The elements of the tag, as a new collection (a new walk).
  IHTMLElementCollection* Tagged(const char* name) {
    // The full collection is released on return, so the caller's walk depends on the tagged
    // collection alone. Null means that a step failed; otherwise the caller owns the result.
    Ref<IHTMLElementCollection> all;
    if (FAILED(document_->get_all(all.out()))) return nullptr;
    VARIANT tag;
    tag.vt = VT_BSTR;
    tag.bstrVal = BstrFromUtf8(name);
    Ref<IDispatch> found;
    const HRESULT result = all->tags(tag, found.out());
    VariantClear(&tag);
    if (FAILED(result)) return nullptr;
    return QueryAs<IHTMLElementCollection>(found.p, IID_IHTMLElementCollection);
  }
  static std::vector<IDispatch*> Items(IHTMLElementCollection* collection) {
    // Each item comes with a reference that the caller must release. An item that cannot be read
    // is left out, so a shorter list shows in the tests' size checks.
    std::vector<IDispatch*> items;
    LONG length = 0;
    collection->get_length(&length);
    for (LONG i = 0; i < length; ++i) {
      IDispatch* item = nullptr;
      if (SUCCEEDED(collection->item(Index(i), VARIANT(), &item))) items.push_back(item);
    }
    return items;
  }
  static std::string Id(IDispatch* item) {
    Ref<IHTMLElement> element{QueryAs<IHTMLElement>(item, IID_IHTMLElement)};
    BSTR name = BstrFromUtf8("id");
    VARIANT value;
    element->getAttribute(name, 0, &value);
    SysFreeString(name);
    // An element without an id reads as "(none)" instead of failing.
    std::string id = value.vt == VT_BSTR ? Utf8FromBstr(value.bstrVal) : "(none)";
    VariantClear(&value);
    return id;
  }
  static std::string Number(const std::function<HRESULT(LONG*)>& get) {
    // A getter that succeeds without writing a value shows as -1, which no test expects.
    LONG value = -1;
    const HRESULT result = get(&value);
    return FAILED(result) ? "(failed)" : std::to_string(value);
  }
  // Every value the element's own kind reads, by name.
  static std::map<std::string, std::string> KindValues(IDispatch* item) {
    // Tries the three kinds in turn and records only what the element answers to. Two results are
    // therefore equal only if the kinds agree as well as the values: an image yields src, width
    // and height, an object just classid.
    std::map<std::string, std::string> values;
    if (Ref<IHTMLImgElement> img{QueryAs<IHTMLImgElement>(item, IID_IHTMLImgElement)}; img.p) {
      values["src"] = Text([&](BSTR* v) { return img->get_src(v); });
      values["width"] = Number([&](LONG* v) { return img->get_width(v); });
      values["height"] = Number([&](LONG* v) { return img->get_height(v); });
    }
    if (Ref<IHTMLEmbedElement> embed{QueryAs<IHTMLEmbedElement>(item, IID_IHTMLEmbedElement)}; embed.p)
      values["src"] = Text([&](BSTR* v) { return embed->get_src(v); });
    if (Ref<IHTMLObjectElement> object{QueryAs<IHTMLObjectElement>(item, IID_IHTMLObjectElement)}; object.p)
      values["classid"] = Text([&](BSTR* v) { return object->get_classid(v); });
    return values;
  }
  // Id -> kind values of every element of the tag, read through the collection while it is held
  // (`walking`) or one at a time after it was released.
  std::map<std::string, std::map<std::string, std::string>> ReadAll(const char* tag, bool walking) {
    // Two elements with one id would fall into one entry, so the size of the result is also a
    // check that all were told apart.
    std::map<std::string, std::map<std::string, std::string>> byId;
    IHTMLElementCollection* collection = Tagged(tag);
    if (!collection) return byId;
    std::vector<IDispatch*> items = Items(collection);
    // Letting the collection go before the first value is read takes the elements out of their
    // walk, so each has to ask the page by itself.
    if (!walking) collection->Release();
    for (IDispatch* item : items) {
      byId[Id(item)] = KindValues(item);
      item->Release();
    }
    if (walking) collection->Release();
    return byId;
  }
  static std::string Visibility(QWebEnginePage& page, const char* id) {
    // Reads the element's inline style by a script of its own, not through the document
    // interfaces. An empty text means that nothing was set; "(no answer)" means that the script
    // failed.
    const auto value = RunScriptAndWait(page, QString("document.getElementById('%1').style.visibility").arg(id));
    return value ? value->toString().toStdString() : "(no answer)";
  }
  // Success here says only that the change was accepted; during a walk it may still be waiting to
  // be sent to the page.
  static void Hide(IDispatch* item) {
    Ref<IHTMLElement> element{QueryAs<IHTMLElement>(item, IID_IHTMLElement)};
    Ref<IHTMLStyle> style;
    ASSERT_EQ(element->get_style(style.out()), S_OK);
    BSTR hidden = BstrFromUtf8("hidden");
    EXPECT_EQ(style->put_visibility(hidden), S_OK);
    SysFreeString(hidden);
  }

  std::unique_ptr<FixtureServer> server_;
  QWebEngineProfile profile_;
  QuietPage page_{&profile_};
  Ref<IHTMLDocument2> document_;
};

TEST_F(CollectionWalkTest, WalkAnswersWhatEachElementAnswersOnItsOwn) {
  // Taken out of the document after the collection was made: still readable through either way.
  Ref<IHTMLElementCollection> kept{Tagged("img")};
  ASSERT_TRUE(RunScriptAndWait(page_, "document.getElementById('removed').remove(), true"));
  const struct {
    const char* tag;
    std::size_t elements;
  } kinds[] = {{"IMG", 6}, {"EMBED", 2}, {"OBJECT", 3}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.tag);
    const auto walked = ReadAll(kind.tag, true);
    // The same elements read both ways; the second call makes its own collection and releases it
    // before reading.
    EXPECT_EQ(walked, ReadAll(kind.tag, false));
    EXPECT_EQ(walked.size(), kind.elements);
  }
  {
    Ref<IDispatch> removed;
    ASSERT_EQ(ItemNamed(kept.p, "removed", removed.out()), S_OK);
    const auto values = KindValues(removed.p);
    // An element taken out of the document keeps its attributes and its resolved source, and the
    // older collection must still lead to it.
    EXPECT_EQ(values.at("width"), "21");
    EXPECT_EQ(values.at("src"), server_->Url("/img/box.png").toStdString());
  }
  // What the two ways agree on is the page's real answer.
  const auto images = ReadAll("IMG", true);
  EXPECT_EQ(images.at("sized").at("src"), server_->Url("/img/red.png?size=20&v=2").toStdString());
  EXPECT_EQ(images.at("sized").at("width"), "32");
  EXPECT_EQ(images.at("sized").at("height"), "24");
  // This image has no width in its markup, so the 20 can only come from the loaded picture.
  EXPECT_EQ(images.at("natural").at("width"), "20");
  // No source stays an empty text and is not resolved into the address of the page.
  EXPECT_EQ(images.at("nosource").at("src"), "");
  EXPECT_EQ(images.at("nosource").at("width"), "18");
  // The address is resolved and encoded by the page: a blank becomes %20, a quote %22, and the
  // accented letter its two UTF-8 bytes, %C3%A9.
  EXPECT_EQ(images.at("quoted").at("src"), server_->Url("/a%20%22b%22%20caf%C3%A9.gif").toStdString());
  const auto embeds = ReadAll("EMBED", true);
  EXPECT_EQ(embeds.at("swf").at("src"), server_->Url("/movie.swf?x=1").toStdString());
  EXPECT_EQ(embeds.at("bare").at("src"), "");
  const auto objects = ReadAll("OBJECT", true);
  EXPECT_EQ(objects.at("flash").at("classid"), "CLSID:D27CDB6E-AE6D-11CF-96B8-444553540000");
  EXPECT_EQ(objects.at("plain").at("classid"), "");
  // The quote and the backslash have to survive the transport from the script unchanged.
  EXPECT_EQ(objects.at("odd").at("classid"), "x\"y\\z");
}

TEST_F(CollectionWalkTest, WalkReadsOneMomentAndTheNextWalkSeesLaterChanges) {
  Ref<IHTMLElementCollection> walk{Tagged("img")};
  ASSERT_TRUE(walk.p);
  // Collecting the items reads no kind values yet. The first value asked of any of them fixes the
  // moment for the whole walk, so reading `sized` also settles what `natural` will answer.
  std::vector<IDispatch*> items = Items(walk.p);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(KindValues(items[0]).at("width"), "32");  // the walk reads the page here
  ASSERT_TRUE(RunScriptAndWait(page_, "var e = document.getElementById('natural');"
                                      "e.src = 'img/red.png?size=20&v=2'; e.width = 50; true"));
  // The page already says 50 by now, but this walk read 20 together with the first image's 32 and
  // keeps to it.
  const auto during = KindValues(items[1]);
  EXPECT_EQ(during.at("src"), server_->Url("/img/box.png").toStdString()) << "as the walk found it";
  EXPECT_EQ(during.at("width"), "20");

  // A second collection reads its own moment, even while the first walk is still held.
  const auto next = ReadAll("IMG", true).at("natural");
  EXPECT_EQ(next.at("src"), server_->Url("/img/red.png?size=20&v=2").toStdString());
  EXPECT_EQ(next.at("width"), "50");
  // Released by hand to end the walk in the middle of the test; the pointer is then set to null so
  // that the Ref does not release it again.
  walk.p->Release();
  walk.p = nullptr;
  const auto afterwards = KindValues(items[1]);
  EXPECT_EQ(afterwards.at("width"), "50") << "an element kept after its walk asks the page";
  for (IDispatch* item : items) item->Release();
}

TEST_F(CollectionWalkTest, StyleChangesOfAWalkReachThePageBeforeAnythingElseIsAsked) {
  Ref<IHTMLElementCollection> walk{Tagged("img")};
  ASSERT_TRUE(walk.p);
  // The items follow document order: 0 is `sized`, 1 `natural`, 2 `nosource` and 3 `broken`.
  std::vector<IDispatch*> items = Items(walk.p);
  ASSERT_GE(items.size(), 3u);

  // Read back through the bridge: sent ahead of the read.
  Hide(items[0]);
  {
    Ref<IHTMLElement> element{QueryAs<IHTMLElement>(items[0], IID_IHTMLElement)};
    Ref<IHTMLStyle> style;
    ASSERT_EQ(element->get_style(style.out()), S_OK);
    EXPECT_EQ(Text([&](BSTR* v) { return style->get_visibility(v); }), "hidden");
  }
  // Left queued while the walk lives: sent when the event loop next runs.
  Hide(items[1]);
  // Runs what is already waiting in the event loop, without a pause; that one turn must be enough
  // to send the change.
  qbx::capture::PumpEvents(0);
  EXPECT_EQ(Visibility(page_, "natural"), "hidden");
  // The last change of a walk: sent as the walk ends.
  Hide(items[2]);
  // No events are pumped between this change and the release, so the end of the walk has to send
  // it.
  walk.p->Release();
  walk.p = nullptr;
  EXPECT_EQ(Visibility(page_, "nosource"), "hidden");
  // This image was never hidden, which shows that the changes sent together each reached their own
  // element.
  EXPECT_EQ(Visibility(page_, "broken"), "");
  for (IDispatch* item : items) item->Release();
}

}  // namespace
