#pragma once

#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"

#include <string>
#include <string_view>

namespace tandro::me {

/// The hour and minute of a moment in a zone, as the locale writes them.
std::string clockText(WallTime time, std::string_view zone, const text::Locale& locale);

} // namespace tandro::me
