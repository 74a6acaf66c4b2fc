/*
 * Runs the Ask conversation: the gate that decides whether asking is possible, the streamed
 * answers, decisions on proposals, history, attachments, reports, dictation and the hand-over to
 * live voice. `prepare` must bring the gate to ready before `ask`, `attach` or `talkLive` do
 * anything. A question becomes a turn in `turns`, and its stream is read by one task while a
 * second watches for silence; both find the turn by id and change it through `update`. Tasks that
 * can outlast the screen hold the model weakly. Most failures become a turn's failed state, the
 * gate or `note`.
 */
#include "TandroApp/ask/ask_model.hpp"

#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/app/off_main.hpp"
#include "TandroApp/ask/decision.hpp"
#include "TandroApp/ask/edit_link.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/assistant_endpoints.hpp"
#include "api/wire/assistant/decision_keys.hpp"
#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/env/environment.hpp"
#include "base/json/codec.hpp"
#include "base/random/uuid.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/locale.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"
#include "platform/files/display_name.hpp"
#include "platform/mime/mime_types.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

namespace tandro::ask_detail {

// The few keys the model reads of each answer; all required.
struct Status {
    struct Allowance {
        bool reached;
        std::string resetsAt;
    };
    bool ready;
    Allowance allowance;
    std::vector<std::string> suggestions;
};
struct RecentList {
    std::vector<AskModel::Recent> conversations;
};
// Cards stay raw JSON here so that each can go through `AskCard::decode` on its own. Decoding them
// as part of the message would make one bad card fail the whole conversation. Chips may be
// missing.
struct StoredConversation {
    struct Message {
        struct Chip {
            std::string label;
        };
        std::string id;
        std::string role;
        std::string text;
        std::vector<json::Value> cards;
        std::optional<std::vector<Chip>> chips;
    };
    std::string id;
    std::vector<Message> messages;
};

BOOST_DESCRIBE_STRUCT(Status::Allowance, (), (reached, resetsAt))
BOOST_DESCRIBE_STRUCT(Status, (), (ready, allowance, suggestions))
BOOST_DESCRIBE_STRUCT(RecentList, (), (conversations))
BOOST_DESCRIBE_STRUCT(StoredConversation::Message::Chip, (), (label))
BOOST_DESCRIBE_STRUCT(StoredConversation::Message, (), (id, role, text, cards, chips))
BOOST_DESCRIBE_STRUCT(StoredConversation, (), (id, messages))

} // namespace tandro::ask_detail

namespace tandro {

// Boost.Describe finds these descriptions by argument-dependent lookup, so they stand in the
// namespace of the types they describe, while the codec lines below name the types in full from
// global scope.
BOOST_DESCRIBE_STRUCT(AskModel::Consent::State, (), (version, accepted))
BOOST_DESCRIBE_STRUCT(AskModel::Consent::Provider, (), (name, does, sends, where, trains))
BOOST_DESCRIBE_STRUCT(AskModel::Consent::Disclosure, (), (title, lead, providers, points, revoke))
BOOST_DESCRIBE_STRUCT(AskModel::Consent, (), (consent, disclosure))
BOOST_DESCRIBE_STRUCT(AskModel::Recent, (), (id, title, lastAt))

} // namespace tandro

TANDRO_JSON_CODEC(tandro::AskModel::Consent)
TANDRO_JSON_CODEC(tandro::ask_detail::Status)
TANDRO_JSON_CODEC(tandro::ask_detail::RecentList)
TANDRO_JSON_CODEC(tandro::ask_detail::StoredConversation)

namespace tandro {

using namespace ask_detail;

namespace {

const char* const kTooLong = "tandro is taking too long to answer. Try again.";
const char* const kDidntGoThrough = "That didn\u2019t go through. Try again.";

AskTurn::State failedState(std::string text) {
    return AskTurn::State{AskTurn::State::failed{std::move(text)}};
}

Problem plainProblem(std::string headline, std::string detail, Problem::Tone tone) {
    return Problem{std::move(headline), std::move(detail), tone};
}

// Ask's calls raise the runner's flags but leave the note alone when they start: it stays until the next
// question or a new chat.
app::Shown kept() {
    return {.clearsProblem = false};
}

// Quiet: no flag, and a failure is dropped (the history keeps what it had).
app::Shown silent() {
    return {.raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }};
}

// The bytes of an answer read as `T` with the codec's plain rules; a shape that does not read fails the call.
template <class T> rt::Task<T> decoded(rt::Task<std::string> call) {
    const std::string bytes = co_await std::move(call);
    co_return json::decode<T>(bytes);
}

struct GateAnswers {
    AskModel::Consent consent;
    Status state;
};

// The consent and the status, asked side by side; the consent's failure wins, the status is then cancelled.
rt::Task<GateAnswers> gateAnswers(std::shared_ptr<APIClient> client, std::string org) {
    // Spawned before the consent is awaited, so the two requests overlap and the gate waits for
    // the slower one, not for the sum of both.
    rt::TaskHandle<std::string> status =
        rt::spawn(rt::mainQueue(), client->raw<API::AssistantStatus>(NoBody{}, {.org = org}));
    auto reading =
        app::ended(decoded<AskModel::Consent>(client->raw<API::AssistantConsent>(NoBody{}, {.org = org})));
    auto consent = co_await std::move(reading);
    if (consent.failure) {
        // The cancelled task is still joined, so it has ended before this returns. Whatever it
        // throws is swallowed, because the consent's failure is the one the caller must see.
        status.cancel();
        try {
            co_await status.join();
        } catch (...) {
        }
        std::rethrow_exception(consent.failure);
    }
    // With the consent in hand, a failed status request throws from the join and a malformed one
    // from the decode. Either way the caller gets a failure and no half-filled answer.
    const std::string bytes = co_await status.join();
    co_return GateAnswers{std::move(*consent.value), json::decode<Status>(bytes)};
}

} // namespace

