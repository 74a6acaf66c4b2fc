/*
 * Builds the timeout exception, whose text gives the limit in seconds: 1500 ms reads "timed out
 * after 1.5 s".
 */
#include "base/async/timeout.hpp"

#include <sstream>

namespace tandro::rt {

namespace {
std::string message(Duration limit) {
    std::ostringstream out;
    out << "timed out after " << toSecs(limit) << " s";
    return out.str();
}
} // namespace

TimedOut::TimedOut(Duration limit) : tandro::Error(message(limit)), limit_(limit) {}

} // namespace tandro::rt
