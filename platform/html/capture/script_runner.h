// Runs a script in a live page and waits for its result: the caller gets an answer as if the call
// were synchronous, while a local event loop keeps the page (and the rest of the program) going.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class QWebEnginePage;

namespace qbx::capture {

// The script's value (converted by the engine: numbers, texts, lists, maps; undefined becomes an
// invalid QVariant), or none when the page went away or gave no answer within `timeoutMs`.
std::optional<QVariant> RunScriptAndWait(QWebEnginePage& page, const QString& script,
                                         int timeoutMs = 10000);

// Keeps the event loop running for `milliseconds` (at least one pass).
void PumpEvents(int milliseconds);

}  // namespace qbx::capture
