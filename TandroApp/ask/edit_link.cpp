/*
 * Asks the service for a proposal's edit page and lets a link through only when it parses as an
 * absolute address. The answer is fetched as raw text and decoded here into a small local struct.
 */
#include "TandroApp/ask/edit_link.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "api/wire/assistant/decision_keys.hpp"
#include "base/async/clock.hpp"
#include "base/json/codec.hpp"

#include <boost/url/parse.hpp>

namespace tandro::edit_link_detail {

struct LinkAnswer {
    std::string url;
};
// The description has to stand in the struct's own namespace; the codec below is built on it from
// outside.
BOOST_DESCRIBE_STRUCT(LinkAnswer, (), (url))

} // namespace tandro::edit_link_detail

TANDRO_JSON_CODEC(tandro::edit_link_detail::LinkAnswer)

namespace tandro {

using namespace edit_link_detail;

rt::Task<std::optional<std::string>> editLink(std::shared_ptr<APIClient> client, Proposal proposal,
                                              std::string org) {
    std::optional<std::string> url;
    try {
        const std::string key = assistant_keys::editLink(proposal.id, rt::clock().wall());
        rt::Task<std::string> call = client->raw<API::AssistantWebLink>(
            AssistantWebLinkBody{}, {.path = {{"actionId", proposal.id}}, .idempotencyKey = key, .org = org});
        const std::string bytes = co_await std::move(call);
        // Decoding happens inside the try, so a malformed answer ends as none, just like a failed
        // request.
        url = json::decode<LinkAnswer>(bytes).url;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    // `url` is set here, since the catch has already returned. A relative "/edit/7" is refused for
    // want of a scheme, and so is an address with a "#" fragment, which the absolute form
    // excludes.
    if (url->empty() || !boost::urls::parse_absolute_uri(*url))
        co_return std::nullopt;
    co_return url;
}

Problem editLinkProblem() {
    return Problem{"Couldn\u2019t open it to edit.", "Try again in a moment.", Problem::Tone::bad};
}

} // namespace tandro
