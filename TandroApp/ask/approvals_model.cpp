/*
 * Loads the proposals of one business and carries out the owner's decisions on them. `load`
 * fetches and decodes the list through the runner; `approve` and `deny` both lead to `decide`,
 * which asks the owner, posts the decision and puts the answered proposal in place of the old one.
 * `deciding` holds the ids under way and keeps a proposal from being decided twice at once. `edit`
 * stands apart: it fetches a link and opens it.
 */
#include "TandroApp/ask/approvals_model.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/ask/decision.hpp"
#include "TandroApp/ask/edit_link.hpp"
#include "api/client/api_client.hpp"
#include "api/client/api_error.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "base/json/codec.hpp"

#include <algorithm>

namespace tandro::approvals_detail {

// The shape of the service's answer: each proposal sits inside an item object, and `pending`
// unwraps them into a plain list.
struct PendingAnswer {
    struct Item {
        Proposal proposal;
    };
    std::vector<Item> items;
};
BOOST_DESCRIBE_STRUCT(PendingAnswer::Item, (), (proposal))
BOOST_DESCRIBE_STRUCT(PendingAnswer, (), (items))

} // namespace tandro::approvals_detail

TANDRO_JSON_CODEC(tandro::approvals_detail::PendingAnswer)

namespace tandro {

using namespace approvals_detail;

ApprovalsModel::ApprovalsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                               std::shared_ptr<MoneyConfirming> confirm,
                               std::function<void(std::string)> openLink)
    : client_(std::move(client)), org_(std::move(org)), confirm_(std::move(confirm)),
      openLink_(std::move(openLink)) {}

std::vector<Proposal> ApprovalsModel::waiting() const {
    std::vector<Proposal> out;
    for (const auto& p : items.get()) {
        if (p.isPending())
            out.push_back(p);
    }
    return out;
}

void ApprovalsModel::showDemo(std::vector<Proposal> proposals) {
    demo = true;
    items = std::move(proposals);
    loaded = true;
}

rt::Task<std::vector<Proposal>> ApprovalsModel::pending(std::string org) {
    rt::Task<std::string> call = client_->raw<API::AssistantPending>(NoBody{}, {.org = std::move(org)});
    const std::string bytes = co_await std::move(call);
    std::vector<Proposal> list;
    for (auto& item : json::decode<PendingAnswer>(bytes).items)
        list.push_back(std::move(item.proposal));
    co_return list;
}

rt::Task<void> ApprovalsModel::load() {
    if (demo.peek())
        co_return;
    // Without a business there is nothing to ask for, so the queue ends up empty and counts as
    // loaded.
    if (!org_) {
        items = std::vector<Proposal>{};
        loaded = true;
        co_return;
    }
    auto reading = read(pending(*org_));
    if (auto list = co_await std::move(reading))
        items = std::move(*list);
    // Set after a failed read too, while `items` keeps what it held. `loaded` therefore means that
    // an attempt ended, not that the list is current.
    loaded = true;
}

bool ApprovalsModel::refused(const APIError& error, app::Call call) {
    // Limited to reads: a decision that meets the same error must not empty the queue.
    if (call != app::Call::read || !error.is<APIError::notAvailable>())
        return false;
    items = std::vector<Proposal>{};
    return true;
}

rt::Task<void> ApprovalsModel::approve(Proposal proposal) {
    return decide(std::move(proposal), Decision::approve);
}

rt::Task<void> ApprovalsModel::deny(Proposal proposal) {
    return decide(std::move(proposal), Decision::deny);
}

rt::Task<void> ApprovalsModel::decide(Proposal proposal, Decision decision) {
    if (!org_ || demo.peek() || deciding.peek().contains(proposal.id))
        co_return;
    const std::string org = *org_;
    const std::string id = proposal.id;
    // In `deciding` before the owner is asked, so a second click neither opens a second prompt nor posts.
    deciding.mutate([&](std::set<std::string>& ids) { ids.insert(id); });
    // Has to run on every way out from here on; an id left in `deciding` would make later
    // decisions on that proposal return at the guard above.
    auto leave = [&] { deciding.mutate([&](std::set<std::string>& ids) { ids.erase(id); }); };
    rt::Task<bool> allowed = ownerAllows(confirm_, proposal, decision);
    if (!co_await std::move(allowed)) {
        leave();
        co_return;
    }
    auto posting = write(postDecision(client_, proposal, decision, org));
    // Two layers: the outer is what `write` hands back, the inner what `postDecision` did. The
    // list changes only when both hold a value.
    if (auto decided = co_await std::move(posting); decided && *decided) {
        items.mutate([&](std::vector<Proposal>& list) {
            // Looked up again by id because a load may have replaced the list during the waits; a
            // proposal no longer listed is not added back.
            auto it = std::find_if(list.begin(), list.end(), [&](const Proposal& p) { return p.id == id; });
            if (it != list.end())
                *it = **decided;
        });
    }
    leave();
}

rt::Task<void> ApprovalsModel::edit(Proposal proposal) {
    if (!org_)
        co_return;
    rt::Task<std::optional<std::string>> asked = editLink(client_, proposal, *org_);
    const std::optional<std::string> link = co_await std::move(asked);
    if (!link) {
        // Set by hand here because this call does not go through `read` or `write`.
        problem = editLinkProblem();
        co_return;
    }
    // The callback may be missing, and calling an empty `std::function` throws.
    if (openLink_)
        openLink_(*link);
}

} // namespace tandro
