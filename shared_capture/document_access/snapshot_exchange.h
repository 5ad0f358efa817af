// Where a snapshot waits between the process that answers a document request and the one that
// asked: a file named by the answer's cookie in a private folder of the user's runtime folder.
#pragma once

#include "platform/win_types.h"

#include <QByteArray>

#include <optional>
#include <string>

// The folder (created 0700, refused when it belongs to someone else or others may use it);
// empty when there is none.
std::string SnapshotExchangeFolder();

// Leaves `bytes` under a new random cookie and returns it (never 0); 0 on failure.
LRESULT LeaveSnapshot(const QByteArray& bytes);
// Takes (reads and removes) what was left under `cookie`; nothing when there is no such file.
std::optional<QByteArray> TakeSnapshot(LRESULT cookie);
// The whole content of the page behind an answer, given later than the answer itself: left
// under the answer's cookie by the page's owner, taken by the asker. False when it could not be
// left; nothing when there is (as yet) no such file.
bool LeaveContent(LRESULT cookie, const QByteArray& bytes);
std::optional<QByteArray> TakeContent(LRESULT cookie);
// Removes what was left more than `ageSeconds` ago (answers whose requester gave up).
void RemoveStaleSnapshots(int ageSeconds);
