// Saves N snapshot documents into one book through the library's SaveDocument; used by the
// test of several processes writing one book. Usage: save_helper <program folder> <book> <N> <tag>
// Exit code 0 when every save answered nonzero with a new article ID.
#include "tests/outside/quillbox_api/book_api.h"
#include "platform/html/document_snapshot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  BookApi api(argv[1]);
  const int count = std::atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    DocumentSnapshot page;
    page.url = std::string("http://example.test/") + argv[4] + "/" + std::to_string(i) + ".html";
    page.title = std::string(argv[4]) + " " + std::to_string(i);
    page.markup = "<html><body><p>page " + std::to_string(i) + "</p><img src=a.png></body></html>";
    page.resources.push_back({"http://example.test/" + std::string(argv[4]) + "/a.png",
                              "image/png", std::string(300, static_cast<char>(i))});
    IHTMLDocument2* document = CreateSnapshotDocument(page);
    SaveRequest request;
    std::memset(&request, 0, sizeof request);
    int saved = api.SaveDocument(argv[2], document, &request);
    document->Release();
    if (!saved || request.Values[SaveRequest::kNewArticleIndex] <= 0) {
      std::fprintf(stderr, "save %d failed\n", i);
      return 1;
    }
  }
  return 0;
}
