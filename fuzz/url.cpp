// Path filling and URL building: the server address, a path template, its values and the query items all
// come from the input. A value never changes the shape of the path, and what is built parses as a URL that
// gives back every value and item.
#include "api/client/api_client.hpp"
#include "api/client/url_encoding.hpp"
#include "fuzz/support/input.hpp"
#include "fuzz/support/target.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>

using namespace tandro;

namespace {

std::size_t segments(std::string_view path) {
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/')) + 1;
}

} // namespace

TANDRO_FUZZ_TARGET(url) {
    fuzz::Input in(input);
    const std::string server(in.field());
    const std::string_view path = in.field();
    // Templates are the contract's own constants: path characters only.
    if (!std::all_of(path.begin(), path.end(),
                     [](char c) { return c == '/' || urlPathSegmentAllowed().contains(c); })) {
        return;
    }
    std::vector<std::string_view> names;
    PathValues values;
    for (std::string_view segment = path; !segment.empty();) {
        const std::size_t slash = segment.find('/');
        const std::string_view piece = segment.substr(0, slash);
        if (piece.starts_with(':') && names.size() < PathParameters::capacity &&
            std::find(names.begin(), names.end(), piece.substr(1)) == names.end()) {
            names.push_back(piece.substr(1));
            values[std::string(piece.substr(1))] = std::string(in.field());
        }
        segment.remove_prefix(slash == std::string_view::npos ? segment.size() : slash + 1);
    }
    QueryItems query;
    while (!in.empty() && query.size() < 8) {
        const std::string_view name = in.field();
        query.emplace_back(std::string(name), std::string(in.field()));
    }
    PathParameters parameters;
    switch (names.size()) {
    case 1:
        parameters = {names[0]};
        break;
    case 2:
        parameters = {names[0], names[1]};
        break;
    case 3:
        parameters = {names[0], names[1], names[2]};
        break;
    case 4:
        parameters = {names[0], names[1], names[2], names[3]};
        break;
    default:
        break;
    }
    const EndpointInfo info{.name = "fuzz", .path = path, .pathParameters = parameters};

    std::string filled;
    try {
        filled = info.fillPath(values);
    } catch (const APIError&) {
        fuzz::require(
            std::any_of(values.begin(), values.end(), [](const auto& v) { return v.second.empty(); }),
            "only an empty value is refused");
        return;
    }
    fuzz::require(names.empty() ? filled == path : segments(filled) == segments(path),
                  "values do not change the shape of the path");

    const APIClient client(APIClient::Configuration(server, "fuzz"), nullptr, nullptr);
    std::string built;
    try {
        built = client.url(info, values, query);
    } catch (const APIError&) {
        return; // not a usable server address
    }
    const auto parsed = boost::urls::parse_uri(built);
    fuzz::require(parsed.has_value(), "the URL parses");
    fuzz::require(std::string_view(parsed->encoded_path()).ends_with("/" + filled),
                  "the URL ends with the path");
    std::vector<std::pair<std::string, std::string>> back;
    // (Boost.URL 1.81 cannot walk the items of an empty query that a fragment follows.)
    if (!parsed->encoded_query().empty()) {
        for (const auto& param : parsed->params()) {
            back.emplace_back(param.key, param.has_value ? param.value : std::string());
        }
    }
    // (A query in the server address itself stays when there are no items.)
    fuzz::require(query.empty() || back == query, "the query gives back every item");
}
