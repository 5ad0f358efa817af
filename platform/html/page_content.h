// What a document can give beyond its object model so that it can be stored whole: the markup of
// the entire page and the resources it loaded. Asked for with QueryInterface on an
// IHTMLDocument2; a document that does not answer it is stored from its object model alone.
#pragma once

#include "platform/html/dispatch.h"

#include <string>
#include <vector>

// {4C7BD0D8-E625-46EC-9D1D-C31BF50337CD}
inline constexpr IID IID_IPageContent = {
    0x4C7BD0D8, 0xE625, 0x46EC, {0x9D, 0x1D, 0xC3, 0x1B, 0xF5, 0x03, 0x37, 0xCD}};

// One loaded resource of a page: its absolute address, MIME type and bytes.
struct PageResource {
  std::string url;
  std::string mimeType;
  std::string bytes;
};

class IPageContent : public IUnknown {
 public:
  // The markup of the whole page (from "<html" or the doctype to the end), UTF-8.
  virtual HRESULT GetDocumentMarkup(std::string* markup) = 0;
  // Every resource the page loaded (images, style sheets, scripts, frame pages), possibly none.
  virtual HRESULT GetResources(std::vector<PageResource>* resources) = 0;
  // The HTTP status the server sent the page with (404 for a "not found" page it sent); 0 when
  // the page did not come over HTTP or the status is not known.
  virtual HRESULT GetResponseStatus(LONG* status) = 0;

 protected:
  ~IPageContent() = default;
};
