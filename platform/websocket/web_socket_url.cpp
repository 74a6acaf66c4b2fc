/*
 * Takes a ws or wss URL apart into what connecting and the upgrade request need, and tells whether
 * a host is this machine. Boost.URL checks the general syntax; parse then adds the narrower rules
 * for scheme, port and path, and gives nullopt at the first one broken. Neither function looks up
 * a name.
 */
#include "platform/websocket/web_socket_url.hpp"

#include "platform/websocket/web_socket_task.hpp"

#include <boost/asio/ip/address.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tandro::platform {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 may be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view unbracketed(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        return host.substr(1, host.size() - 2);
    }
    return host;
}

} // namespace

std::optional<WebSocketURL> WebSocketURL::parse(std::string_view text) {
    auto parsed = boost::urls::parse_absolute_uri(text);
    if (!parsed || parsed->has_userinfo() || parsed->has_fragment() || parsed->encoded_host().empty()) {
        return std::nullopt;
    }
    const std::string scheme = lower(parsed->scheme());
    if (scheme != "ws" && scheme != "wss") {
        return std::nullopt;
    }
    WebSocketURL url;
    url.secure = scheme == "wss";
    const std::string_view written = parsed->encoded_host_and_port();
    url.host = std::string(unbracketed(parsed->encoded_host_address()));
    if (parsed->host_type() == boost::urls::host_type::name) {
        url.host = std::string(parsed->host()); // percent-escapes decoded for the resolver
    }
    url.isAddress = parsed->host_type() != boost::urls::host_type::name;
    // Boost.URL 1.81 takes "h:44x/p" as port 44 and path "x/p", and wraps a port above 65535: the port is
    // read here, and the path must be absolute.
    if (parsed->has_port()) {
        const std::string_view port = parsed->port();
        std::uint32_t number = 0;
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
        // The end check refuses digits followed by other characters. "h:" is refused too and does
        // not get the default port, and 65536 fails the range check.
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number == 0 ||
            number > 65535) {
            return std::nullopt;
        }
        url.port = static_cast<std::uint16_t>(number);
    } else {
        url.port = url.secure ? 443 : 80;
    }
    url.hostHeader = std::string(written);
    url.target = std::string(parsed->encoded_path());
    if (!url.target.empty() && url.target.front() != '/') {
        return std::nullopt;
    }
    if (url.target.empty()) {
        url.target = "/";
    }
    if (parsed->has_query()) {
        url.target += "?" + std::string(parsed->encoded_query());
    }
    return url;
}

// Brackets go first because make_address takes the bare form: "[::1]" becomes "::1" and passes. A
// name other than localhost does not parse as an address, so it gives false.
bool isLoopbackHost(std::string_view host) {
    host = unbracketed(host);
    if (lower(host) == "localhost") {
        return true;
    }
    boost::system::error_code ec;
    const auto address = boost::asio::ip::make_address(std::string(host), ec);
    return !ec && address.is_loopback();
}

} // namespace tandro::platform