const char* AskModel::longestFailure() {
    return kTooLong;
}

/// The two tasks of one answer stream, started together.
struct AskModel::Pair {
    // Held here only until `readTask` moves it out, so it must be set before that task is spawned;
    // afterwards this pointer is null.
    std::shared_ptr<EventStream<AssistantAskStreamEvent>> stream;
    rt::TaskHandle<void> reading;
    rt::TaskHandle<void> watchdog;
};

std::string_view AskModel::rawValue(ReportReason reason) {
    switch (reason) {
    case ReportReason::wrong:
        return "wrong";
    case ReportReason::harmful:
        return "harmful";
    case ReportReason::offensive:
        return "offensive";
    case ReportReason::other:
        // `other` shares the return after the switch, so a value outside the enum also yields a
        // string.
        break;
    }
    return "other";
}

std::string_view AskModel::words(ReportReason reason) {
    switch (reason) {
    case ReportReason::wrong:
        return "It\u2019s wrong";
    case ReportReason::harmful:
        return "It\u2019s harmful";
    case ReportReason::offensive:
        return "It\u2019s offensive";
    case ReportReason::other:
        break;
    }
    return "Something else";
}

// The inverse of `rawValue`, found by comparing with each reason's string, so the two cannot drift
// apart. An unknown string gives nullopt and not `other`.
std::optional<AskModel::ReportReason> AskModel::reportReason(std::string_view raw) {
    for (ReportReason reason : allReasons) {
        if (rawValue(reason) == raw)
            return reason;
    }
    return std::nullopt;
}

AskModel::AskModel(std::shared_ptr<APIClient> client, std::optional<std::string> org,
                   std::shared_ptr<MoneyConfirming> confirm, DictationMaker dictation,
                   std::shared_ptr<LiveVoicing> voice, Seams seams)
    : client_(std::move(client)), org_(std::move(org)), confirm_(std::move(confirm)),
      dictationMaker_(std::move(dictation)), voice_(std::move(voice)), seams_(std::move(seams)) {
    // An empty maker is replaced here, so `dictation` can call it without a test. Nothing is
    // created until dictation is first needed.
    if (!dictationMaker_)
        dictationMaker_ = [] { return std::make_shared<SystemDictation>(DictationSources{}); };
    if (seams_.defaults)
        speakAnswers.set(seams_.defaults->getBool(speakKey).value_or(false));
    lastFrameAt_ = rt::clock().now();
    if (voice_) {
        voice_->setOnFinished(
            [this, alive = std::weak_ptr<int>(alive_)](std::optional<std::string> id, VoiceEndCode code) {
                if (alive.lock())
                    voiceEnded(std::move(id), code);
            });
    }
}

AskModel::~AskModel() = default;

bool AskModel::isAnswering() const {
    const auto& list = turns.peek();
    return !list.empty() && list.back().isActive();
}

// The flag and its start time change together, because the microphone button compares that time
// with its press to tell a tap that stops from one that starts.
void AskModel::setListening(bool on) {
    listening.set(on);
    listeningSince.set(on ? std::optional<WallTime>(rt::clock().wall()) : std::nullopt);
}

void AskModel::setSpeakAnswers(bool on) {
    speakAnswers.set(on);
    if (seams_.defaults)
        seams_.defaults->setBool(speakKey, on);
}

// Changes one turn by id. An id no longer in the list is ignored, so late events for a turn that
// was retried or cleared do nothing. The change runs on a copy, and an equal result writes
// nothing, so observers are not woken for it.
void AskModel::update(const std::string& id, const std::function<void(AskTurn&)>& change) {
    const auto& list = turns.peek();
    auto it = std::find_if(list.begin(), list.end(), [&](const AskTurn& t) { return t.id == id; });
    if (it == list.end())
        return;
    // Only the one turn is copied to tell whether it changed (a streamed piece touches no other turn).
    AskTurn changed = *it;
    change(changed);
    if (changed == *it)
        return;
    // Taken from the iterator before the list is changed, as the change gets its own reference to
    // the list.
    const auto index = static_cast<std::size_t>(it - list.begin());
    turns.mutateInPlace([&](AskTurns& all) {
        all.replace(index, std::move(changed));
        return true;
    });
}

// ---- The gate ----

AskModel::Gate AskModel::gateFor(std::exception_ptr failure) {
    if (const APIError* e = app::serviceError(failure)) {
        if (e->is<APIError::server>()) {
            const auto& server = e->as<APIError::server>();
            if (server.status == 403 || server.code.rawValue == "forbidden")
                return Gate{Gate::unavailable{
                    "Your role here doesn\u2019t include Ask tandro. The owner can change that."}};
        }
        if (e->is<APIError::notAvailable>())
            return Gate{Gate::unavailable{"Ask tandro isn\u2019t available here yet."}};
    }
    // The check's failure needs words even where the rule shows none (an ended session).
    return Gate{Gate::failed{app::problemOf(failure).value_or(Problem::didntGoThrough())}};
}

// Only a failed write sets `problem` and returns true. A failed read returns false and leaves
// `problem` as it was.
bool AskModel::refused(const APIError& error, app::Call call) {
    if (call != app::Call::write)
        return false;
    problem = app::problemOf(error);
    return true;
}

std::string AskModel::usedUp(std::string_view resetsAt) {
    return usedUp(resetsAt, text::displayLocale(), systemTimeZoneId());
}

