// What the tests that drive the real browser host share: the fixture site a browser for people
// can show unattended.
#pragma once

#include "tests/platform/html/capture/fixture_site.h"

namespace qbx::test_support {

// The fixture site without its alert, confirm and pop-up: a browser for people shows those and
// waits for an answer that no one gives in a test. Empty when the page no longer has them.
inline QHash<QString, capture::test::SiteFile> UnattendedFixtureSite() {
  auto site = capture::test::FixtureSite();
  QByteArray& page = site["/index.html"].body;
  const qsizetype script = page.indexOf("<script>\nalert(");
  if (script < 0) return {};
  page.remove(script, page.indexOf("</script>", script) + 9 - script);
  return site;
}

}  // namespace qbx::test_support
