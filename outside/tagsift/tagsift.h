// Public interface of the HTML parser "Tagsift.DLL".
//
// Callers load the library at run time and look each export up by name (see the typedefs at the
// end). Strings are narrow and zero-terminated. Every fixed-size output buffer below holds
// TAGSIFT_BUFFER_SIZE bytes; an answer that would not fit is never truncated: the function then
// writes an empty string and reports failure.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TAGSIFT_BUFFER_SIZE 4096

// Tag kinds handed to OnTag. Every piece of markup that is not text is a "tag" here, so that the
// texts handed to OnText and OnTag, concatenated in call order, give back the page byte for byte.
enum TagsiftKind {
  TAGSIFT_OTHER = 0,        // a start tag of any element not listed below
  TAGSIFT_IMG = 1,          // <img src>
  TAGSIFT_COMMENT = 2,      // <!-- ... --> (also an unterminated one, up to the end of the page)
  TAGSIFT_SCRIPT = 3,       // <script src>; its content follows as text
  TAGSIFT_FRAME = 4,        // <frame src>
  TAGSIFT_STYLE = 5,        // <style>; its content follows as text
  TAGSIFT_IFRAME = 6,       // <iframe src>
  TAGSIFT_DECLARATION = 7,  // <!DOCTYPE ...>, <![CDATA[...]]>, <?...>
  TAGSIFT_META = 8,         // <meta>
  TAGSIFT_EMBED = 9,        // <embed src>
  TAGSIFT_BODY = 10,        // <body>
  TAGSIFT_INPUT = 11,       // <input src> (image buttons)
  TAGSIFT_ANCHOR = 12,      // <a href>: the link tag
  TAGSIFT_SOURCE = 13,      // <source src>, <track src>
  TAGSIFT_LINK = 14,        // <link href> (style sheets, icons)
  TAGSIFT_END_TAG = 15,     // any end tag </name>
  TAGSIFT_MEDIA = 16,       // <audio src>, <video src>, <bgsound src>
};

typedef struct TagsiftHandler TagsiftHandler;

// The operations of a handler, in this order; each receives the handler itself first.
typedef struct TagsiftHandlerTable {
  // One piece of markup, its kind, and its lower-case tag name ("!--" for a comment, "!" for a
  // declaration, "?" for a processing instruction). The result is ignored.
  int (*OnTag)(TagsiftHandler* self, const char* tagText, int kind, const char* tagName);
  // One piece of text between tags, including the raw content of script, style, textarea and
  // title elements. The result is ignored.
  int (*OnText)(TagsiftHandler* self, const char* text);
  // Called once when the page is done, with the number of bytes parsed. The result is ignored.
  int (*OnEnd)(TagsiftHandler* self, int length);
  // Room for the handler's own destructor; the parser never calls it.
  void (*Destroy)(TagsiftHandler* self);
} TagsiftHandlerTable;

// A handler is any object whose first field points to its operation table.
struct TagsiftHandler {
  const TagsiftHandlerTable* table;
};

// Splits the page into text and tags and hands them to the handler in document order.
// Returns 1 when the page was parsed, 0 for a null argument.
int ParseText(const char* text, TagsiftHandler* handler);

// The value of attribute `name` (compared without case; the first of repeated attributes counts)
// of the tag text, with character references decoded, into `value`. Returns 1 when the tag has
// the attribute (an attribute without "=" has the empty value), 0 otherwise or when the value
// does not fit.
int GetValue(const char* tag, const char* name, char* value);

// Rewrites the tag text in `tag` so that attribute `name` has `value`: the old value is replaced
// (keeping its quote; an unquoted one becomes double-quoted), or the attribute is added before
// the tag's end. Characters that would break the quoting are written as references. `capacity`
// is the size of the buffer at `tag`; when the result with its terminator would not fit, the tag
// is left alone and the result is 0. Returns 1 when the tag was rewritten.
int SetValue(char* tag, const char* name, const char* value, size_t capacity);

// Removes attribute `name` (the first one) from the tag text in place. Returns 1 when removed.
int DeleteValue(char* tag, const char* name);

// Writes into `event` the name of the tag's first event-handler attribute (one whose name starts
// with "on") and returns 1; 0 when the tag has none.
int GetEvent(const char* tag, char* event);

// The base address against which a document's relative addresses resolve: an address with a
// scheme is taken as it is (without its fragment); a local path becomes a "file:" address of the
// absolute path.
int GetBaseURL(const char* document, char* base);

// The root of the document's address: scheme, "://", authority and "/" ("file:///" for a local
// document).
int GetRootURL(const char* document, char* root);

// Resolves `address` against `base` by RFC 3986 section 5 (strict: a scheme in the address makes
// it absolute). A result with the "file" scheme is given as a local absolute path with its
// percent escapes decoded and without query or fragment, the form the comparison library reports
// paths in. Leading and trailing blanks of the address are ignored. An empty `base` resolves only
// absolute addresses. Returns 1 with the result, or 0 with an empty result when the address has
// no absolute form.
int BuildAbsURL(const char* address, const char* base, char* result);

// 1 when the address names a local file: a "file:" address or an absolute path.
int IsLocalURL(const char* address);

// 1 when both addresses resolve (with an empty base) to the same absolute form, compared without
// regard to ASCII case.
int IsEqualURL(const char* first, const char* second);

// Decodes percent escapes ("%41" to "A"; a "%" not followed by two hex digits stays). Returns 1.
int UnescapeURL(const char* address, char* result);

// Percent-encodes the bytes of `address` that may not stand in an address: controls, blanks,
// non-ASCII bytes and the characters "\"<>\\^`{|}. Returns 1.
int EscapeURL(const char* address, char* result);

typedef int (*ParseTextFunction)(const char*, TagsiftHandler*);
typedef int (*GetValueFunction)(const char*, const char*, char*);
typedef int (*SetValueFunction)(char*, const char*, const char*, size_t);
typedef int (*GetBaseURLFunction)(const char*, char*);
typedef int (*GetRootURLFunction)(const char*, char*);
typedef int (*IsLocalURLFunction)(const char*);
typedef int (*BuildAbsURLFunction)(const char*, const char*, char*);
typedef int (*IsEqualURLFunction)(const char*, const char*);
typedef int (*GetEventFunction)(const char*, char*);
typedef int (*DeleteValueFunction)(char*, const char*);
typedef int (*UnescapeURLFunction)(const char*, char*);
typedef int (*EscapeURLFunction)(const char*, char*);

#ifdef __cplusplus
}
#endif
