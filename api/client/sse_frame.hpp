#pragma once

#include <optional>
#include <string>

namespace tandro {

/// One server-sent event as it arrived.
struct SSEFrame {
    std::optional<std::string> id;
    std::string event = "message";
    std::string data;

    bool operator==(const SSEFrame&) const = default;
};

} // namespace tandro