// The date is worded in the given locale and zone, so an instant at midnight UTC on the first of a
// month reads as the last day of the month before in a zone west of it. If the text does not parse
// or the formatter throws, "next month" stays, so the sentence is complete either way.
std::string AskModel::usedUp(std::string_view resetsAt, const text::Locale& locale,
                             std::string_view timeZone) {
    std::string date = "next month";
    if (const auto when = iso8601::parse(resetsAt)) {
        try {
            date = text::DateFormatter::fromSkeleton("MMMMd", locale, timeZone).format(*when);
        } catch (const std::exception&) {
        }
    }
    return "This month\u2019s help from tandro is used up. It starts again on " + date + ".";
}

rt::Task<void> AskModel::prepare() {
    // Overlapping checks (screen, palette, retry, end of a voice session): only the newest writes the gate.
    const std::uint64_t run = ++gateRun_;
    if (!org_) {
        gate = Gate{Gate::unavailable{
            "Ask tandro works inside a business. Switch to one of your businesses to ask."}};
        co_return;
    }
    gate = Gate{Gate::checking{}};
    auto checking = attempt(app::Call::read, gateAnswers(client_, *org_), kept());
    auto outcome = co_await std::move(checking);
    // A later `prepare` or `agree` has raised the counter while this one waited. The older answer
    // is dropped whole, before it can touch the gate or the suggestions.
    if (run != gateRun_)
        co_return;
    if (!outcome.value) {
        gate = gateFor(outcome.failure);
        co_return;
    }
    const auto& [consent, state] = *outcome.value;
    suggestions = state.suggestions;
    // The order decides which message wins. Missing consent comes first, because the person can
    // settle it here; then a service that is not ready, then a used-up allowance. With consent
    // missing and the allowance used up, the consent screen shows.
    if (!consent.consent.accepted)
        gate = Gate{Gate::needsConsent{consent}};
    else if (!state.ready)
        gate = Gate{Gate::unavailable{"tandro can\u2019t answer right now. Try again in a little while."}};
    else if (state.allowance.reached)
        gate = Gate{Gate::unavailable{usedUp(state.allowance.resetsAt)}};
    else
        gate = Gate{Gate::ready{}};
    // History is loaded only once asking is possible. Its failure is silent and does not undo the
    // ready gate.
    if (gate.peek().is<Gate::ready>()) {
        rt::Task<void> load = loadRecent();
        co_await std::move(load);
    }
}

rt::Task<void> AskModel::agree() {
    if (!gate.peek().is<Gate::needsConsent>() || !org_)
        co_return;
    // Raising the counter makes a check already under way stale, so it cannot put the consent
    // screen back while the answer is being saved.
    const std::uint64_t run = ++gateRun_;
    // Copied out before the next line replaces the gate, since the consent it is read from is
    // destroyed with the old gate value.
    const std::string version = gate.peek().as<Gate::needsConsent>().consent.consent.version;
    gate = Gate{Gate::checking{}};
    auto saving = attempt(
        app::Call::write,
        client_->raw<API::AssistantConsentSave>(AssistantConsentSaveBody{version, true}, {.org = *org_}),
        kept());
    auto outcome = co_await std::move(saving);
    if (!outcome.value) {
        if (run == gateRun_)
            gate = gateFor(outcome.failure);
        co_return;
    }
    // The gate is not simply set to ready: a full check runs again, because the service may still
    // be unready or the allowance used up.
    rt::Task<void> check = prepare();
    co_await std::move(check);
}

// ---- Questions and the streamed answer ----

void AskModel::ask(std::optional<std::string> question) {
    const bool fromComposer = !question;
    const std::string trimmed = text::trimWhitespaceAndNewlines(question ? *question : text.peek());
    if (!gate.peek().is<Gate::ready>())
        return;
    if (trimmed.empty() && files.peek().empty())
        return;
    if (isAnswering() || uploading.peek() != 0 || !org_)
        return;
    // Only a question typed in the composer clears it. One passed in, such as a suggestion, leaves
    // a half-written draft in place.
    if (fromComposer)
        text = std::string();
    AskTurn turn;
    // The id does double duty: events find their turn by it, and it is the request's idempotency
    // key.
    turn.id = text::lowercased(makeUuid());
    turn.question = trimmed;
    for (const auto& file : files.peek()) {
        turn.attachmentNames.push_back(file.name);
        turn.attachmentIds.push_back(file.id);
    }
    // The waiting files now belong to the turn. Left in the list, they would go out again with the
    // next question.
    files = std::vector<PendingFile>{};
    note = std::nullopt;
    // The turn must be in the list before the stream starts, since `update` ignores events for an
    // id it cannot find.
    turns.mutate([&](AskTurns& all) { all.push_back(turn); });
    stream(turn, *org_);
}

void AskModel::retry(const AskTurn& turn) {
    if (isAnswering() || !org_)
        return;
    // Looked up again by id, because the caller's turn is a copy and the list may have changed
    // since it was made.
    const auto& list = turns.peek();
    auto it = std::find_if(list.begin(), list.end(), [&](const AskTurn& t) { return t.id == turn.id; });
    if (it == list.end())
        return;
    const auto index = static_cast<std::size_t>(it - list.begin());
    AskTurn fresh;
    // A new id makes this a new request to the service, where the old key would mark it as a
    // repeat. It also cuts off late events of the old stream, which still carry the old id. The
    // turn keeps its place in the list and its files, but not its old reply or cards.
    fresh.id = text::lowercased(makeUuid());
    fresh.question = it->question;
    fresh.attachmentNames = it->attachmentNames;
    fresh.attachmentIds = it->attachmentIds;
    turns.mutate([&](AskTurns& all) { all.replace(index, fresh); });
    stream(fresh, *org_);
}

