#include "TandroApp/app/deep_link.hpp"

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
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The first item of that name; its value counts only when present and not empty. "+" is a plus, as in any
// URL query. (Boost.URL 1.81 walks off the end of an empty query that a fragment follows: "?#x".)
std::optional<std::string> query(const urls::url_view& url, std::string_view name) {
    if (url.encoded_query().empty())
        return std::nullopt;
    urls::encoding_opts literalPlus;
    literalPlus.space_as_plus = false;
    for (const auto& param : url.params(literalPlus)) {
        if (param.key != name)
            continue;
        if (!param.has_value || param.value.empty())
            return std::nullopt;
        return std::string(param.value);
    }
    return std::nullopt;
}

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
    page.set_encoded_host(base.encoded_host());
    if (base.has_port())
        page.set_port(base.port());
    page.set_path("/open");
    if (org)
        page.params().append({"org", *org});
    page.params().append({"to", target});
    // The web app may read its query form-style, where a bare "+" is a space.
    std::string items(page.encoded_query());
    for (std::size_t at = items.find('+'); at != std::string::npos; at = items.find('+', at + 3))
        items.replace(at, 1, "%2B");
    page.set_encoded_query(items);
    return DeepLink{DeepLink::web{std::string(page.buffer())}};
}

// The pieces of a text between its slashes, empty ones included: "/a//b" gives "", "a", "", "b".
std::vector<std::string_view> betweenSlashes(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('/', start);
        out.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

// An absolute path with its "." and ".." segments applied; escaped dots and slashes are not segments.
std::string withoutDotSegments(std::string_view path) {
    const auto segments = betweenSlashes(path.substr(1));
    std::vector<std::string_view> kept;
    bool trailingSlash = false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const bool dots = segments[i] == "." || segments[i] == "..";
        if (segments[i] == ".." && !kept.empty())
            kept.pop_back();
        if (!dots)
            kept.push_back(segments[i]);
        trailingSlash = dots && i + 1 == segments.size();
    }
    std::string out;
    for (const auto segment : kept)
        out.append("/").append(segment);
    if (out.empty() || trailingSlash)
        out += "/";
    return out;
}

} // namespace

std::optional<DeepLink> DeepLink::parse(std::string_view text, std::string_view server) {
    const auto parsed = urls::parse_uri(text);
    if (!parsed)
        return std::nullopt;
    const urls::url_view url = *parsed;
    const std::string scheme = lower(url.scheme());
    if (scheme == "tandro") {
        // The decoded path's segments: an escaped "/" divides them too.
        const std::string path = url.path();
        std::vector<std::string> segments;
        for (const auto segment : betweenSlashes(path))
            if (!segment.empty())
                segments.emplace_back(segment);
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
    const bool own = std::find(ownHosts.begin(), ownHosts.end(), host) != ownHosts.end() ||
                     (configured && !configured->host().empty() && lower(configured->host()) == host);
    if (!own)
        return std::nullopt;
    const std::string path = url.path();
    constexpr std::string_view approvePrefix = "/approve/mac/";
    if (path.starts_with(approvePrefix)) {
        const std::string code = path.substr(approvePrefix.size());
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
    if (!pushLink.starts_with("/") || pushLink.starts_with("//"))
        return std::nullopt;
    const auto base = urls::parse_uri(server);
    const auto relative = urls::parse_relative_ref(pushLink);
    if (!base || !relative || !base->has_authority())
        return std::nullopt;
    // Resolved by hand: Boost.URL 1.81's resolve decodes escapes such as "%2F", which changes the path.
    std::string absolute = std::string(base->scheme()) + "://" + std::string(base->encoded_authority()) +
                           withoutDotSegments(relative->encoded_path());
    if (relative->has_query())
        absolute += "?" + std::string(relative->encoded_query());
    if (relative->has_fragment())
        absolute += "#" + std::string(relative->encoded_fragment());
    return parse(absolute, server);
}

} // namespace tandro
