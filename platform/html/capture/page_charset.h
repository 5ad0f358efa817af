// Text of a captured document or style sheet in the charset the browser engine named for it,
// turned into UTF-8 as the engine itself decodes that charset.
#pragma once

#include <QByteArray>

namespace qbx::capture {

// True for the names of UTF-8 (any case), and for an empty name, which stands for UTF-8 here.
bool IsUtf8Charset(const QByteArray& charset);

// The charset a document is written in, as its bytes and its markup tell: UTF-16 by its byte
// order mark or by the zero bytes of its ASCII markup, else what its head's meta declares (the
// engine writes the charset of the document there); empty when nothing says.
QByteArray CharsetOfMarkup(const QByteArray& markup);

// The charset a style sheet names in its leading @charset rule; empty without one.
QByteArray CharsetOfStyleSheet(const QByteArray& css);

bool IsValidUtf8(const QByteArray& bytes);

// `bytes` in `charset` (a name as document.characterSet or a MIME charset parameter gives it)
// decoded into UTF-8. A name that has a wider browser decoding than its strict one is decoded the
// browser's way (EUC-KR as windows-949, GBK and GB2312 as GB18030, Big5 with its Hong Kong
// extension, Latin-1 and ASCII as windows-1252); a leading byte order mark is dropped. The engine
// writes only valid sequences (characters its charset lacks become character references); an
// invalid one becomes U+FFFD, as in a browser. Bytes in UTF-8, or in a charset this system does
// not know, are answered as they are.
QByteArray DecodeToUtf8(const QByteArray& bytes, const QByteArray& charset);

// The markup with every charset declaration of a meta element (charset="...", and the charset of
// an http-equiv Content-Type) saying UTF-8, for markup that is now UTF-8.
QByteArray DeclareUtf8InMarkup(const QByteArray& markup);

// The style sheet with a leading @charset rule saying UTF-8, for a sheet that is now UTF-8.
QByteArray DeclareUtf8InStyleSheet(const QByteArray& css);

}  // namespace qbx::capture
