/*
 * Turns a link's text into a place in the app, or nothing when the link isn't one the app opens.
 * `parse` splits links by scheme: the app's own "tandro" links name their target in the host,
 * while https links must be on one of the app's hosts and are sorted by path. `parsePushLink`
 * makes a path absolute on the server and hands it to `parse`, so both kinds follow the same
 * rules. "Open" links of either scheme meet in `openLink`.
 */
#include "TandroApp/session/deep_link.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <algorithm>
#include <cctype>
#include <vector>

namespace tandro {

namespace {

namespace urls = boost::urls;

std::string lower(std::string_view text) {
    std::string out(text);
    // `std::tolower` is undefined for negative values, hence the `unsigned char` parameter.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The first item of that name; its value counts only when present and not empty.
std::optional<std::string> query(const urls::url_view& url, std::string_view name) {
    for (const auto& param : url.params()) {
        if (param.key != name)
            continue;
        // An empty first item ends the search: "org=&org=b1" gives nothing, not "b1".
        if (!param.has_value || param.value.empty())
            return std::nullopt;
        return std::string(param.value);
    }
    return std::nullopt;
}

// Exactly 65 letters, digits, "_" or "-"; a slash or a further path segment makes it fail.
bool isApprovalCode(std::string_view code) {
    return code.size() == 65 && std::all_of(code.begin(), code.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '_' || c == '-';
           });
}

// The web-app page of an "open" link, built on the host and port of `base`; a target that is not a path on
// the web app (an absolute URL, "//host", a bare word) shows Home instead, so "to" never leads elsewhere.
std::optional<DeepLink> openLink(std::optional<std::string> org, std::optional<std::string> to,
                                 const urls::url_view& base) {
    const std::string target = to.value_or("/home");
    if (target == "/home" || target == "/")
        return DeepLink{DeepLink::home{std::move(org)}};
    if (!target.starts_with("/") || target.starts_with("//"))
        return DeepLink{DeepLink::home{std::move(org)}};
    if (!base.has_authority() || base.encoded_host().empty())
        return std::nullopt;
    urls::url page;
    page.set_scheme("https");
    // The host is copied in its encoded form, since the setter expects it encoded.
    page.set_encoded_host(base.encoded_host());
    if (base.has_port())
        page.set_port(base.port());
    page.set_path("/open");
    if (org)
        page.params().append({"org", *org});
    // Appending through `params()` escapes the target, so an "&" in its own query stays part of
    // "to" and doesn't start a new item.
    page.params().append({"to", target});
    return DeepLink{DeepLink::web{std::string(page.buffer())}};
}

} // namespace

std::optional<DeepLink> DeepLink::parse(std::string_view text, std::string_view server) {
    const auto parsed = urls::parse_uri(text);
    if (!parsed)
        return std::nullopt;
    const urls::url_view url = *parsed;
    const std::string scheme = lower(url.scheme());
    if (scheme == "tandro") {
        std::vector<std::string> segments;
        // Empty segments are dropped, so a doubled or trailing slash doesn't hide the business id.
        for (const auto& segment : url.segments())
            if (!segment.empty())
                segments.push_back(segment);
        if (!url.has_authority() || url.host().empty())
            return std::nullopt;
        const std::string host = lower(url.host());
        if (host == "home")
            return DeepLink{home{query(url, "org")}};
        if (host == "me")
            return DeepLink{me{}};
        if (host == "business") {
            if (segments.empty())
                return std::nullopt;
            return DeepLink{home{segments.front()}};
        }
        if (host == "open") {
            // A "tandro" link has no web host of its own, so the page is built on the configured
            // server; without a readable one there is nothing to open.
            const auto configured = urls::parse_uri(server);
            if (!configured)
                return std::nullopt;
            return openLink(query(url, "org"), query(url, "to"), *configured);
        }
        return std::nullopt;
    }
    if (scheme != "https" || !url.has_authority())
        return std::nullopt;
    const std::string host = lower(url.host());
    if (host.empty())
        return std::nullopt;
    const auto configured = urls::parse_uri(server);
    // `host` is already in lower case, so the entries of `ownHosts` must be too. An unreadable
    // `server` only removes the second way to match.
    const bool own = std::find(ownHosts.begin(), ownHosts.end(), host) != ownHosts.end() ||
                     (configured && !configured->host().empty() && lower(configured->host()) == host);
    if (!own)
        return std::nullopt;
    const std::string path = url.path();
    constexpr std::string_view approvePrefix = "/approve/mac/";
    if (path.starts_with(approvePrefix)) {
        const std::string code = path.substr(approvePrefix.size());
        // A code of the wrong form isn't rejected: the link opens as an ordinary web page.
        if (isApprovalCode(code))
            return DeepLink{approveComputer{code}};
        return DeepLink{web{std::string(text)}};
    }
    if (path.empty() || path == "/" || path == "/home")
        return DeepLink{home{query(url, "org")}};
    if (path == "/open")
        return openLink(query(url, "org"), query(url, "to"), url);
    return DeepLink{web{std::string(text)}};
}

std::optional<DeepLink> DeepLink::parsePushLink(std::string_view pushLink, std::string_view server) {
    // One leading slash is required because "//host/path" would replace the server's host when
    // resolved.
    if (!pushLink.starts_with("/") || pushLink.starts_with("//"))
        return std::nullopt;
    const auto base = urls::parse_uri(server);
    const auto relative = urls::parse_relative_ref(pushLink);
    if (!base || !relative)
        return std::nullopt;
    urls::url resolved;
    if (!urls::resolve(*base, *relative, resolved))
        return std::nullopt;
    return parse(resolved.buffer(), server);
}

} // namespace tandro
