// A document snapshot as bytes, for handing it from one process to another.
#pragma once

#include "platform/html/document_snapshot.h"

#include <QByteArray>

#include <optional>

#include "platform/win_types.h"

// `contentWindow`: the window that gives the page's whole content (markup and resources) on
// request afterwards (document_answer.h), null when the snapshot carries all there is.
QByteArray EncodeSnapshot(const DocumentSnapshot& snapshot, HWND contentWindow = nullptr);
// Nothing for bytes that are not a whole snapshot of this format (or nest frames deeper than
// any page does).
std::optional<DocumentSnapshot> DecodeSnapshot(const QByteArray& bytes,
                                               HWND* contentWindow = nullptr);
