#include "device/screen/browser_page.hpp"

#include "base/async/clock.hpp"
#include "base/json/codec.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "device/raw_names.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>
#include <array>
#include <deque>

namespace tandro::device {

namespace {

constexpr std::array<std::string_view, 3> kSources{"ax-url", "ax-addressbar", "title-only"};

constexpr std::array<std::string_view, 9> kSkipInto{"AXOutline", "AXTable",       "AXWebArea",
                                                    "AXList",    "AXBrowser",     "AXMenu",
                                                    "AXMenuBar", "AXRadioButton", "AXScrollBar"};
constexpr std::array<std::string_view, 3> kFieldRoles{"AXTextField", "AXComboBox", "AXSearchField"};
constexpr std::array<std::string_view, 5> kPrivateMarkers{"incognito", "inprivate", "private browsing",
                                                          "private window", "private with tor"};
constexpr std::array<std::string_view, 6> kMarkerRoles{"AXButton",     "AXStaticText",  "AXImage",
                                                       "AXMenuButton", "AXPopUpButton", "AXGroup"};
constexpr std::array<std::string_view, 6> kAddressIds{"web_browser_address_and_search_field",
                                                      "urlandsearch",
                                                      "location_bar",
                                                      "urlbar-input",
                                                      "urlbar",
                                                      "omnibox"};
constexpr std::array<std::string_view, 9> kAddressWords{"address and search",
                                                        "address bar",
                                                        "smart search field",
                                                        "search or enter website",
                                                        "search or enter address",
                                                        "enter address",
                                                        "url field",
                                                        "search or type a url",
                                                        "type a url"};
constexpr std::array<std::string_view, 13> kNoPageSchemes{
    "about:", "chrome:", "edge:",        "brave:",           "arc:",      "data:", "javascript:", "mailto:",
    "file:",  "blob:",   "view-source:", "safari-resource:", "favorites:"};
constexpr std::array<std::string_view, 12> kBrowserNames{
    "Google Chrome", "Mozilla Firefox", "Firefox", "Microsoft Edge", "Brave",   "Safari", "Arc",
    "Dia",           "Comet",           "Vivaldi", "Opera",          "Chromium"};
constexpr std::array<std::string_view, 3> kSeparators{" - ", " — ", " – "};

template <std::size_t N> bool isOneOf(const std::array<std::string_view, N>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

template <std::size_t N>
bool containsAny(std::string_view text, const std::array<std::string_view, N>& list) {
    return std::any_of(list.begin(), list.end(),
                       [&](std::string_view piece) { return text.find(piece) != std::string_view::npos; });
}

bool hasWhitespace(std::string_view text) {
    const std::u16string units = text::toUtf16(text);
    return std::any_of(units.begin(), units.end(), [](char16_t c) { return text::isWhitespaceOrNewline(c); });
}

bool isByte(std::string_view piece) {
    if (piece.empty() || piece.size() > 3 ||
        !std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    return std::stoi(std::string(piece)) <= 255;
}

bool isFourNumbers(std::string_view host) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t dot = host.find('.', start);
        const std::size_t end = dot == std::string_view::npos ? host.size() : dot;
        if (end > start) {
            pieces.push_back(host.substr(start, end - start));
        }
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return pieces.size() == 4 && std::all_of(pieces.begin(), pieces.end(), isByte);
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

std::string_view rawValue(BrowserPage::Source source) {
    return rawName(kSources, source);
}

std::optional<BrowserPage::Source> pageSourceFrom(std::string_view raw) {
    return fromRawName<BrowserPage::Source>(kSources, raw);
}

BrowserPage BrowserPage::decode(std::string_view json) {
    return json::decode<BrowserPage>(json);
}

std::string BrowserPage::encode() const {
    return json::encode(*this);
}

namespace BrowserPageReader {

bool isPrivateTitle(const std::optional<std::string>& title) {
    return title && containsAny(text::lowercased(*title), kPrivateMarkers);
}

bool isPrivateMarker(BrowserAXNode& node) {
    const std::string role = node.role().value_or("");
    if (!isOneOf(kMarkerRoles, role)) {
        return false;
    }
    std::vector<std::optional<std::string>> texts{node.title(), node.desc()};
    if (role == "AXStaticText") {
        texts.push_back(node.value());
    }
    for (const auto& t : texts) {
        if (!t) {
            continue;
        }
        const std::string lowered = text::trimSpacesAndTabs(text::lowercased(*t));
        // Private markers are short labels; long texts are page content that may merely mention them.
        if (lowered.empty() || text::graphemeCount(lowered) > 40) {
            continue;
        }
        if (lowered == "private" || containsAny(lowered, kPrivateMarkers)) {
            return true;
        }
    }
    return false;
}

bool isAddressField(BrowserAXNode& node) {
    if (!isOneOf(kFieldRoles, node.role().value_or(""))) {
        return false;
    }
    if (const auto id = node.identifier(); id && containsAny(text::lowercased(*id), kAddressIds)) {
        return true;
    }
    std::string joined;
    for (const auto& t : {node.desc(), node.title(), node.placeholder()}) {
        if (t) {
            if (!joined.empty()) {
                joined += " · ";
            }
            joined += text::lowercased(*t);
        }
    }
    return containsAny(joined, kAddressWords);
}

std::optional<std::string> cleanTitle(const std::optional<std::string>& title,
                                      const std::optional<std::string>& appName) {
    if (!title) {
        return std::nullopt;
    }
    std::string cleaned = text::trimWhitespaceAndNewlines(*title);
    if (cleaned.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    if (appName && !appName->empty()) {
        names.push_back(*appName);
    }
    names.insert(names.end(), kBrowserNames.begin(), kBrowserNames.end());
    bool done = false;
    for (const auto& name : names) {
        for (std::string_view separator : kSeparators) {
            const std::string ending = std::string(separator) + name;
            if (const auto at = cleaned.rfind(ending); at != std::string::npos) {
                cleaned.resize(at);
                done = true;
                break;
            }
        }
        if (done) {
            break;
        }
    }
    return text::graphemePrefix(cleaned, 300);
}

std::optional<std::string> valid(const std::string& text) {
    if (text::graphemeCount(text) > 2000) {
        return std::nullopt;
    }
    const auto parsed = boost::urls::parse_uri(text);
    if (!parsed || parsed->encoded_host().empty() || parsed->has_userinfo()) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> normalize(const std::optional<std::string>& raw) {
    if (!raw) {
        return std::nullopt;
    }
    const std::string trimmed = text::trimWhitespaceAndNewlines(*raw);
    if (trimmed.empty() || hasWhitespace(trimmed)) {
        return std::nullopt;
    }
    if (const auto at = trimmed.find("://"); at != std::string::npos) {
        const std::string scheme = text::lowercased(trimmed.substr(0, at));
        if (scheme != "http" && scheme != "https") {
            return std::nullopt;
        }
        return valid(trimmed);
    }
    const std::string lowered = text::lowercased(trimmed);
    for (std::string_view scheme : kNoPageSchemes) {
        if (lowered.rfind(scheme, 0) == 0) {
            return std::nullopt;
        }
    }
    const std::string_view upToPath = std::string_view(lowered).substr(0, lowered.find('/'));
    std::string_view host;
    for (std::size_t start = 0; start <= upToPath.size();) {
        const std::size_t colon = upToPath.find(':', start);
        const std::size_t end = colon == std::string_view::npos ? upToPath.size() : colon;
        if (end > start) {
            host = upToPath.substr(start, end - start);
            break;
        }
        if (colon == std::string_view::npos) {
            break;
        }
        start = colon + 1;
    }
    std::string scheme;
    if (host == "localhost" || endsWith(host, ".local") || endsWith(host, ".localhost") ||
        isFourNumbers(host)) {
        scheme = "http://";
    } else if (host.find('.') != std::string_view::npos && host.front() != '.' && host.back() != '.') {
        scheme = "https://";
    } else {
        return std::nullopt;
    }
    return valid(scheme + trimmed);
}

BrowserPage read(BrowserAXNode& window, const std::optional<std::string>& windowTitle,
                 const std::optional<std::string>& appName, rt::Instant deadline) {
    bool isPrivate = isPrivateTitle(windowTitle);
    std::optional<std::string> webURL;
    std::optional<std::string> addressURL;
    bool focusedField = false;

    // The queue holds the window as a borrowed node and every child it reaches as an owned one.
    std::deque<std::shared_ptr<BrowserAXNode>> queue;
    queue.push_back(std::shared_ptr<BrowserAXNode>(std::shared_ptr<BrowserAXNode>{}, &window));
    for (std::size_t index = 0; !queue.empty() && index < maxNodes; ++index) {
        if (rt::clock().now() >= deadline) {
            break;
        }
        const std::shared_ptr<BrowserAXNode> node = std::move(queue.front());
        queue.pop_front();
        const std::string role = node->role().value_or("");
        if (role == "AXWebArea") {
            if (!webURL) {
                if (auto url = node->urlString()) {
                    webURL = normalize(url);
                }
            }
            continue;
        }
        if (!isPrivate) {
            isPrivate = isPrivateMarker(*node);
        }
        if (!addressURL && !focusedField && isAddressField(*node)) {
            if (node->focused()) {
                focusedField = true;
            } else if (auto value = node->value()) {
                addressURL = normalize(value);
            }
        }
        if (webURL && index >= 40 && (addressURL || focusedField)) {
            break;
        }
        if (!isOneOf(kSkipInto, role)) {
            auto children = node->childNodes();
            if (children.size() > maxChildren) {
                children.resize(maxChildren);
            }
            for (auto& child : children) {
                queue.push_back(std::move(child));
            }
        }
    }

    if (isPrivate) {
        return {std::nullopt, std::nullopt, BrowserPage::Source::titleOnly, true};
    }
    BrowserPage page{std::nullopt, cleanTitle(windowTitle, appName), BrowserPage::Source::titleOnly, false};
    if (webURL) {
        page.url = webURL;
        page.source = BrowserPage::Source::axURL;
    } else if (addressURL) {
        page.url = addressURL;
        page.source = BrowserPage::Source::addressBar;
    }
    return page;
}

} // namespace BrowserPageReader

} // namespace tandro::device

using namespace tandro;

template <>
void json::Codec<device::BrowserPage::Source>::read(const boost::json::value& in,
                                                    device::BrowserPage::Source& out) {
    std::string text;
    json::detail::readString(in, text);
    const auto source = device::pageSourceFrom(text);
    if (!source) {
        json::detail::fail("unknown page source");
    }
    out = *source;
}

template <>
void json::Codec<device::BrowserPage::Source>::write(Writer& out, const device::BrowserPage::Source& value) {
    out.string(device::rawValue(value));
}

TANDRO_JSON_CODEC(tandro::device::BrowserPage)
