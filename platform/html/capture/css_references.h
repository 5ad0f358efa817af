// Rewrites the references of a style sheet: every url(...) and the string form of @import.
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace qbx::capture {

// Asked with a reference as written (quotes and blanks removed, escapes undone); answers the
// text to put in its place, or none to leave the reference alone.
using ReferenceMapper = std::function<std::optional<QByteArray>(const QByteArray& reference)>;

// References inside comments and ordinary strings are not touched. Replacements are written as
// url("...") or "..." with quotes and backslashes escaped.
QByteArray RewriteCssReferences(const QByteArray& css, const ReferenceMapper& map);

}  // namespace qbx::capture