void AskModel::stream(const AskTurn& turn, const std::string& org) {
    AssistantAskStreamBody body;
    body.text = turn.question;
    body.conversationId = conversationId.peek();
    if (!turn.attachmentIds.empty())
        body.attachmentIds = turn.attachmentIds;
    auto pair = std::make_shared<Pair>();
    pair->stream =
        client_->events<API::AssistantAskStream>(std::move(body), {.idempotencyKey = turn.id, .org = org});
    // Reset for each stream. Otherwise the watchdog would count the quiet time since the previous
    // answer and could fail a new question at its first tick.
    lastFrameAt_ = rt::clock().now();
    // One stream runs at a time, because `lastFrameAt_` and the conversation id are shared. The
    // older pair is cancelled before the new one takes its place.
    if (running_) {
        running_->reading.cancel();
        running_->watchdog.cancel();
    }
    pair->reading = rt::spawn(rt::mainQueue(), readTask(weak_from_this(), pair, turn.id));
    pair->watchdog = rt::spawn(rt::mainQueue(), watchdogTask(weak_from_this(), pair, turn.id));
    running_ = pair;
}

rt::Task<void> AskModel::readTask(std::weak_ptr<AskModel> weak, std::shared_ptr<Pair> pair, std::string id) {
    // How the reading ended, short of a failure.
    enum class Ended { stream, cancelled, gone };
    struct Body {
        static rt::Task<Ended> run(std::shared_ptr<EventStream<AssistantAskStreamEvent>> stream,
                                   std::weak_ptr<AskModel> weak, std::string id) {
            while (true) {
                auto next = stream->events().next();
                std::optional<AssistantAskStreamEvent> event = co_await std::move(next);
                // Tested after the wait and before the event is used, so an event that arrives
                // together with a cancel is not applied to a turn already stopped.
                if (rt::cancelled())
                    co_return Ended::cancelled;
                if (!event)
                    co_return Ended::stream;
                // Locked anew for each event and released after it, so a stream waiting for its
                // next event does not keep the model alive.
                auto self = weak.lock();
                if (!self)
                    co_return Ended::gone;
                self->apply(*event, id);
            }
        }
    };
    app::Attempt<Ended> outcome;
    {
        // The stream goes with the reading, before the turn is settled.
        auto reading = app::ended(Body::run(std::exchange(pair->stream, nullptr), weak, id));
        outcome = co_await std::move(reading);
    }
    if (outcome.value == Ended::gone)
        co_return;
    auto self = weak.lock();
    if (!self)
        co_return;
    if (outcome.cancelled() || outcome.value == Ended::cancelled) {
        // A stream cancelled under a turn that is still waiting (an earlier turn retried, then a new question
        // started another stream) would leave it sending for ever: settle it.
        self->update(id, [](AskTurn& t) {
            if (t.isActive())
                t.state = failedState(kDidntGoThrough);
        });
        co_return;
    }
    // Also reached when the service closes the stream normally. The failure is then null, and
    // `finish` decides from what the turn holds.
    self->finish(id, outcome.failure);
    pair->watchdog.cancel();
}

rt::Task<void> AskModel::watchdogTask(std::weak_ptr<AskModel> weak, std::shared_ptr<Pair> pair,
                                      std::string id) {
    while (true) {
        if (rt::cancelled())
            co_return;
        // Ticks once a second until the turn settles. The result of the sleep is not needed,
        // because cancellation is tested right after it.
        const bool slept = co_await rt::sleepFor(rt::secs(1));
        (void)slept;
        auto self = weak.lock();
        if (!self || rt::cancelled())
            co_return;
        const auto& list = self->turns.peek();
        auto it = std::find_if(list.begin(), list.end(), [&](const AskTurn& t) { return t.id == id; });
        if (it == list.end() || !it->isActive())
            co_return;
        // Measures silence and not the length of the answer. With a limit of 30 s, an answer that
        // sends something every 10 s may run for minutes, while one quiet for 31 s fails at the
        // next tick.
        if (rt::toSecs(rt::clock().now() - self->lastFrameAt_) > self->idleLimit.peek()) {
            // The turn is failed before the reading is cancelled. The cancelled reader settles
            // only turns that are still active, so the message about taking too long stays.
            self->update(id, [](AskTurn& t) { t.state = failedState(kTooLong); });
            pair->reading.cancel();
            co_return;
        }
    }
}

