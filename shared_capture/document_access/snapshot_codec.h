// A document snapshot as bytes, for handing it from one process to another.
#pragma once

#include "platform/html/document_snapshot.h"

#include <QByteArray>

#include <optional>

QByteArray EncodeSnapshot(const DocumentSnapshot& snapshot);
// Nothing for bytes that are not a whole snapshot of this format (or nest frames deeper than
// any page does).
std::optional<DocumentSnapshot> DecodeSnapshot(const QByteArray& bytes);
