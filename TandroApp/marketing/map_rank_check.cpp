// The map-rank half of MarketingModel: the set-up and searches, the streamed check under its watchdog, and
// the places that lead at one spot.

#include "TandroApp/marketing/marketing_demo.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/marketing_endpoints.hpp"
#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"

#include <algorithm>

namespace tandro {

using app::Call;

// Shown when the stream sends a Failed frame; the spots that landed before it stay in `check`.
Problem MarketingModel::checkFailed() {
    return Problem{"Google didn\u2019t answer this time.", "Nothing was used up. Try again.",
                   Problem::Tone::attention};
}

// For a stream that ends by itself with the check still running and no summary received.
Problem MarketingModel::checkCut() {
    return Problem{"The check stopped before it finished.", "Try again.", Problem::Tone::attention};
}

// Set by the watchdog after it cancels the stream's task, so runTask() returns early and does not
// replace it.
Problem MarketingModel::checkSlow() {
    return Problem{"Google is taking too long to answer.", "Try again in a minute.",
                   Problem::Tone::attention};
}

// The server's own message is used just for a rate limit or a conflict, and only if it has text;
// other failures get the app's general words. Rethrowing is how the type inside the exception_ptr
// is found.
Problem MarketingModel::checkWords(std::exception_ptr failure) {
    try {
        // Rethrowing a null exception_ptr is undefined behaviour.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (const auto* server = std::get_if<APIError::server>(&error.value())) {
            const std::string& code = server->code.rawValue;
            if ((code == "rate_limited" || code == "conflict") && !server->message.empty())
                return Problem{server->message, "", Problem::Tone::attention};
        }
    } catch (...) {
    }
    return app::problemOf(failure, Call::write).value_or(Problem::didntGoThrough());
}

rt::Task<void> MarketingModel::loadMapRank() {
    if (!org_)
        co_return;
    // Keeps the chosen search while the new answer still lists it, else takes the first, or none
    // from an empty list. With "boiler" chosen and an answer of "plumber" and "drains", the choice
    // becomes "plumber".
    auto settle = [this](const MapRankResponse& answer) {
        const auto& searches = answer.searches;
        const auto& chosen = search.peek();
        const bool listed = chosen && std::any_of(searches.begin(), searches.end(),
                                                  [&](const auto& s) { return s.words == *chosen; });
        if (!listed)
            search = searches.empty() ? std::nullopt : std::optional<std::string>(searches.front().words);
    };
    if (demo.peek()) {
        mapRank = MarketingDemo::mapRank(demo::storyOf(org_));
        if (!search.peek() && mapRank.peek() && !mapRank.peek()->searches.empty())
            search = mapRank.peek()->searches.front().words;
        co_return;
    }
    auto reading =
        read(client_->send<API::MapRank>({.org = org_}),
             app::Shown{.flag = &mapLoading, .clearsProblem = false, .onFailure = [this](const Problem& p) {
                            mapProblem = p;
                            return false;
                        }});
    // A failed read leaves the former answer and choice in place. settle() runs first because the
    // next line moves the answer's contents away.
    if (auto answer = co_await std::move(reading)) {
        settle(*answer);
        mapRank = std::move(*answer);
        mapProblem = std::nullopt;
    }
}

std::optional<MapRankResponse::Searche> MarketingModel::selectedSearch() const {
    const auto& answer = mapRank.get();
    const auto& chosen = search.get();
    if (!answer || !chosen)
        return std::nullopt;
    for (const auto& s : answer->searches)
        if (s.words == *chosen)
            return s;
    return std::nullopt;
}

// A due monthly check counts apart from the other allowance: with monthlyDue set and checkNowLeft
// at 0 a check may still run.
bool MarketingModel::canCheck() const {
    const auto chosen = selectedSearch();
    if (!chosen)
        return false;
    if (const auto& now = check.get(); now && now->running)
        return false;
    return chosen->monthlyDue || chosen->checkNowLeft > 0;
}

void MarketingModel::runCheck() {
    if (!org_ || !search.peek() || !canCheck())
        return;
    const std::string words = *search.peek();
    checkProblem = std::nullopt;
    // The new value drops the former result at once, and its running flag makes canCheck() refuse
    // a second start.
    check = MapCheck(words);
    if (demo.peek()) {
        check = MarketingDemo::check(words);
        return;
    }
    auto stream = client_->events<API::MapRankCheck>(MapRankCheckBody{words}, {.org = org_});
    // The watchdog counts from here until the first frame. A time left over from an earlier check
    // could end this one at its first look.
    lastFrameAt_ = rt::clock().now();
    if (running_)
        running_->cancel();
    running_ = rt::spawn(rt::mainQueue(), runTask(weak_from_this(), std::move(stream)));
}

// Clears just the flag, so spots and summary stay on show. It does nothing when no check runs, so
// several paths can call it.
void MarketingModel::endCheck() {
    if (check.peek() && check.peek()->running)
        check.mutate([](std::optional<MapCheck>& c) { c->running = false; });
}

// Cancelling is not enough by itself: a cancelled runTask() returns without touching `check`, so
// the running flag is cleared here.
void MarketingModel::stopCheck() {
    if (running_) {
        running_->cancel();
        running_.reset();
    }
    endCheck();
}

