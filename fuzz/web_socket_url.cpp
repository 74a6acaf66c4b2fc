// WebSocket addresses as a server or a setting may give them: what is taken has a port from 1 to 65535 and a
// request target that begins with "/", neither the Host header nor the target can break the request's
// lines, and the parts written out again read the same.
#include "platform/websocket/web_socket_url.hpp"
#include "fuzz/support/target.hpp"
#include "platform/websocket/web_socket_task.hpp"

#include <algorithm>

using namespace tandro;
using platform::WebSocketURL;

namespace {

bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

} // namespace

TANDRO_FUZZ_TARGET(web_socket_url) {
    const auto url = WebSocketURL::parse(input);
    (void)platform::isLoopbackHost(input);
    if (!url)
        return;
    fuzz::require(url->port != 0, "a port is 1 to 65535");
    fuzz::require(url->target.starts_with("/"), "the request target begins with /");
    fuzz::require(printable(url->target) && printable(url->hostHeader) && !url->hostHeader.empty(),
                  "the target and the Host header stay on their lines");
    fuzz::require(!url->host.empty(), "there is a host to connect to");
    (void)platform::isLoopbackHost(url->host);

    const std::string again = std::string(url->secure ? "wss" : "ws") + "://" + url->hostHeader + url->target;
    const auto reread = WebSocketURL::parse(again);
    fuzz::require(reread.has_value(), "the parts written out read again");
    fuzz::require(reread->secure == url->secure && reread->host == url->host && reread->port == url->port &&
                      reread->isAddress == url->isAddress && reread->hostHeader == url->hostHeader &&
                      reread->target == url->target,
                  "the parts written out read the same");
    if (input.find(':', input.find("//") + 2) == std::string_view::npos)
        fuzz::require(url->port == (url->secure ? 443 : 80), "without a port, the scheme's");
}