void AskModel::apply(const AssistantAskStreamEvent& event, const std::string& id) {
    using E = AssistantAskStreamEvent;
    // Any event counts as a sign of life, including those ignored below, so a long run of tool or
    // card events does not trip the watchdog.
    lastFrameAt_ = rt::clock().now();
    if (const auto* e = event.as<E::Asked>()) {
        // Kept so that the next question continues this conversation. The turn id stored below is
        // what `stop` later sends to the service.
        conversationId = std::optional<std::string>(e->data.conversationId);
        update(id, [&](AskTurn& t) {
            t.turnId = e->data.turnId;
            t.state = AskTurn::State{AskTurn::State::streaming{}};
        });
    } else if (const auto* e = event.as<E::Start>()) {
        conversationId = std::optional<std::string>(e->data.conversationId);
        update(id, [&](AskTurn& t) {
            t.turnId = e->data.turnId;
            t.state = AskTurn::State{AskTurn::State::streaming{}};
        });
    } else if (const auto* e = event.as<E::Text>()) {
        update(id, [&](AskTurn& t) {
            t.reply += e->data.delta;
            t.state = AskTurn::State{AskTurn::State::streaming{}};
        });
    } else if (const auto* e = event.as<E::Tools>()) {
        update(id, [&](AskTurn& t) {
            // Each tools event carries the full list, so the old chips are replaced; text deltas,
            // in contrast, are appended to the reply.
            t.chips.clear();
            for (const auto& chip : e->data.chips)
                t.chips.push_back(chip.label);
        });
    } else if (const auto* e = event.as<E::Card>()) {
        auto card = AskCard::decodeValue(e->data.card);
        if (!card)
            return;
        update(id, [&](AskTurn& t) {
            // A card with a known id replaces the old one where it stands. A result has the id of
            // its proposal, so the card asking for approval turns into its outcome in the same
            // position.
            const std::string cardId = card->id();
            auto same = std::find_if(t.cards.begin(), t.cards.end(),
                                     [&](const AskCard& c) { return c.id() == cardId; });
            if (same != t.cards.end())
                *same = *card;
            else
                t.cards.push_back(*card);
        });
    } else if (const auto* e = event.as<E::Open>()) {
        // Links for other zones are ignored, and a link the turn already has is not added twice.
        if (e->data.zone.rawValue != "app")
            return;
        update(id, [&](AskTurn& t) {
            if (std::find(t.links.begin(), t.links.end(), e->data.href) == t.links.end())
                t.links.push_back(e->data.href);
        });
    } else if (const auto* e = event.as<E::Notice>()) {
        update(id, [&](AskTurn& t) { t.notices.push_back(e->data.text); });
    } else if (const auto* e = event.as<E::Allowance>()) {
        if (!e->data.warn)
            return;
        // The service's double is checked before it becomes a whole number of percent.
        const double warn = *e->data.warn;
        // Converting a NaN, an infinity or a value of 2^63 or more to a 64-bit integer is
        // undefined behaviour, so those are dropped without a note. The rest loses its fraction:
        // 82.9 shows as 82.
        if (!std::isfinite(warn) || std::fabs(warn) >= 9223372036854775808.0)
            return;
        Problem notice;
        notice.headline = "You\u2019ve used " + std::to_string(static_cast<std::int64_t>(std::trunc(warn))) +
                          " % of this month\u2019s help from tandro.";
        if (e->data.left)
            notice.detail = "About " + std::to_string(*e->data.left) + " questions left this month.";
        notice.tone = Problem::Tone::info;
        note = notice;
    } else if (const auto* e = event.as<E::Done>()) {
        update(id, [&](AskTurn& t) {
            t.replyId = e->data.replyId;
            t.state = AskTurn::State{AskTurn::State::done{}};
        });
    } else if (const auto* e = event.as<E::ErrorValue>()) {
        update(id, [&](AskTurn& t) { t.state = failedState(e->data.message); });
    } else if (event.as<E::Reset>()) {
        // The turns shown no longer hold, so the stored conversation is fetched to replace them.
        // `openTask` also stops the stream this event came from, but only once the fetch has
        // succeeded. Without a conversation id there is nothing to fetch.
        if (const auto conversation = conversationId.peek())
            rt::spawn(rt::mainQueue(), openTask(weak_from_this(), *conversation));
    }
}

// Settles a turn whose stream has ended. A done or error event has usually settled it already, and
// a settled turn is left alone, so this fills in only when the stream broke off or closed without
// one.
void AskModel::finish(const std::string& id, std::exception_ptr error) {
    std::string failure;
    if (error) {
        try {
            // Rethrown because an exception pointer gives no other way to see its type. The
            // service's own message is used when there is one.
            std::rethrow_exception(error);
        } catch (const APIError& e) {
            if (e.is<APIError::server>())
                failure = e.as<APIError::server>().message;
            else if (e.is<APIError::offline>())
                failure = "You\u2019re offline. Connect, then try again.";
            else if (e.is<APIError::timedOut>())
                failure = kTooLong;
            else
                failure = kDidntGoThrough;
        } catch (...) {
            failure = kDidntGoThrough;
        }
    }
    update(id, [&](AskTurn& t) {
        if (!t.isActive())
            return;
        if (error)
            t.state = failedState(failure);
        else if (!t.reply.empty() || !t.cards.empty())
            t.state = AskTurn::State{AskTurn::State::done{}};
        else
            t.state = failedState(kDidntGoThrough);
    });
}

void AskModel::stop() {
    const auto& list = turns.peek();
    if (list.empty() || !list.back().isActive())
        return;
    // Both values are copied before the turn is updated, because `list` refers to the live turns.
    const std::string id = list.back().id;
    const std::optional<std::string> turnId = list.back().turnId;
    stopStream();
    update(id, [](AskTurn& t) {
        t.state = AskTurn::State{AskTurn::State::stopped{}};
        t.notices.push_back("Stopped");
    });
    // The turn id arrives with the first events. A stop before that only ends the stream here, as
    // there is nothing yet to name to the service.
    if (!turnId || !org_)
        return;
    rt::spawn(rt::mainQueue(), stopRequest(client_, *turnId, *org_));
}

// Works from its own copies and drops any failure: the turn already reads as stopped, and the
// person has nothing left to do about it.
rt::Task<void> AskModel::stopRequest(std::shared_ptr<APIClient> client, std::string turnId, std::string org) {
    try {
        rt::Task<std::string> call = client->raw<API::AssistantStop>(AssistantStopBody{turnId}, {.org = org});
        co_await std::move(call);
    } catch (...) {
    }
}

// Cancels the tasks but leaves the turn's state alone. Callers must settle the turn or replace the
// list themselves, as `stop`, `newChat` and `openTask` do.
void AskModel::stopStream() {
    if (running_) {
        running_->reading.cancel();
        running_->watchdog.cancel();
        running_.reset();
    }
}

