#include "device/calls/meeting_link.hpp"

#include "base/text/regex.hpp"
#include "base/text/unicode.hpp"

#include <boost/url/parse.hpp>

#include <array>
#include <string_view>

namespace tandro::device::MeetingLink {
namespace {

constexpr std::array<std::string_view, 7> hosts{
    "meet.google.com",    "zoom.us",     "teams.microsoft.com", "teams.live.com",
    "facetime.apple.com", "whereby.com", "webex.com",
};

bool meetingHost(std::string_view host) {
    for (std::string_view known : hosts) {
        if (host == known || (host.size() > known.size() && host.ends_with(known) &&
                              host[host.size() - known.size() - 1] == '.')) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> links(const std::string& text) {
    static const text::Regex candidate(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s<>"]+)");
    std::vector<std::string> out;
    for (const text::RegexMatch& match : candidate.allMatches(text)) {
        std::string link = match.text;
        // Sentence punctuation after a link is not part of it; nor is a closing bracket without its opening.
        while (!link.empty()) {
            const char last = link.back();
            if (std::string_view(".,;:!?'").find(last) != std::string_view::npos) {
                link.pop_back();
            } else if ((last == ')' && link.find('(') == std::string::npos) ||
                       (last == ']' && link.find('[') == std::string::npos)) {
                link.pop_back();
            } else {
                break;
            }
        }
        out.push_back(std::move(link));
    }
    return out;
}

std::optional<std::string> find(const std::vector<std::optional<std::string>>& texts) {
    for (const std::optional<std::string>& textIn : texts) {
        if (!textIn || textIn->empty()) {
            continue;
        }
        for (const std::string& link : links(*textIn)) {
            const auto url = boost::urls::parse_uri(link);
            if (!url || url->scheme() != "https" || !url->has_authority() || url->encoded_host().empty()) {
                continue;
            }
            if (meetingHost(text::lowercased(url->encoded_host()))) {
                return link;
            }
        }
    }
    return std::nullopt;
}

} // namespace tandro::device::MeetingLink
