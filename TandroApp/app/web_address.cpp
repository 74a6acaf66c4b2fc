/*
 * Accepts a text as a web address when it parses as an absolute URI with an http or https scheme
 * and a host that is not empty.
 */
#include "TandroApp/app/web_address.hpp"

#include "base/text/unicode.hpp"

#include <boost/url/parse.hpp>

#include <string>

namespace tandro::app {

bool isWebURL(std::string_view text) {
    const auto parsed = boost::urls::parse_absolute_uri(text);
    if (!parsed)
        return false;
    // Lowercased because schemes ignore case: "HTTPS" must count as "https".
    const std::string scheme = text::lowercased(parsed->scheme());
    return (scheme == "http" || scheme == "https") && parsed->has_authority() && !parsed->host().empty();
}

} // namespace tandro::app
