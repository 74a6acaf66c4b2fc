// The studio stream follower of the website model: the reconnecting loop with its growing waits, one
// connection, and what each event does to the model.

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/written_time.hpp"
#include "TandroApp/website/website_model.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/studio_endpoints.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/time.hpp"
#include "base/json/json.hpp"

#include <algorithm>
#include <type_traits>

namespace tandro {

namespace {

/// The payload as the record the model keeps: the same JSON shape, another type. None when it does not fit.
template <class To, class From> std::optional<To> recast(const From& value) {
    try {
        return json::convert<To>(value);
    } catch (...) {
        return std::nullopt;
    }
}

// Any other phase, an unfamiliar one included, counts as still running.
bool endsRun(const studio::Run::Phase& phase) {
    return phase.rawValue == "saved" || phase.rawValue == "failed" || phase.rawValue == "cancelled";
}

// For apply(), which is no coroutine and cannot wait. The task runs on the main queue while the
// stream goes on being read, and keepingAlive holds the model for it.
template <class Model> void later(const std::shared_ptr<Model>& model, rt::Task<void> task) {
    rt::spawn(rt::mainQueue(), app::keepingAlive(model, std::move(task)));
}

} // namespace

// Seconds to wait, growing by 5 with each failure in a row up to 30: 1 gives 5, 2 gives 10, 6 and
// above give 30.
double WebsiteModel::retryWait(std::int64_t failures) {
    return static_cast<double>(std::min<std::int64_t>(5 * failures, 30));
}

// Connects again and again until the stream goes idle, the task is cancelled, or the site or
// business is gone. A connection that ended normally is renewed at once and resets the count; a
// failed one leads to a refresh and a wait first. After an idle end, only a new run of this task
// follows the stream again.
rt::Task<void> WebsiteModel::listen() {
    if (rt::cancelled())
        co_return;
    std::int64_t failures = 0;
    // Without a business there is nothing to connect to: stop rather than spin.
    while (site.peek() && !demo.peek() && org_) {
        auto connecting = listenOnce();
        const Outcome outcome = co_await std::move(connecting);
        if (outcome == Outcome::idle || rt::cancelled())
            co_return;
        if (outcome == Outcome::ended) {
            failures = 0;
            continue;
        }
        const std::int64_t n = failures + 1;
        try {
            // With no events coming in, the state is read by a plain request, so the screen is not
            // left stale through the wait.
            auto refreshing = refreshState();
            co_await std::move(refreshing);
        } catch (const rt::Cancelled&) {
            co_return;
        }
        (void)co_await rt::sleepFor(rt::secs(retryWait(n)));
        failures = n;
        if (rt::cancelled())
            co_return;
    }
}

// Follows one connection to its end. Ended means it closed after at least one event, or was
// cancelled; idle means the service said so; failed covers an error and a connection that closed
// without an event.
rt::Task<WebsiteModel::Outcome> WebsiteModel::listenOnce() {
    if (!org_ || !site.peek())
        co_return Outcome::ended;
    // Passing the last event id lets the service continue after it instead of starting over.
    auto events = client_->events<API::StudioEvents>({.path = {{"siteId", site.peek()->id}},
                                                      .org = org_,
                                                      .lastEventId = lastEventId,
                                                      .readTimeout = readTimeout.peek()});
    Outcome outcome = Outcome::ended;
    bool delivered = false;
    bool failed = false;
    try {
        while (true) {
            auto next = events->events().next();
            std::optional<StudioEventsEvent> event = co_await std::move(next);
            if (rt::cancelled() || !event)
                break;
            delivered = true;
            // The stream counts as live from its first event, not from connecting. The test avoids
            // a write for each further event.
            if (stream.peek() != StreamState::live)
                stream = StreamState::live;
            // Only noted here: the event is still applied and reading goes on until the connection
            // closes. An error after it makes the outcome failed all the same.
            if (event->is<StudioEventsEvent::Idle>())
                outcome = Outcome::idle;
            apply(*event);
        }
    } catch (const rt::Cancelled&) {
    } catch (...) {
        failed = true;
    }
    // Taken over after errors too, so the next connection resumes behind the last event received.
    lastEventId = events->lastEventId();
    const bool cancelled = rt::cancelled();
    if (failed) {
        // An error during cancellation is no lost connection, so the stream state stays as it was.
        if (cancelled)
            co_return Outcome::ended;
        stream = StreamState::lost;
        co_return Outcome::failed;
    }
    if (outcome == Outcome::idle) {
        stream = StreamState::idle;
        co_return Outcome::idle;
    }
    // A connection the service closed before saying anything waits like a failed one, so that an empty
    // answer cannot make the loop reconnect at once for ever.
    if (!delivered && !cancelled)
        co_return Outcome::failed;
    co_return Outcome::ended;
}

// Turns one event into changes of the model. Payloads are recast to the model's own types first.
// Events that change part of the runner or the site are dropped while there is none to change.
void WebsiteModel::apply(const StudioEventsEvent& event) {
    using E = StudioEventsEvent;
    if (const auto* e = event.as<E::Snapshot>()) {
        // Replaces the whole runner; a snapshot that does not fit leaves none. Text being typed
        // belongs to a turn, so it goes when no turn is left.
        runner = recast<Runner>(e->data.state);
        if (!runner.peek() || !runner.peek()->turn)
            typing = std::nullopt;
    } else if (event.is<E::Reset>()) {
        // Events may have been missed, so messages and state are fetched by request.
        later(shared_from_this(), fillGap());
    } else if (const auto* e = event.as<E::Run>()) {
        auto run = recast<studio::Run>(e->data.run);
        if (runner.peek())
            runner.mutate([&](std::optional<Runner>& r) { r->run = run; });
        // What a finished run changed in the rest of the state is read by request.
        if (run && endsRun(run->phase))
            later(shared_from_this(), refreshState());
    } else if (const auto* e = event.as<E::Turn>()) {
        std::optional<studio::Turn> turn;
        if (e->data.turn)
            turn = recast<studio::Turn>(*e->data.turn);
        if (runner.peek())
            runner.mutate([&](std::optional<Runner>& r) { r->turn = turn; });
        // Tests the payload, not the recast turn: a turn that is present but unreadable does not
        // wipe the text being typed.
        if (!e->data.turn)
            typing = std::nullopt;
    } else if (const auto* e = event.as<E::Typing>()) {
        typing = e->data.text;
    } else if (const auto* e = event.as<E::Message>()) {
        auto message = recast<Message>(e->data.message);
        if (!message)
            return;
        upsert(*message);
        // The finished message takes the place of the text typed so far.
        if (message->role == Message::Role::assistant)
            typing = std::nullopt;
    } else if (const auto* e = event.as<E::Version>()) {
        auto version = recast<Latest>(e->data.version);
        if (!version || !site.peek())
            return;
        // Going live and being the latest are decided apart, so an older version put live again
        // changes only the live one. With a latest from 10:05, another version from 10:00 does not
        // replace it, while one from 10:05 or later does. The same id always replaces, which
        // brings in its changed fields.
        site.mutate([&](std::optional<Site>& s) {
            if (version->live)
                s->live = studio::Live{version->id, version->createdAt};
            const auto& latest = s->latest;
            if (!latest || latest->id == version->id ||
                !app::writtenBefore(version->createdAt, latest->createdAt))
                s->latest = *version;
        });
    } else if (const auto* e = event.as<E::Dev>()) {
        if (!runner.peek())
            return;
        std::optional<studio::Dev> dev;
        if (e->data.dev)
            dev = recast<studio::Dev>(*e->data.dev);
        runner.mutate([&](std::optional<Runner>& r) { r->dev = dev; });
    } else if (const auto* e = event.as<E::Queued>()) {
        if (runner.peek())
            runner.mutate([&](std::optional<Runner>& r) { r->queued = e->data.queued; });
    } else if (const auto* e = event.as<E::Facts>()) {
        if (site.peek())
            site.mutate([&](std::optional<Site>& s) { s->name = e->data.name; });
    } else if (const auto* e = event.as<E::Budget>()) {
        // The runner and the site each keep a budget of their own type, so the payload is recast
        // twice, and one can be updated without the other.
        if (auto budget = recast<StudioStateResponse::Budget>(e->data); budget && runner.peek())
            runner.mutate([&](std::optional<Runner>& r) { r->budget = *budget; });
        if (auto budget = recast<StudioSiteResponse::Budget>(e->data); budget && site.peek())
            site.mutate([&](std::optional<Site>& s) { s->budget = *budget; });
    } else if (const auto* e = event.as<E::Idle>()) {
        // Other reasons leave the runner alone; listenOnce() sets the stream's idle state for any
        // of them.
        if (e->data.reason.rawValue == "paused" && runner.peek())
            runner.mutate([](std::optional<Runner>& r) { r->paused = true; });
    }
}

rt::Task<void> WebsiteModel::fillGap() {
    if (!org_ || !site.peek())
        co_return;
    // The last message marks where the gap begins. With no messages there is no such point, and
    // only the state is refreshed.
    if (!messages.peek().empty()) {
        auto reading = read(
            client_->send<API::StudioMessages>(
                {.query = StudioMessagesQuery{.before = {}, .after = messages.peek().back().id, .limit = {}},
                 .path = {{"siteId", site.peek()->id}},
                 .org = org_}),
            app::Shown{
                .raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }});
        // A failed read gives no page and the refresh below still runs. Messages the stream has
        // delivered meanwhile are matched by id, not doubled.
        if (auto page = co_await std::move(reading))
            for (const auto& m : page->messages)
                upsert(m);
    }
    auto refreshing = refreshState();
    co_await std::move(refreshing);
}

// Replaces the message with the same id in its place, or appends a new one: with a and b held, a
// changed b stays second and c becomes third. Returning false for an identical message reports
// that nothing changed.
void WebsiteModel::upsert(const Message& message) {
    messages.mutateInPlace([&](std::vector<Message>& all) {
        auto found =
            std::find_if(all.begin(), all.end(), [&](const Message& m) { return m.id == message.id; });
        if (found == all.end()) {
            all.push_back(message);
            return true;
        }
        if (*found == message)
            return false;
        *found = message;
        return true;
    });
}

} // namespace tandro
