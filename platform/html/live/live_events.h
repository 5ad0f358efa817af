// Event handlers that a caller sets on a live document (onselectstart) and that the page calls
// back synchronously. The page's handler asks through a script prompt with a marker text; the page
// object that hosts the page answers its prompts through AnswerBridgePrompt first, which calls
// the caller's handler (IDispatch::Invoke with DISPID_VALUE and a result VARIANT) and tells the
// page whether the event was cancelled (the result set to VT_BOOL false).
#pragma once

#include "platform/html/dispatch.h"

#include <QString>

#include <vector>

class QWebEnginePage;

namespace qbx::live {

// Keeps `handler` (VT_DISPATCH; anything else clears) as the selection-start handler of the frame
// and installs the page side. The handler is held until it is replaced or the page is destroyed.
// False when the frame cannot be reached.
bool SetSelectStartHandler(QWebEnginePage* page, const std::vector<int>& framePath,
                           const VARIANT& handler);
// A new reference to the handler of that frame in `handler` (VT_EMPTY when there is none).
void GetSelectStartHandler(QWebEnginePage* page, const std::vector<int>& framePath, VARIANT* handler);

// For the page object's javaScriptPrompt: true when the prompt was one of ours (then `result` is
// the answer to give the page and the prompt must not be shown).
bool AnswerBridgePrompt(QWebEnginePage* page, const QString& message, QString* result);

}  // namespace qbx::live
