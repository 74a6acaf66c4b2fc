#pragma once

#include "base/async/task.hpp"

#include <string>

namespace tandro {

/// Where and with what a live voice connection is made.
struct LiveLine {
    std::string url;
    std::string token;

    bool operator==(const LiveLine&) const = default;
};

/// Asked for the line of a live voice connection. Lives in the core kit so that the service adapters can
/// offer one without depending on the voice engine.
class VoiceTransport {
public:
    virtual ~VoiceTransport() = default;
    /// The line; may fail.
    virtual rt::Task<LiveLine> liveLine() = 0;
};

} // namespace tandro