void AskModel::newChat() {
    // Stopped before the turns are cleared, so the old answer does not go on setting
    // `conversationId` for the new chat. Text in the composer is kept.
    stopStream();
    turns = AskTurns{};
    conversationId = std::nullopt;
    files = std::vector<PendingFile>{};
    note = std::nullopt;
}

// ---- Decisions ----

rt::Task<void> AskModel::approve(Proposal proposal) {
    return decide(std::move(proposal), Decision::approve);
}

rt::Task<void> AskModel::deny(Proposal proposal) {
    return decide(std::move(proposal), Decision::deny);
}

rt::Task<void> AskModel::undo(Proposal proposal) {
    return decide(std::move(proposal), Decision::undo);
}

rt::Task<void> AskModel::decide(Proposal proposal, Decision decision) {
    // The guard is per proposal: a second decision on the same one is dropped, while decisions on
    // others may run at the same time.
    if (!org_ || deciding.peek().contains(proposal.id))
        co_return;
    const std::string org = *org_;
    const std::string id = proposal.id;
    // In `deciding` before the owner is asked, so a second click neither opens a second prompt nor posts.
    deciding.mutate([&](std::set<std::string>& ids) { ids.insert(id); });
    // Each way out below must call this. An id left in the set would block further decisions on
    // that proposal.
    auto leave = [&] { deciding.mutate([&](std::set<std::string>& ids) { ids.erase(id); }); };
    rt::Task<bool> allowed = ownerAllows(confirm_, proposal, decision);
    if (!co_await std::move(allowed)) {
        leave();
        co_return;
    }
    auto posting = write(postDecision(client_, proposal, decision, org), kept());
    // Two levels can be empty: the outer one when the call failed, the inner one when its answer
    // held no proposal. The cards change only when both are present, so a failed decision leaves
    // the proposal as it was.
    if (auto decided = co_await std::move(posting); decided && *decided) {
        replace(**decided);
        if (voice_) {
            // A live voice session is told of the decision too, but only while one is in progress.
            const VoicePhase phase = voice_->phase();
            if (phase != VoicePhase::off && phase != VoicePhase::ended)
                voice_->dispatchProposal(**decided);
        }
    }
    leave();
}

// Goes through every card of every turn, since the same proposal may appear more than once, for
// example in a plan and again as a proposal card.
void AskModel::replace(const Proposal& proposal) {
    const auto& list = turns.peek();
    for (std::size_t t = 0; t < list.size(); ++t) {
        for (std::size_t c = 0; c < list[t].cards.size(); ++c) {
            const auto held = list[t].cards[c].heldProposal();
            if (!held || held->id != proposal.id)
                continue;
            AskCard next;
            const AskCard& card = list[t].cards[c];
            // A plan stays a plan, and a result stays a result even if the proposal is pending
            // again, as after an undo. A proposal card turns into a result as soon as its proposal
            // is no longer pending.
            if (card.is<AskCard::plan>())
                next = AskCard{AskCard::plan{proposal}};
            else if (card.is<AskCard::result>() || !proposal.isPending())
                next = AskCard{AskCard::result{proposal}};
            else
                next = AskCard{AskCard::proposal{proposal}};
            turns.mutate([&](AskTurns& all) { all[t].cards[c] = next; });
        }
    }
}

rt::Task<void> AskModel::edit(Proposal proposal) {
    if (!org_)
        co_return;
    rt::Task<std::optional<std::string>> asked = editLink(client_, proposal, *org_);
    const std::optional<std::string> link = co_await std::move(asked);
    if (!link) {
        note = editLinkProblem();
        co_return;
    }
    if (seams_.openLink)
        seams_.openLink(*link);
}

// ---- History ----

rt::Task<void> AskModel::loadRecent() {
    if (!org_)
        co_return;
    auto reading = read(
        decoded<RecentList>(client_->raw<API::AssistantConversations>(NoBody{}, {.org = *org_})), silent());
    if (auto answer = co_await std::move(reading)) {
        auto list = std::move(answer->conversations);
        // The first five are kept in the order the service sent them; nothing is sorted here.
        if (list.size() > 5)
            list.resize(5);
        recent = std::move(list);
    }
}

rt::Task<void> AskModel::open(Recent conversation) {
    return openTask(weak_from_this(), std::move(conversation.id));
}

rt::Task<void> AskModel::open(std::string conversationId) {
    return openTask(weak_from_this(), std::move(conversationId));
}

rt::Task<void> AskModel::openTask(std::weak_ptr<AskModel> weak, std::string id) {
    auto self = weak.lock();
    if (!self || !self->org_)
        co_return;
    auto reading = self->read(decoded<StoredConversation>(self->client_->raw<API::AssistantConversation>(
                                  NoBody{}, {.path = {{"conversationId", id}}, .org = *self->org_})),
                              kept());
    auto stored = co_await std::move(reading);
    // Nothing has been changed up to here, so a failed fetch leaves the current chat and its
    // stream as they were.
    if (!stored)
        co_return;
    std::vector<AskTurn> rebuilt;
    for (const auto& message : stored->messages) {
        // A user message opens a turn, and each message of another role fills in the latest one.
        // User, assistant, user gives two turns, the second with an empty reply. Restored turns
        // are marked done, as they would otherwise count as answers still under way and block the
        // next question.
        if (message.role == "user") {
            AskTurn turn;
            turn.id = message.id;
            turn.question = message.text;
            turn.state = AskTurn::State{AskTurn::State::done{}};
            rebuilt.push_back(std::move(turn));
            continue;
        }
        // An answer with no question before it has no turn to go into and is skipped.
        if (rebuilt.empty())
            continue;
        AskTurn& last = rebuilt.back();
        last.reply = message.text;
        last.replyId = message.id;
        last.chips.clear();
        if (message.chips) {
            for (const auto& chip : *message.chips)
                last.chips.push_back(chip.label);
        }
        last.cards.clear();
        for (const auto& value : message.cards) {
            if (auto card = AskCard::decode(value))
                last.cards.push_back(std::move(*card));
        }
    }
    // The running stream ends before the turns are swapped, so its events do not reach the
    // restored conversation or overwrite its id.
    self->stopStream();
    self->conversationId = std::optional<std::string>(stored->id);
    self->turns = std::move(rebuilt);
}

