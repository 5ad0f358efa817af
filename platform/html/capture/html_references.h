// Rewrites the references of serialized HTML markup: the resource attributes of elements (src,
// the href of link elements, srcset, background, poster, data), style attributes and style
// elements (through the style sheet rewriter). Everything else is copied byte for byte.
#pragma once

#include "platform/html/capture/css_references.h"

#include <QByteArray>

namespace qbx::capture {

struct HtmlRewriteOptions {
  // Drop <base> elements, so that rewritten relative references resolve against the file itself.
  bool dropBaseElements = true;
  // Remove every srcset, so that elements show their src (for readers that rewrite src only).
  bool dropSrcset = false;
  // Make every charset declaration of a meta element say UTF-8 (for markup converted to it).
  bool declareUtf8 = false;
};

// `map` is asked with attribute values after their character references are decoded; a
// replacement is written back escaped. A srcset keeps only its candidates that `map` answers
// (and data: candidates); a srcset left with none is removed, so the element's src is used.
QByteArray RewriteHtmlReferences(const QByteArray& markup, const ReferenceMapper& map,
                                 const HtmlRewriteOptions& options = {});

// The charset the first meta element of the head declares (charset="...", or the charset of an
// http-equiv Content-Type), as written; empty when none does.
QByteArray MetaCharset(const QByteArray& markup);

}  // namespace qbx::capture
