// Links from outside (the app's own scheme, https links, push links) against a few servers: nothing throws,
// and what comes out keeps the rules that make a link safe to follow: a web page is on one of the service's
// own hosts or the server's, never elsewhere; the page of an "open" link is https on the link's host at
// /open with a "to" path on the web app; Home names a business or none; an approval has a well-formed code.
#include "TandroApp/app/deep_link.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <array>
#include <cctype>

using namespace tandro;
namespace urls = boost::urls;

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The first item of that name as the parser reads it: "+" is a plus.
std::optional<std::string> item(const urls::url_view& url, std::string_view name) {
    if (url.encoded_query().empty())
        return std::nullopt;
    urls::encoding_opts literalPlus;
    literalPlus.space_as_plus = false;
    for (const auto& param : url.params(literalPlus))
        if (param.key == name)
            return param.has_value ? std::optional<std::string>(param.value) : std::nullopt;
    return std::nullopt;
}

void checkOpenPage(const urls::url_view& page, std::string_view host, std::string_view port) {
    fuzz::require(page.scheme() == "https", "an open page is https");
    fuzz::require(lower(page.encoded_host()) == lower(host), "an open page is on the link's host");
    fuzz::require(page.port() == port, "an open page keeps the link's port");
    fuzz::require(page.encoded_path() == "/open", "an open page is at /open");
    fuzz::require(std::string_view(page.encoded_query()).find('+') == std::string_view::npos,
                  "an open page escapes its plus signs");
    const auto to = item(page, "to");
    fuzz::require(to && to->starts_with("/") && !to->starts_with("//") && *to != "/" && *to != "/home",
                  "an open page leads to a path on the web app");
    const auto org = item(page, "org");
    fuzz::require(!org || !org->empty(), "an open page names a business or none");
}

} // namespace

TANDRO_FUZZ_TARGET(deep_links) {
    static const std::array<std::string_view, 4> servers{"https://api.example.com",
                                                         "https://API.Example.com:8443/v1",
                                                         "http://localhost:8080", "https://tandro.app"};
    fuzz::Input in(input);
    const auto mode = in.take<std::uint8_t>();
    const bool push = mode & 1;
    const std::string server(mode & 2 ? in.field() : servers[(mode >> 2) % servers.size()]);
    const std::string text(in.rest());

    const auto link = push ? DeepLink::parsePushLink(text, server) : DeepLink::parse(text, server);
    if (!link)
        return;
    const auto configured = urls::parse_uri(server);
    const std::string serverHost = configured ? lower(configured->encoded_host()) : std::string();

    if (link->is<DeepLink::home>()) {
        const auto& org = link->as<DeepLink::home>().org;
        fuzz::require(!org || !org->empty(), "Home names a business or none");
        return;
    }
    if (link->is<DeepLink::approveComputer>()) {
        const auto& code = link->as<DeepLink::approveComputer>().code;
        fuzz::require(code.size() == 65 && std::all_of(code.begin(), code.end(),
                                                       [](unsigned char c) {
                                                           return std::isalnum(c) || c == '_' || c == '-';
                                                       }),
                      "an approval code has 65 letters, digits, '_' or '-'");
        return;
    }
    if (!link->is<DeepLink::web>())
        return;

    const std::string& url = link->as<DeepLink::web>().url;
    const auto page = urls::parse_uri(url);
    fuzz::require(page.has_value(), "a web page is a URL");
    fuzz::require(lower(page->scheme()) == "https", "a web page is https");
    const std::string host = lower(page->host());
    const bool own =
        std::find(DeepLink::ownHosts.begin(), DeepLink::ownHosts.end(), host) != DeepLink::ownHosts.end();
    fuzz::require(!host.empty() && (own || host == lower(configured ? configured->host() : "")),
                  "a web page is never on a foreign host");
    if (push)
        fuzz::require(lower(page->encoded_host()) == serverHost, "a push link stays on the server");

    // Which link asked for an "open" page, and on whose host it is to be built.
    if (push) {
        if (page->path() == "/open")
            checkOpenPage(*page, configured->encoded_host(), configured->port());
    } else {
        const auto written = urls::parse_uri(text);
        fuzz::require(written.has_value(), "only a URL gives a link");
        if (lower(written->scheme()) == "tandro") {
            fuzz::require(lower(written->host()) == "open", "an app-scheme link opens a page only for open");
            checkOpenPage(*page, configured->encoded_host(), configured->port());
        } else if (written->path() == "/open") {
            checkOpenPage(*page, written->encoded_host(), written->port());
        } else {
            fuzz::require(url == text, "any other page is the link unchanged");
        }
    }
    // A page the parser made is a page again, unchanged.
    fuzz::require(DeepLink::parse(url, server) == link, "a web page reads as itself");
}
