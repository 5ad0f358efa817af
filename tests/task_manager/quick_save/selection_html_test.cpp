// The selection of a page, searched through its frames.
#include "task_manager/quick_save/selection_html.h"

#include "platform/com/com_ptr.h"
#include "platform/html/document_snapshot.h"

#include <gtest/gtest.h>

namespace {

DocumentSnapshot Page(const std::string& url, const std::string& selection,
                      std::vector<DocumentSnapshot> frames = {}) {
  DocumentSnapshot page;
  page.url = url;
  page.markup = "<html><body>" + url + "</body></html>";
  page.selectionHtml = selection;
  page.frames = std::move(frames);
  return page;
}

std::string SelectionOf(DocumentSnapshot page) {
  const auto document = ComPtr<IHTMLDocument2>::Adopt(CreateSnapshotDocument(std::move(page)));
  return SelectionHtml(document.Get());
}

TEST(SelectionHtml, ThePagesOwnSelectionComesFirst) {
  EXPECT_EQ(SelectionOf(Page("top", "<b>top</b>", {Page("f0", "<i>frame</i>")})), "<b>top</b>");
}

TEST(SelectionHtml, WithoutOneTheFirstFrameInIndexOrderAndDepthThatHasOne) {
  // Frame 0 has none itself but its own frame has; frame 1 has one too. Frame 0's inner frame
  // is found first: each frame is searched whole before the next.
  const DocumentSnapshot page =
      Page("top", "", {Page("f0", "", {Page("f0.0", "<p>deep</p>")}), Page("f1", "<p>second</p>")});
  EXPECT_EQ(SelectionOf(page), "<p>deep</p>");
  EXPECT_EQ(SelectionOf(Page("top", "", {Page("f0", ""), Page("f1", "<p>second</p>")})),
            "<p>second</p>");
}

TEST(SelectionHtml, NothingSelectedAnywhereIsEmpty) {
  EXPECT_EQ(SelectionOf(Page("top", "", {Page("f0", ""), Page("f1", "", {Page("f1.0", "")})})), "");
  EXPECT_EQ(SelectionOf(Page("top", "")), "");
  EXPECT_EQ(SelectionHtml(nullptr), "");
}

}  // namespace
