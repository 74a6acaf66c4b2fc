#include "base/async/timeout.hpp"

#include <string>

namespace tandro::rt {

TimedOut::TimedOut(Duration limit)
    : std::runtime_error("timed out after " + std::to_string(toSecs(limit)) + " s"), limit_(limit) {}

} // namespace tandro::rt
