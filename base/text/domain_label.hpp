#pragma once

#include <string_view>

namespace tandro::text {

/// Whether a label of a domain name, in its own letters (UTF-8, already converted from its "xn--" form), can
/// be shown so without passing for another: one script as a name of one language writes it (ICU's highly
/// restrictive level), no invisible or mixed digits, and not a label of another script made only of letters
/// that look like plain Latin ones ("аррӏе" in Cyrillic). Anything else is shown in its "xn--" form.
bool showsAsItself(std::string_view label);

} // namespace tandro::text