// ---- Attachments and reports ----

std::string AskModel::contentType(const std::filesystem::path& path) {
    // The extension is looked up without its dot. An unknown or missing one falls back to the
    // general binary type, so there is always a type to send.
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return platform::mimeTypeForExtension(extension).value_or("application/octet-stream");
}

namespace {

Problem tooBigProblem(const std::string& name) {
    return plainProblem(name + " is over 20 MB.", "Send a smaller copy or a screenshot.",
                        Problem::Tone::attention);
}

} // namespace

// The result has three forms: bytes when the read worked, `tooBig` without bytes over the limit,
// and neither when the file could not be read. A file of exactly the limit is accepted, and an
// empty file gives empty bytes, not a failure.
AskModel::FileRead AskModel::readFile(const std::filesystem::path& path) {
    // The size first: a file over the limit is never read into memory.
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    if (size > static_cast<std::uintmax_t>(maxFileBytes))
        return FileRead{true, std::nullopt};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream out;
    out << in.rdbuf();
    // A read error part way through would leave a cut-off copy in `out`, so the file counts as
    // unreadable instead.
    if (in.bad())
        return {};
    return FileRead{false, out.str()};
}

rt::Task<AskModel::FileRead> AskModel::readOffMain(std::filesystem::path path) const {
    return readOn(seams_.files, std::move(path));
}

rt::Task<AskModel::FileRead> AskModel::readOn(std::shared_ptr<app::OffMain> files,
                                              std::filesystem::path path) {
    if (!files)
        co_return FileRead{};
    // Built before the await: g++ 12 mishandles temporaries in an awaited call's arguments.
    auto reading = files->run(readLimit, [path] { return readFile(path); });
    auto read = co_await std::move(reading);
    // No result from the queue counts as a file that could not be read.
    co_return read ? std::move(*read) : FileRead{};
}

rt::Task<void> AskModel::attach(std::vector<std::filesystem::path> paths) {
    if (!gate.peek().is<Gate::ready>() || !seams_.files)
        co_return;
    const auto queue = seams_.files;
    for (const auto& path : paths) {
        // Counts this file from before the read until after the upload. The inner `attach` adds
        // one of its own, so the count is 2 for a while; what matters is that it does not touch
        // zero in between, which would let a question go out without the file.
        uploading = uploading.peek() + 1;
        // Shown and sent by its display name, read by its bytes.
        const std::string name = platform::displayName(path);
        rt::Task<FileRead> reading = readOn(queue, path);
        FileRead read = co_await std::move(reading);
        if (read.tooBig) {
            note = tooBigProblem(name);
        } else if (read.bytes) {
            rt::Task<void> upload = attach(std::move(*read.bytes), name, contentType(path));
            co_await std::move(upload);
        } else {
            note = plainProblem("Couldn\u2019t read " + name + ".",
                                "Check it opens on this device, then try again.", Problem::Tone::bad);
        }
        uploading = uploading.peek() - 1;
    }
}

rt::Task<void> AskModel::attach(std::string data, std::string name, std::string type) {
    if (!org_ || !gate.peek().is<Gate::ready>())
        co_return;
    // Checked again here because pasted and dropped pictures arrive as bytes and never went
    // through `readFile`.
    if (data.size() > static_cast<std::size_t>(maxFileBytes)) {
        note = tooBigProblem(name);
        co_return;
    }
    uploading = uploading.peek() + 1;
    AssistantAttachmentUploadQuery query{name, conversationId.peek(), std::nullopt};
    auto uploadingFile =
        attempt(app::Call::write,
                client_->upload<API::AssistantAttachmentUpload>(std::move(data), std::move(type),
                                                                {.query = std::move(query), .org = *org_}),
                kept());
    auto outcome = co_await std::move(uploadingFile);
    if (outcome.value) {
        // The file joins the waiting list only if the service's answer yields an id and a name,
        // since a question later refers to it by that id.
        if (const auto added = Proposal::fromAttachment(*outcome.value))
            files.mutate([&](std::vector<PendingFile>& list) {
                list.push_back({added->first, added->second});
            });
    } else if (const APIError* e = outcome.error(); e && e->is<APIError::server>()) {
        // An upload the service refuses says why in the service's words.
        note = plainProblem("Couldn\u2019t add " + name + ".", e->as<APIError::server>().message,
                            Problem::Tone::bad);
    } else {
        record(app::Call::write, outcome.failure);
    }
    uploading = uploading.peek() - 1;
}

void AskModel::remove(const PendingFile& file) {
    files.mutate([&](std::vector<PendingFile>& list) {
        std::erase_if(list, [&](const PendingFile& f) { return f.id == file.id; });
    });
}

