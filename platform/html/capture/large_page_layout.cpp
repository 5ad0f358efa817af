#include "platform/html/capture/large_page_layout.h"

#include "platform/html/capture/script_runner.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace qbx::capture {
namespace {

constexpr char kScriptName[] = "qbx-large-page-layout";

// An adopted sheet is no part of the document, so it is never serialized with the page. The
// document's size is its decoded body as the network delivered it, or (for file: documents, which
// have no such entry) its text.
const char kDeferLayoutScript[] = R"JS(
(function (limit) {
  var sheet = new CSSStyleSheet();
  sheet.replaceSync('html { display: none !important; --qbx-unlaid: 1; }');
  document.adoptedStyleSheets = [sheet];
  document.addEventListener('DOMContentLoaded', function () {
    var entry = performance.getEntriesByType('navigation')[0];
    var size = entry && entry.decodedBodySize ? entry.decodedBodySize
             : (document.documentElement ? document.documentElement.textContent.length : 0);
    if (size <= limit)
      document.adoptedStyleSheets = document.adoptedStyleSheets.filter(function (s) { return s !== sheet; });
  });
})(%1);
)JS";

const char kUnlaidQuery[] = R"JS(
Array.prototype.some.call(document.adoptedStyleSheets || [], function (s) {
  return s.cssRules.length > 0 && s.cssRules[0].cssText.indexOf('--qbx-unlaid') >= 0;
})
)JS";

}  // namespace

void LayOutOnlyPagesUpTo(QWebEnginePage& page, qint64 layoutLimitBytes) {
  for (const QWebEngineScript& old : page.scripts().find(kScriptName)) page.scripts().remove(old);
  QWebEngineScript script;
  script.setName(kScriptName);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(QString(kDeferLayoutScript).arg(layoutLimitBytes));
  page.scripts().insert(script);
}

bool IsLeftUnlaid(QWebEnginePage& page) {
  const auto answer = RunScriptAndWait(page, kUnlaidQuery);
  return answer && answer->toBool();
}

}  // namespace qbx::capture
