#pragma once

#include "api/contract/contract_row.hpp"

#include <cstddef>
#include <string_view>

namespace tandro::rows {

/// The path parameters are exactly the path's ":name" segments, in path order.
[[nodiscard]] constexpr bool pathParametersMatchPath(const EndpointInfo& info) {
    std::size_t next = 0;
    std::string_view rest = info.path;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        if (!segment.empty() && segment.front() == ':') {
            if (next == info.pathParameters.size() || info.pathParameters[next] != segment.substr(1)) {
                return false;
            }
            ++next;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    return next == info.pathParameters.size();
}

/// `typeName` is the endpoint's type name (its name with an upper-case first letter) followed by `suffix`.
[[nodiscard]] constexpr bool isTypeNameOf(std::string_view name, std::string_view typeName,
                                          std::string_view suffix) {
    if (name.empty() || typeName.size() != name.size() + suffix.size()) {
        return false;
    }
    const char first = name.front();
    if (first < 'a' || first > 'z' || typeName.front() != first - 'a' + 'A') {
        return false;
    }
    return typeName.substr(1, name.size() - 1) == name.substr(1) && typeName.substr(name.size()) == suffix;
}

/// The wire type names of a row follow its name: <Type>Body, <Type>Query, and <Type>Response (<Type>Event for
/// a stream); a download names no response type.
[[nodiscard]] constexpr bool typeNamesFollowName(const ContractRow& row) {
    const std::string_view name = row.info.name;
    const bool body = row.body.empty() || isTypeNameOf(name, row.body, "Body");
    const bool query = row.query.empty() || isTypeNameOf(name, row.query, "Query");
    const bool response = row.info.download
                              ? row.response.empty()
                              : isTypeNameOf(name, row.response, row.info.stream ? "Event" : "Response");
    return body && query && response;
}

} // namespace tandro::rows
