// Edit designers of a live page. The page reports its mouse events (trusted ones only) through
// console messages with a marker text, from a script put into every document the page loads once
// a designer is attached; the page object that hosts the page passes its console messages to
// AnswerBridgeConsoleMessage first. Designers are kept for the page (not for one document) until
// removed or until the page is destroyed, so attaching again after a navigation adds nothing.
//
// Events are delivered from the main loop, one at a time: an event that arrives while a designer is still handling
// the previous one (a designer that asks the page something waits in a local event loop) is
// queued, and moves waiting in the queue collapse into the latest one.
#pragma once

#include "platform/html/edit_designer.h"

#include <QString>

class QWebEnginePage;

namespace qbx::live {

// The edit services of the page's top document (a new reference).
IHTMLEditServices* NewEditServices(QWebEnginePage* page);

// For the page object's javaScriptConsoleMessage: true when the message was one of ours (then
// it must not be shown).
bool AnswerBridgeConsoleMessage(QWebEnginePage* page, const QString& message);

}  // namespace qbx::live
