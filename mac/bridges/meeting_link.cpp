/*
 * Picks the first acceptable https meeting link out of a list of optional texts. A regular
 * expression proposes address-like runs, Boost.URL splits each into scheme and host, and the host
 * is compared with a fixed list.
 */
#include "mac/bridges/meeting_link.hpp"

#include "base/text/unicode.hpp"

#include <boost/url/parse.hpp>

#include <regex>

namespace tandro::mac::MeetingLink {

const std::vector<std::string>& hosts() {
    static const std::vector<std::string> known{"zoom.us",        "meet.google.com", "teams.microsoft.com",
                                                "teams.live.com", "webex.com",       "whereby.com",
                                                "meet.jit.si"};
    return known;
}

std::optional<std::string> find(const std::vector<std::optional<std::string>>& texts) {
    // What a link detector would take for an address: a scheme, "://" and the run of characters that may
    // stand in an address.
    static const std::regex link(R"([A-Za-z][A-Za-z0-9+.\-]*://[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)");
    for (const auto& text : texts) {
        if (!text || text->empty())
            continue;
        for (auto it = std::sregex_iterator(text->begin(), text->end(), link); it != std::sregex_iterator();
             ++it) {
            std::string candidate = it->str();
            while (!candidate.empty() &&
                   std::string(".,;:!?)'\"").find(candidate.back()) != std::string::npos)
                candidate.pop_back();
            const auto parsed = boost::urls::parse_absolute_uri(candidate);
            if (!parsed || text::lowercased(std::string(parsed->scheme())) != "https")
                continue;
            const std::string host = text::lowercased(std::string(parsed->host()));
            // The added dot keeps the match on a label boundary: "us02web.zoom.us" passes,
            // "notzoom.us" does not.
            for (const auto& known : hosts())
                if (host == known || host.ends_with("." + known))
                    return candidate;
        }
    }
    return std::nullopt;
}

} // namespace tandro::mac::MeetingLink
