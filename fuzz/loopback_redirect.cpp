// The request line of the browser's redirect to the sign-in listener on this computer.
#include "fuzz/support/target.hpp"
#include "platform/oauth/browser_authorization.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(loopback_redirect) {
    const auto request = platform::parseRedirectRequest(input);
    if (!request)
        return;
    fuzz::require(!request->method.empty() && request->method.size() <= 16, "a method of at most 16 letters");
    fuzz::require(!request->path.empty() && request->path.front() == '/', "the target is a path");
    // Without a CRLF, find gives npos and the whole input counts as the line.
    const auto line = input.substr(0, input.find("\r\n"));
    fuzz::require(line.find('\n') == std::string_view::npos, "one line only");
    // Separators are not counted and a percent escape shrinks from three bytes to one, so the sum
    // stays below the line's length: GET /a?b=%41 HTTP/1.1 gives 2 + 1 + 1 = 4 against 21.
    std::size_t decoded = request->path.size();
    for (const auto& [name, value] : request->query)
        decoded += name.size() + value.size();
    fuzz::require(decoded <= line.size(), "decoding never grows the target");
    fuzz::require(platform::parseRedirectRequest(input) == request, "the same head, the same request");
}
