/*
 * Turns the service's action records into PendingApproval values and sends the owner's decisions
 * back. Listing stores the hash of each proposal under its action id in a mutex-guarded State, and
 * a later approval reads it from there, so list must have completed for an action before it can be
 * approved; a denial needs no hash. The public methods only start static coroutines, which own the
 * client and State through shared pointers and so do not depend on the adapter staying alive.
 */
#include "api/adapters/approval_source.hpp"

#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "base/time/iso8601.hpp"
#include "core/ms_date.hpp"

#include <cmath>

namespace tandro {

namespace {

// Toward zero; 2 when absent, and also when the number has no 64-bit integer value.
std::int64_t tierOf(const std::optional<double>& tier) {
    if (!tier || !std::isfinite(*tier)) {
        return 2;
    }
    const double whole = std::trunc(*tier);
    // The upper bound is exclusive because 2^63 is exact as a double while the largest int64 is
    // not; casting a value outside this range would be undefined. So 2.9 gives 2, -0.5 gives 0,
    // and 1e19 falls back to 2.
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0) {
        return 2;
    }
    return static_cast<std::int64_t>(whole);
}

} // namespace

PendingApproval TandroApprovalSource::approval(const assistant_wire::ActionRecord& action) {
    const auto created = iso8601::parse(action.createdAt);
    // A creation time that does not parse becomes 0, the 1970 epoch, so one bad date does not lose
    // the action.
    return PendingApproval{action.id,
                           action.kind.rawValue,
                           action.title,
                           action.source ? std::optional<std::string>(action.source->quote) : std::nullopt,
                           tierOf(action.tier),
                           action.status.rawValue,
                           created ? millisecondsSince1970(*created) : 0};
}

std::string TandroApprovalSource::decisionKey(const std::string& id, bool approve) {
    return "decide-" + id + (approve ? "-yes" : "-no");
}

rt::Task<std::vector<PendingApproval>> TandroApprovalSource::pending() {
    return list(client_, state_);
}

rt::Task<PendingApproval> TandroApprovalSource::decide(std::string id, bool approve) {
    return decideTask(client_, state_, std::move(id), approve);
}

rt::Task<std::vector<PendingApproval>> TandroApprovalSource::list(std::shared_ptr<const APIClient> client,
                                                                  std::shared_ptr<State> state) {
    auto call = client->send<API::AssistantPending>();
    AssistantPendingResponse answer = co_await std::move(call);
    {
        // Locked only after the answer has arrived, so the mutex is never held across a
        // suspension. A relisted action overwrites its earlier hash.
        std::lock_guard guard(state->lock);
        for (const auto& item : answer.items) {
            state->hashes[item.proposal.id] = item.proposal.hash;
        }
    }
    std::vector<PendingApproval> out;
    out.reserve(answer.items.size());
    for (const auto& item : answer.items) {
        out.push_back(approval(item.proposal));
    }
    co_return out;
}

rt::Task<PendingApproval> TandroApprovalSource::decideTask(std::shared_ptr<const APIClient> client,
                                                           std::shared_ptr<State> state, std::string id,
                                                           bool approve) {
    const std::string key = decisionKey(id, approve);
    if (approve) {
        // The hash is copied out so that the lock is released before the request is awaited.
        std::optional<std::string> hash;
        {
            std::lock_guard guard(state->lock);
            if (auto it = state->hashes.find(id); it != state->hashes.end()) {
                hash = it->second;
            }
        }
        if (!hash) {
            throw APIError(APIError::unreadable{"approve " + id + " before it was shown"});
        }
        auto call = client->send<API::AssistantApprove>(AssistantApproveBody{*hash},
                                                        {.path = {{"actionId", id}}, .idempotencyKey = key});
        AssistantApproveResponse answer = co_await std::move(call);
        co_return approval(answer.action);
    }
    auto call = client->send<API::AssistantDeny>(AssistantDenyBody{},
                                                 {.path = {{"actionId", id}}, .idempotencyKey = key});
    AssistantDenyResponse answer = co_await std::move(call);
    co_return approval(answer.action);
}

} // namespace tandro
