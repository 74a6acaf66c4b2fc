#pragma once

#include "base/async/time.hpp"
#include "base/json/json.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which page a browser window shows, read from its accessibility tree: the page address, a cleaned title,
// whether the window is private, and where the address came from. A private window gives neither.
namespace tandro::device {

struct BrowserPage {
    enum class Source { axURL, addressBar, titleOnly };

    std::optional<std::string> url{};
    std::optional<std::string> title{};
    Source source = Source::titleOnly;
    bool isPrivate = false;

    static BrowserPage decode(std::string_view json);
    std::string encode() const;
    bool operator==(const BrowserPage&) const = default;
};
BOOST_DESCRIBE_STRUCT(BrowserPage, (), (url, title, source, isPrivate))

/// "ax-url", "ax-addressbar", "title-only".
std::string_view rawValue(BrowserPage::Source source);
std::optional<BrowserPage::Source> pageSourceFrom(std::string_view raw);

/// One node of an accessibility tree, as the reader sees it. Roles use the reader's names ("AXWebArea",
/// "AXTextField", "AXSecureTextField"...), whatever the desktop's own accessibility calls them.
class BrowserAXNode {
public:
    virtual ~BrowserAXNode() = default;
    virtual std::optional<std::string> role() = 0;
    virtual std::optional<std::string> subrole() = 0;
    virtual std::optional<std::string> identifier() = 0;
    virtual std::optional<std::string> desc() = 0;
    virtual std::optional<std::string> placeholder() = 0;
    virtual std::optional<std::string> title() = 0;
    /// Never the value of a secure text field.
    virtual std::optional<std::string> value() = 0;
    virtual bool focused() = 0;
    virtual std::optional<std::string> urlString() = 0;
    virtual std::vector<std::shared_ptr<BrowserAXNode>> childNodes() = 0;
};

namespace BrowserPageReader {
inline constexpr std::size_t maxNodes = 220;
inline constexpr std::size_t maxChildren = 80;

/// Walks the window's tree breadth first until `deadline` (monotonic clock), 220 nodes or an early finish.
BrowserPage read(BrowserAXNode& window, const std::optional<std::string>& windowTitle,
                 const std::optional<std::string>& appName, rt::Instant deadline);
bool isPrivateTitle(const std::optional<std::string>& title);
bool isPrivateMarker(BrowserAXNode& node);
bool isAddressField(BrowserAXNode& node);
std::optional<std::string> cleanTitle(const std::optional<std::string>& title,
                                      const std::optional<std::string>& appName);
/// A page address in normal form (a scheme added to a bare host), or none.
std::optional<std::string> normalize(const std::optional<std::string>& text);
/// The text when it is an acceptable http(s)-style address: at most 2000 characters, a host, no user or
/// password.
std::optional<std::string> valid(const std::string& text);
} // namespace BrowserPageReader

} // namespace tandro::device

template <>
void tandro::json::Codec<tandro::device::BrowserPage::Source>::read(const boost::json::value&,
                                                                    tandro::device::BrowserPage::Source&);
template <>
void tandro::json::Codec<tandro::device::BrowserPage::Source>::write(
    Writer&, const tandro::device::BrowserPage::Source&);
