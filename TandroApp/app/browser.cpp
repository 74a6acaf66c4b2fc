#include "TandroApp/app/browser.hpp"

#include "api/client/url_encoding.hpp"

#include <boost/url/parse.hpp>

#include <algorithm>
#include <cctype>

namespace tandro {

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

Browser::Browser(std::shared_ptr<platform::Workspace> workspace, std::shared_ptr<app::OffMain> runner)
    : workspace_(std::move(workspace)), runner_(std::move(runner)) {}

bool Browser::accepts(std::string_view url) {
    const auto parsed = boost::urls::parse_uri(url);
    if (!parsed)
        return false;
    const std::string_view scheme = parsed->scheme();
    if (equalsIgnoringAsciiCase(scheme, "https"))
        return true;
    // Any other scheme to "localhost" would let file: and the like through; only a local web server passes.
    // The host is read as written (percent-escapes left as they are), so an escaped "localhost" is refused.
    return equalsIgnoringAsciiCase(scheme, "http") && parsed->has_authority() &&
           parsed->host_type() == boost::urls::host_type::name &&
           equalsIgnoringAsciiCase(parsed->encoded_host(), "localhost");
}

void Browser::open(std::string_view url) const {
    if (!accepts(url))
        return;
    runner_->send([workspace = workspace_, link = std::string(url)] { openNow(*workspace, link); });
}

void Browser::compose(std::string_view text) const {
    std::string link = "mailto:?body=" + percentEncode(text, urlQueryValueAllowed());
    runner_->send([workspace = workspace_, link = std::move(link)] { workspace->open(link); });
}

rt::Task<std::optional<bool>> Browser::openMail() const {
    return runner_->run(mailLimit, [workspace = workspace_] { return workspace->startHandler("mailto"); });
}

void Browser::openNow(platform::Workspace& workspace, const std::string& url) {
    const auto browser = workspace.applicationToOpen(probe);
    if (browser && *browser != workspace.ownApplication()) {
        workspace.open(url, *browser);
        return;
    }
    workspace.open(url); // the outcome is not reported to anyone
}

} // namespace tandro
