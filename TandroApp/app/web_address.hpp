#pragma once

#include <string_view>

namespace tandro::app {

/// Whether a text is a page a link may open: absolute http(s) with a host.
bool isWebURL(std::string_view text);

} // namespace tandro::app
