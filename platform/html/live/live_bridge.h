// The script bridge under the live document objects: runs a script in one frame of a live page
// and waits for the answer. Elements are named across calls by a number the page keeps in a
// registry of its frame's window, so an element object stays bound to its element.
#pragma once

#include "platform/com/com_base.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>
#include <vector>

namespace qbx::live {

struct LiveTarget {
  QPointer<QWebEnginePage> page;
  std::vector<int> framePath;  // indexes into window.frames, from the top window down
  int timeoutMs = 10000;
};

// Runs `body` as the body of a function in which `w` is the frame's window, `d` its document,
// `el(n)` the registered element n and `reg(e)` registers an element and answers its number.
// None when the page is gone, the frame cannot be reached (another origin) or the script did not
// answer in time; a script answer of null also gives none.
std::optional<QVariant> RunInFrame(const LiveTarget& target, const QString& body);

// A script string literal holding `text`.
QString ScriptString(const QString& text);

// Hands the answer out as a new BSTR: E_POINTER without an out-argument, E_FAIL without an answer.
HRESULT TextResult(BSTR* out, const std::optional<QVariant>& value);
// A new BSTR over a Qt text.
BSTR NewBstr(const QString& text);

}  // namespace qbx::live
