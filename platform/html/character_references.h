// Character references of HTML text and attribute values: decoding the ones serializers and
// authors write, and escaping a value so it can be written back inside quotes.
#pragma once

#include <string>
#include <string_view>

// Decodes &amp; &lt; &gt; &quot; &apos; &nbsp; and numeric references (&#38; &#x26;). A
// reference must end with ';'; anything else starting with '&' is kept as written. A numeric
// reference to no character (0, a surrogate, beyond U+10FFFF) becomes U+FFFD, as browsers read it.
std::string DecodeCharacterReferences(std::string_view text);

// Escapes & < > " ' so that the value reads back the same inside single or double quotes.
std::string EscapeAttributeValue(std::string_view value);
