// A document held in memory: what a page looked like when it was captured (address, title,
// charset, markup, frames, selection and, when known, the resources it loaded). It answers the
// document interfaces of html_document.h and IPageContent, so everything that reads a live
// document reads a snapshot the same way.
#pragma once

#include "platform/html/html_document.h"
#include "platform/html/page_content.h"

#include <functional>
#include <string>
#include <vector>

struct DocumentSnapshot {
  std::string url;
  std::string title;
  std::string charset;
  std::string markup;  // the whole page, UTF-8
  std::string selectionHtml;
  std::string selectionText;
  std::vector<DocumentSnapshot> frames;
  std::vector<PageResource> resources;
  int responseStatus = 0;  // the server's HTTP status, 0 when not known
  // For a page whose whole content (the stored markup and its resources) comes later than the
  // rest: called once, when IPageContent is first asked for markup or resources, to fill both.
  // False when the content could not be had; IPageContent then fails rather than pass the page
  // off without its resources.
  std::function<bool(std::string& markup, std::vector<PageResource>& resources)> laterContent;
};

// A new document over the snapshot, with one reference held by the caller.
IHTMLDocument2* CreateSnapshotDocument(DocumentSnapshot snapshot);