rt::Task<bool> AskModel::report(AskTurn turn, ReportReason reason, std::optional<std::string> note) {
    // Only an answer the service has given an id can be reported, and only once.
    if (!org_ || !turn.replyId || turn.reported)
        co_return false;
    std::optional<std::string> trimmed;
    if (note) {
        trimmed = text::trimWhitespaceAndNewlines(*note);
        // A note of only spaces is sent as no note at all.
        if (trimmed->empty())
            trimmed.reset();
    }
    AssistantReportBody body{AssistantReportBody::Reason(std::string(rawValue(reason))), trimmed};
    // The key is made from the reply's id, so sending the same report again, say after a lost
    // answer, goes out under the same key.
    auto sending = write(client_->raw<API::AssistantReport>(
                             std::move(body), {.path = {{"messageId", *turn.replyId}},
                                               .idempotencyKey = assistant_keys::report(*turn.replyId),
                                               .org = *org_}),
                         kept());
    if (!co_await std::move(sending))
        co_return false;
    // `turn` is a copy, so the mark is set on the live turn through its id, and only after the
    // service has accepted the report.
    update(turn.id, [](AskTurn& t) { t.reported = true; });
    co_return true;
}

// ---- Dictation and live voice ----

std::shared_ptr<Dictating> AskModel::dictation() {
    if (!made_)
        made_ = dictationMaker_();
    return made_;
}

rt::Task<void> AskModel::toggleListening(bool send) {
    if (listening.peek()) {
        stopListening(send);
        co_return;
    }
    // Unset means not asked yet. The answer, yes or no, is kept for the life of the model, so the
    // question is asked once.
    if (!allowed_) {
        // A second press while the permission is being asked is ignored: one dictation, one limit.
        if (authorizing_)
            co_return;
        authorizing_ = true;
        rt::Task<bool> asked = dictation()->authorize();
        const bool allowed = co_await std::move(asked);
        authorizing_ = false;
        allowed_ = allowed;
    }
    if (!*allowed_) {
        // The desktop asks no permission: dictation is refused only when there is nothing to hear with.
        note = plainProblem("tandro can\u2019t hear you yet.",
                            "This computer has no microphone. Connect one, then try again.",
                            Problem::Tone::attention);
        co_return;
    }
    // Tested again because dictation may have been started while the permission was being awaited.
    if (listening.peek())
        co_return;
    // Each callback replaces what was heard before, so the draft is kept apart and put in front
    // each time. With the draft "Remind Sam", hearing "about" and then "about lunch" gives "Remind
    // Sam about lunch", not "about" twice.
    heardBefore_ = text::trimWhitespaceAndNewlines(text.peek());
    std::weak_ptr<AskModel> weak = weak_from_this();
    try {
        dictation()->start([weak](std::string heard) {
            auto model = weak.lock();
            // Text that arrives after listening has ended is dropped. It would otherwise refill a
            // composer that sending has just cleared.
            if (!model || !model->listening.peek())
                return;
            model->text = model->heardBefore_.empty() ? heard : model->heardBefore_ + " " + heard;
        });
    } catch (const DictationError& e) {
        if (e.code != DictationError::Code::noSpeechModel) {
            note = plainProblem("The microphone didn\u2019t start.",
                                "Check no other app is using it, then try again.", Problem::Tone::bad);
            co_return;
        }
        note = plainProblem("tandro can\u2019t hear you yet.",
                            "No speech model for dictation is installed on this computer. Type instead.",
                            Problem::Tone::attention);
        co_return;
    } catch (...) {
        note = plainProblem("The microphone didn\u2019t start.",
                            "Check no other app is using it, then try again.", Problem::Tone::bad);
        co_return;
    }
    // Set only once the start has succeeded, so each error path above leaves the listening state
    // off and needs no clean-up.
    setListening(true);
    note = std::nullopt;
    listenLimit_ = rt::spawn(rt::mainQueue(), listenLimitTask(weak, listenSeconds.peek()));
}

rt::Task<void> AskModel::listenLimitTask(std::weak_ptr<AskModel> weak, double seconds) {
    const bool slept = co_await rt::sleepFor(rt::secs(seconds));
    // A cancelled limit must do nothing, as a newer dictation may be running by then. When the
    // time does run out, the text stays in the composer unsent.
    if (!slept || rt::cancelled())
        co_return;
    if (auto self = weak.lock())
        self->stopListening(false);
}

void AskModel::stopListening(bool send) {
    if (!listening.peek())
        return;
    // Turned off before the recogniser is stopped, so text it delivers from here on is ignored by
    // the callback. It also makes a repeated stop return at the top.
    setListening(false);
    listenLimit_.cancel();
    listenLimit_ = {};
    dictation()->stop();
    // The heard text is already in the composer, so this is an ordinary `ask` with the same
    // checks. If it is refused, the text stays there.
    if (send && !text::trimWhitespaceAndNewlines(text.peek()).empty())
        ask();
}

rt::Task<void> AskModel::talkLive() {
    if (!gate.peek().is<Gate::ready>() || isAnswering())
        co_return;
    // Dictation ends before the call begins, so the two do not listen at once; the text heard so
    // far stays as a draft.
    stopListening(false);
    if (voice_) {
        rt::Task<void> talk = voice_->talk(conversationId.peek());
        co_await std::move(talk);
    }
}

namespace {

rt::Task<void> prepareLater(std::weak_ptr<AskModel> weak) {
    if (auto self = weak.lock()) {
        rt::Task<void> check = self->prepare();
        self.reset();
        co_await std::move(check);
    }
}

} // namespace

// After a session that ended with `firstNotice`, the gate is checked again. After other ends, the
// conversation is reopened so that its stored turns show on screen.
void AskModel::voiceEnded(std::optional<std::string> id, VoiceEndCode code) {
    if (code == VoiceEndCode::firstNotice) {
        rt::spawn(rt::mainQueue(), prepareLater(weak_from_this()));
        return;
    }
    // Reopening stops the stream and replaces the turns, so it is skipped while an answer is
    // coming in.
    if (!id || isAnswering())
        return;
    rt::spawn(rt::mainQueue(), openTask(weak_from_this(), *id));
}

} // namespace tandro
