// A stored page's markup as UTF-8, the one decoding every reader of a book uses (the extractor and
// the search index).
#pragma once

#include <QByteArray>

namespace book {

// Pages are stored as UTF-8 (charset "UTF-8"); a page of an older book may be stored in the
// charset it came in, which is recorded beside it. A byte order mark wins over the recorded
// charset; markup that is valid UTF-8 under another charset went through UTF-8 all the same and
// is kept as it is (not for UTF-16, whose ASCII passes for UTF-8). The result may still hold
// invalid UTF-8 when the recorded charset says UTF-8.
QByteArray StoredMarkupAsUtf8(const QByteArray& markup, const QByteArray& charset);

// True when the markup is stored as UTF-8 already (the recorded charset says so and no byte order
// mark says otherwise): StoredMarkupAsUtf8 answers it unchanged.
bool StoredAsUtf8(const QByteArray& markup, const QByteArray& charset);

}  // namespace book
