/*
 * Builds a request path from its template: the listed placeholders are checked and encoded first,
 * then the segments are copied one by one with the encoded values put in.
 */
#include "api/client/endpoint_info.hpp"

#include "api/client/api_error.hpp"
#include "api/client/url_encoding.hpp"

namespace tandro {

std::string EndpointInfo::fillPath(const std::map<std::string, std::string>& values) const {
    if (pathParameters.empty()) {
        return std::string(path);
    }
    std::map<std::string_view, std::string> encoded;
    for (std::string_view name : pathParameters) {
        auto it = values.find(std::string(name));
        if (it == values.end() || it->second.empty()) {
            throw APIError(APIError::missingPathParameter{std::string(name)});
        }
        encoded.emplace(name, encodePathSegmentValue(it->second));
    }
    // One pass over the segments; text taken from a value is never looked at again.
    std::string result;
    std::string_view rest = path;
    while (true) {
        // A leading slash yields an empty first segment, which keeps the slash.
        auto slash = rest.find('/');
        std::string_view segment = rest.substr(0, slash);
        // Only a whole segment counts: with id listed as 7, /a/:id/b gives /a/7/b, while an
        // unlisted :x stays as written.
        auto it = segment.starts_with(':') ? encoded.find(segment.substr(1)) : encoded.end();
        if (it != encoded.end()) {
            result += it->second;
        } else {
            result += segment;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        result += '/';
        rest.remove_prefix(slash + 1);
    }
    return result;
}

} // namespace tandro
