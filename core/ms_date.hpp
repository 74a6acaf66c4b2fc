#pragma once

#include "base/time/wall_time.hpp"

namespace tandro {

/// The instant this many seconds after the start of 1970 (UTC). Values beyond the range of WallTime clamp to
/// its ends; a NaN gives the start of 1970.
WallTime secondsDate(double seconds);
/// The instant this many milliseconds after the start of 1970: the value divided by 1000, taken as seconds.
inline WallTime msDate(double milliseconds) {
    return secondsDate(milliseconds / 1000);
}
/// Milliseconds since the start of 1970.
double millisecondsSince1970(WallTime time);

} // namespace tandro
