#pragma once

#include <string>
#include <string_view>

namespace tandro::text {

/// A link as a browser reads it (its tabs and line breaks dropped, a backslash of a web link as a slash, its
/// host mapped as browsers map names), written for a person: escapes decoded where they stand for text, its
/// host in its own letters where they pass for no other name (else in its "xn--" form), its password left
/// out, and every character that draws nothing escaped as "%XX" of its UTF-8 bytes, a plain space apart.
/// Where a browser would not read it as a link, the text as it came, its password still left out and its
/// characters that draw nothing escaped. Any bytes give UTF-8 text.
std::string readableLink(std::string_view link);

} // namespace tandro::text
