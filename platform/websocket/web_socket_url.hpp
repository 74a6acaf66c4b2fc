#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::platform {

/// A ws or wss URL taken apart for connecting.
struct WebSocketURL {
    bool secure = false;
    /// Without brackets for an IPv6 address.
    std::string host;
    std::uint16_t port = 0;
    /// True when the host is an IP address (no SNI then).
    bool isAddress = false;
    /// The Host header: the host as written, with ":port" when the URL names one.
    std::string hostHeader;
    /// Path and query as written; "/" when the path is empty.
    std::string target;

    /// None unless the scheme is ws or wss (any case) and there is a host; no user info or fragment.
    static std::optional<WebSocketURL> parse(std::string_view url);
};

} // namespace tandro::platform
