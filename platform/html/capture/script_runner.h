// Runs a script in a live page and waits for its result: the caller gets an answer as if the call
// were synchronous, while a local event loop keeps the page (and the rest of the program) going.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QEventLoop;
class QWebEnginePage;

namespace qbx::capture {

// A script string literal holding `text` (also safe inside an HTML script element).
QString ScriptString(const QString& text);

// The script's value (converted by the engine: numbers, texts, lists, maps; undefined becomes an
// invalid QVariant), or none when the page went away or gave no answer within `timeoutMs`.
std::optional<QVariant> RunScriptAndWait(QWebEnginePage& page, const QString& script,
                                         int timeoutMs = 10000);

// Runs `loop` until it is quit, the page goes away or `timeoutMs` passes, whichever is first; true
// when `answered` says so at the end. Every wait for the engine goes through here.
bool WaitForEngine(QEventLoop& loop, QWebEnginePage& page, int timeoutMs,
                   const std::function<bool()>& answered);

// Keeps the event loop running for `milliseconds` (at least one pass).
void PumpEvents(int milliseconds);

}  // namespace qbx::capture
