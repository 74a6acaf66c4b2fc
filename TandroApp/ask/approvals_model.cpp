#include "TandroApp/ask/approvals_model.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/ask/decision.hpp"
#include "TandroApp/ask/edit_link.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "base/json/codec.hpp"

#include <algorithm>

namespace tandro::approvals_detail {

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

rt::Task<void> ApprovalsModel::load() {
    return loadTask(shared_from_this());
}

rt::Task<void> ApprovalsModel::loadTask(std::shared_ptr<ApprovalsModel> self) {
    if (self->demo.peek())
        co_return;
    if (!self->org_) {
        self->items = std::vector<Proposal>{};
        self->loaded = true;
        co_return;
    }
    self->loading = true;
    std::exception_ptr failure;
    std::optional<PendingAnswer> answer;
    try {
        rt::Task<std::string> call =
            self->client_->raw<API::AssistantPending>(NoBody{}, {.org = *self->org_});
        const std::string bytes = co_await std::move(call);
        answer = json::decode<PendingAnswer>(bytes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        std::vector<Proposal> list;
        for (auto& item : answer->items)
            list.push_back(std::move(item.proposal));
        self->items = std::move(list);
        self->problem = std::nullopt;
    } else {
        bool notAvailable = false;
        try {
            std::rethrow_exception(failure);
        } catch (const APIError& e) {
            notAvailable = e.is<APIError::notAvailable>();
        } catch (...) {
        }
        if (notAvailable)
            self->items = std::vector<Proposal>{};
        else
            self->problem = app::problemOf(failure);
    }
    self->loaded = true;
    self->loading = false;
}

rt::Task<void> ApprovalsModel::approve(Proposal proposal) {
    return decideTask(shared_from_this(), std::move(proposal), Decision::approve);
}

rt::Task<void> ApprovalsModel::deny(Proposal proposal) {
    return decideTask(shared_from_this(), std::move(proposal), Decision::deny);
}

rt::Task<void> ApprovalsModel::decideTask(std::shared_ptr<ApprovalsModel> self, Proposal proposal,
                                          Decision decision) {
    if (!self->org_ || self->demo.peek() || self->deciding.peek().contains(proposal.id))
        co_return;
    const std::string org = *self->org_;
    const std::string id = proposal.id;
    // In `deciding` before the owner is asked, so a second click neither opens a second prompt nor posts.
    self->deciding.mutate([&](std::set<std::string>& ids) { ids.insert(id); });
    auto leave = [&] { self->deciding.mutate([&](std::set<std::string>& ids) { ids.erase(id); }); };
    rt::Task<bool> allowed = ownerAllows(self->confirm_, proposal, decision);
    if (!co_await std::move(allowed)) {
        leave();
        co_return;
    }
    std::exception_ptr failure;
    std::optional<Proposal> decided;
    try {
        rt::Task<std::optional<Proposal>> posted = postDecision(self->client_, proposal, decision, org);
        decided = co_await std::move(posted);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        self->problem = app::problemOf(failure);
    } else if (decided) {
        self->items.mutate([&](std::vector<Proposal>& list) {
            auto it = std::find_if(list.begin(), list.end(), [&](const Proposal& p) { return p.id == id; });
            if (it != list.end())
                *it = *decided;
        });
        self->problem = std::nullopt;
    }
    leave();
}

rt::Task<void> ApprovalsModel::edit(Proposal proposal) {
    return editTask(shared_from_this(), std::move(proposal));
}

rt::Task<void> ApprovalsModel::editTask(std::shared_ptr<ApprovalsModel> self, Proposal proposal) {
    if (!self->org_)
        co_return;
    rt::Task<std::optional<std::string>> asked = editLink(self->client_, proposal, *self->org_);
    const std::optional<std::string> link = co_await std::move(asked);
    if (!link) {
        self->problem = editLinkProblem();
        co_return;
    }
    if (self->openLink_)
        self->openLink_(*link);
}

} // namespace tandro
