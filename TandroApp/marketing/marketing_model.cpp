/*
 * Loads the marketing pages and the overview, and sends the owner's moves on suggestion cards.
 * load() runs both reads together and applies what succeeded; move() and undo() go through send(),
 * which reloads after a successful move. showDemo() fills the same state from MarketingDemo, and
 * from then on load() and send() make no calls. The moving key lets one move run at a time.
 */
#include "TandroApp/marketing/marketing_model.hpp"

#include "TandroApp/marketing/marketing_demo.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/marketing_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/async/when_all.hpp"

#include <algorithm>

namespace tandro {

using app::Call;
using app::Shown;

namespace {

/// One half of a load: the answer, or the problem of its failure (none when there is nothing to show).
template <class T> struct Half {
    // Shared between the read and its failure callback in load(): keep() writes the value, the
    // callback the problem.
    std::optional<T> value;
    std::optional<Problem> problem;
};

/// A read whose failure is kept for the caller instead of being shown at once.
template <class T> rt::Task<void> keep(rt::Task<std::optional<T>> reading, std::shared_ptr<Half<T>> into) {
    // Both parameters are taken by value, so the coroutine owns them while it is suspended.
    into->value = co_await std::move(reading);
}

} // namespace

std::string_view MarketingModel::rawValue(Tab tab) {
    switch (tab) {
    case Tab::overview:
        return "overview";
    case Tab::found:
        return "found";
    case Tab::reviews:
        return "reviews";
    case Tab::social:
        return "social";
    case Tab::email:
        return "email";
    }
    // Reached only by a value outside the enum.
    return "overview";
}

std::optional<MarketingModel::Tab> MarketingModel::tabFrom(std::string_view raw) {
    // A new tab has to be added to this list as well as to rawValue(), or its name will not be
    // found here.
    for (Tab tab : {Tab::overview, Tab::found, Tab::reviews, Tab::social, Tab::email})
        if (rawValue(tab) == raw)
            return tab;
    return std::nullopt;
}

const std::vector<std::string>& MarketingModel::nativeKeys() {
    static const std::vector<std::string> keys{"found", "reviews", "social", "email"};
    return keys;
}

MarketingModel::MarketingModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : client_(std::move(client)), org_(std::move(org)),
      more_(std::make_shared<MarketingPagesModel>(client_, org_)), lastFrameAt_(rt::clock().now()) {}

bool MarketingModel::isNative(const Page& page) {
    const auto& keys = nativeKeys();
    const std::string& key = page.key.rawValue;
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        return false;
    // Only "found" also depends on the page's own flag; "email" counts as native even when its
    // flag is false, and "overview" is not in the keys at all.
    return key != "found" || page.native;
}

std::optional<MarketingModel::Page> MarketingModel::page(std::string_view key) const {
    for (const auto& p : pages.get())
        if (p.key.rawValue == key)
            return p;
    return std::nullopt;
}

rt::Task<void> MarketingModel::load() {
    if (!org_ || demo.peek()) {
        loaded = true;
        co_return;
    }
    // Remembered so that answers for a period the user has since left are dropped below.
    const Period asked = period.peek();
    loading = true;
    auto list = std::make_shared<Half<MarketingListResponse>>();
    auto shown = std::make_shared<Half<MarketingOverviewResponse>>();
    // Each half keeps its failure; the two are applied together once both have ended.
    auto quietly = [](auto half) {
        return Shown{.raises = false, .clearsProblem = false, .onFailure = [half](const Problem& p) {
                         half->problem = p;
                         return false;
                     }};
    };
    std::vector<rt::Task<void>> calls;
    calls.push_back(keep(read(client_->send<API::MarketingList>({.org = org_}), quietly(list)), list));
    calls.push_back(keep(
        read(client_->send<API::MarketingOverview>({.query = MarketingOverviewQuery{asked}, .org = org_}),
             quietly(shown)),
        shown));
    auto both = rt::whenAll(std::move(calls));
    try {
        co_await std::move(both);
        // Catches a cancel that the await itself did not throw, before any state is changed.
        rt::throwIfCancelled();
    } catch (const rt::Cancelled&) {
        loading = false;
        throw;
    }
    if (!(period.peek() == asked)) {
        loading = false;
        co_return;
    }
    // The halves are applied separately, and a failed one leaves its old value in place. If both
    // fail, the list's problem is kept; if both succeed, the earlier problem is cleared.
    std::optional<Problem> failed;
    if (list->value) {
        pages = std::move(list->value->pages);
        start = std::optional<MarketingListResponse::Start>(list->value->start);
    } else {
        failed = list->problem;
    }
    if (shown->value)
        overview = std::move(shown->value);
    else if (!list->problem)
        failed = shown->problem;
    problem = failed;
    loaded = true;
    loading = false;
}

rt::Task<void> MarketingModel::move(Card card, Move how) {
    std::string words =
        how == Move::done ? "Marked done. tandro measures it in 4 weeks." : "Hidden for 4 weeks.";
    co_await send(card.key, std::move(how), std::move(words));
}

rt::Task<void> MarketingModel::undo() {
    const auto last = moved.peek();
    if (!last)
        co_return;
    // Passing no words makes note() return none, which removes the message once the undo succeeds.
    co_await send(last->key, Move(Move::undo), std::nullopt);
}

rt::Task<void> MarketingModel::send(std::string key, Move how, std::optional<std::string> words) {
    // A move made while another is running is dropped without a message.
    if (!org_ || moving.peek())
        co_return;
    auto note = [&]() -> std::optional<Moved> {
        if (words)
            return Moved{key, *words};
        return std::nullopt;
    };
    if (demo.peek()) {
        moved = note();
        co_return;
    }
    moving = key;
    moveProblem = std::nullopt;
    try {
        auto sending =
            write(client_->send<API::InsightsCardMove>(InsightsCardMoveBody{key, how}, {.org = org_}),
                  Shown{.raises = false, .clearsProblem = false, .onFailure = [this](const Problem& p) {
                            moveProblem = p;
                            return false;
                        }});
        if (co_await std::move(sending)) {
            moved = note();
            // moving stays set during this reload, so further moves wait until the cards are
            // fresh.
            co_await load();
        }
    } catch (const rt::Cancelled&) {
        // Without this reset, a cancelled move would block every later one.
        moving = std::nullopt;
        throw;
    }
    moving = std::nullopt;
}

void MarketingModel::showDemo() {
    // Set before the rest, so that a load() started afterwards returns early and leaves the demo
    // data in place.
    demo = true;
    auto list = MarketingDemo::list();
    pages = std::move(list.pages);
    start = std::optional<MarketingListResponse::Start>(list.start);
    overview = MarketingDemo::overview(demo::storyOf(org_));
    loaded = true;
}

} // namespace tandro
