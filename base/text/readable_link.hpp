#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandro::text {

/// A link as a browser reads it (its tabs and line breaks dropped, a backslash of a web link as a slash, its
/// host mapped as browsers map names), written for a person as browsers show one: no user part and no
/// password; escapes decoded where they stand for text, one that would read as a delimiter ("%2F", "%3F",
/// "%23", "%5C", "%25" …) kept where it stands; its host, of any scheme, in its own letters where they pass
/// for no other name (else in its "xn--" form), an IPv6 address as the C library writes it; and every
/// character that draws nothing escaped as "%XX" of its UTF-8 bytes, a plain space apart. Read again, the
/// text names the same host. A link of no host ("mailto:") shows the same way. Where a browser reads no link
/// (no scheme; an authority it refuses: a port that is no number up to 65535, a host with what a host may
/// not hold, a name that maps to none), nothing: empty, so that no scheme, no host of any reading and no
/// user part shows. Any bytes give UTF-8 text.
std::string readableLink(std::string_view link);

/// The host a browser opens the link at, as `readableLink` reads it: a name in its ASCII ("xn--") form, an
/// address as written there, empty where the link names an empty one ("file:///x"); none where it reads no
/// link with a host.
std::optional<std::string> linkHost(std::string_view link);

} // namespace tandro::text
