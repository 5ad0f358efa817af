// What the tests that drive the real browser host share: the fixture site a browser for people
// can show unattended, and waiting while the test's own server answers.
#pragma once

#include "platform/html/capture/script_runner.h"
#include "tests/platform/html/capture/fixture_site.h"

#include <QDeadlineTimer>

#include <functional>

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

// Runs the event loop (the test's server answers from this thread) until `done` or `limitMs`.
inline bool WaitFor(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (!deadline.hasExpired()) {
    if (done()) return true;
    capture::PumpEvents(50);
  }
  return done();
}

}  // namespace qbx::test_support