rt::Task<void> MarketingModel::runTask(std::weak_ptr<MarketingModel> weak,
                                       std::shared_ptr<EventStream<MapRankCheckEvent>> stream) {
    auto watchdog = rt::spawn(rt::mainQueue(), watchdogTask(weak));
    // Whether the check was stopped (cancelled, or the model went) before the stream ended.
    auto follow = [](std::weak_ptr<MarketingModel> weak,
                     std::shared_ptr<EventStream<MapRankCheckEvent>> stream) -> rt::Task<bool> {
        while (true) {
            auto next = stream->events().next();
            std::optional<MapRankCheckEvent> event = co_await std::move(next);
            // Tested after each wait and before the event is used, because the model may have gone
            // meanwhile and the lock() below would then give null.
            if (rt::cancelled() || weak.expired())
                co_return true;
            if (!event)
                co_return false;
            weak.lock()->apply(*event);
        }
    };
    // The model is not held while the stream runs: the check ends with it.
    auto following = app::ended(follow(weak, stream));
    // A failure comes back as a value here, so the watchdog is cancelled on that path too.
    const auto followed = co_await std::move(following);
    stream.reset();
    watchdog.cancel();
    auto self = weak.lock();
    const bool stopped = followed.value ? *followed.value : app::isCancelled(followed.failure);
    // Whoever stopped the check has already settled its state, or a newer runCheck() has put its
    // own check there, so nothing may be written from here on.
    if (stopped || !self || rt::cancelled())
        co_return;
    if (followed.failure) {
        self->endCheck();
        self->checkProblem = checkWords(followed.failure);
        co_return;
    }
    // A Done or Failed frame has already cleared the flag, so this handles a stream that ended
    // without either.
    if (self->check.peek() && self->check.peek()->running) {
        const bool finished = self->check.peek()->summary.has_value();
        self->endCheck();
        if (!finished)
            self->checkProblem = checkCut();
    }
    // Reads the searches again, since a check can change what is left to run and when each was
    // last checked.
    co_await self->loadMapRank();
}

rt::Task<void> MarketingModel::watchdogTask(std::weak_ptr<MarketingModel> weak) {
    while (true) {
        if (rt::cancelled())
            co_return;
        (void)co_await rt::sleepFor(rt::secs(1));
        // Locked after the sleep and released at the end of each turn, so the watchdog does not
        // keep the model alive while it waits.
        auto self = weak.lock();
        if (!self || rt::cancelled())
            co_return;
        const auto& now = self->check.peek();
        if (!now || !now->running)
            co_return;
        // Idle time on the monotonic clock: a change of the wall clock neither gives up a live check nor
        // keeps a dead one.
        if (rt::toSecs(rt::clock().now() - self->lastFrameAt_) > self->idleLimit.peek()) {
            if (self->running_)
                self->running_->cancel();
            self->endCheck();
            self->checkProblem = checkSlow();
            co_return;
        }
    }
}

void MarketingModel::apply(const MapRankCheckEvent& event) {
    using E = MapRankCheckEvent;
    // Every frame counts as a sign of life, even one that changes nothing below.
    lastFrameAt_ = rt::clock().now();
    if (const auto* start = event.as<E::Start>()) {
        if (!check.peek())
            return;
        check.mutate([&](std::optional<MapCheck>& c) {
            const auto& data = start->data;
            c->source = data.source.rawValue;
            c->center = MapCheck::Coordinate{data.center.lat, data.center.lng};
            c->radiusKm = data.radiusKm;
            c->points.clear();
            // Spots start with `ok` true and no rank, so readers must test `landed` first, as
            // band() does.
            for (const auto& p : data.points)
                c->points.push_back(MapCheck::Spot{
                    p.idx, p.lat, p.lng, p.km, p.dir.rawValue, false, true, std::nullopt, {}, {}});
        });
    } else if (const auto* point = event.as<E::Point>()) {
        const auto& c = check.peek();
        if (!c)
            return;
        const auto& data = point->data;
        // The Start frame lays out the grid; an answer for an idx that is not in it is dropped.
        const auto it = std::find_if(c->points.begin(), c->points.end(),
                                     [&](const MapCheck::Spot& s) { return s.idx == data.idx; });
        if (it == c->points.end())
            return;
        // An index is kept because the iterator belongs to the value peek() gave, not to the one
        // being changed.
        const auto at = static_cast<std::size_t>(it - c->points.begin());
        check.mutateInPlace([&](std::optional<MapCheck>& now) {
            auto& spot = now->points[at];
            spot.landed = true;
            spot.ok = data.ok;
            spot.rank = data.rank;
            spot.top = data.top;
            spot.above = data.above;
            return true;
        });
    } else if (const auto* done = event.as<E::Done>()) {
        if (!check.peek())
            return;
        check.mutate([&](std::optional<MapCheck>& c) {
            const auto& s = done->data.summary;
            c->summary = MapCheck::Summary{s.points, s.average, s.bands};
            c->running = false;
        });
    } else if (event.as<E::Failed>()) {
        endCheck();
        checkProblem = checkFailed();
    }
}

rt::Task<MarketingModel::Places> MarketingModel::places(MapCheck::Spot spot) {
    if (!org_)
        co_return Places{};
    // At most four ids are asked for: with five in `top`, the first three, plus the shop's own
    // place if it is not among them.
    std::vector<std::string> ids(spot.top.begin(),
                                 spot.top.begin() + std::min<std::size_t>(3, spot.top.size()));
    if (const auto& answer = mapRank.peek(); answer && answer->setup) {
        const std::string& own = answer->setup->placeId;
        if (std::find(ids.begin(), ids.end(), own) == ids.end())
            ids.push_back(own);
    }
    if (ids.empty())
        co_return Places{};
    if (demo.peek())
        co_return Places{MarketingDemo::places(ids, demo::storyOf(org_)), std::nullopt};
    auto asking = client_->send<API::MapRankPlaces>(MapRankPlacesBody{ids}, {.org = org_});
    auto answering = attempt(Call::read, std::move(asking), {.raises = false});
    auto answer = co_await std::move(answering);
    if (!answer.value)
        co_return Places{{}, checkWords(answer.failure)};
    co_return Places{std::move(answer.value->places), std::nullopt};
}

} // namespace tandro
