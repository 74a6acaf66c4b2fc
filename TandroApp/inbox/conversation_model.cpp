/*
 * Loads one conversation, keeps it current and carries out actions on it. load stores the answer
 * and its change cursor, then afterOpen may mark it read and ask for a draft. keepFresh repeats
 * poll, which asks for changes since that cursor and runs a quiet load when one touches this
 * conversation. The derived values are worked out from the stored conversation at each call and
 * fall back to none or false before the first load. Without an org, or in demo mode, load, poll
 * and act return without a request.
 */
#include "TandroApp/inbox/conversation_model.hpp"

#include "TandroApp/inbox/inbox_words.hpp"
#include "TandroApp/inbox/poll_every.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"
#include "base/env/environment.hpp"
#include "base/random/uuid.hpp"
#include "base/text/display_locale.hpp"
#include "base/time/iso8601.hpp"

#include <algorithm>
#include <set>

namespace tandro {

ConversationModel::ConversationModel(std::string threadId, std::optional<std::string> org,
                                     std::shared_ptr<APIClient> client, std::function<void()> changed)
    : clock([] { return rt::clock().wall(); }), zone(TimeZone::current()), locale(text::displayLocale()),
      threadId_(std::move(threadId)), org_(std::move(org)), client_(std::move(client)),
      changed_(std::move(changed)) {}

std::optional<WallTime> ConversationModel::readTime(std::string_view text) {
    return iso8601::parse(text);
}

std::string ConversationModel::writeTime(WallTime time) {
    return iso8601::format(time, iso8601::Fraction::milliseconds);
}

// Derived values.

std::optional<ConversationModel::Draft> ConversationModel::draft() const {
    const auto& now = conversation.get();
    if (!now || !now->draft)
        return std::nullopt;
    return Draft(*now->draft);
}

bool ConversationModel::canReply() const {
    const auto& now = conversation.get();
    return now && now->can.reply;
}

bool ConversationModel::canDraft() const {
    const auto& now = conversation.get();
    return now && now->can.draft;
}

std::optional<ConversationModel::Target> ConversationModel::target() const {
    const auto& now = conversation.get();
    if (!now || now->targets.empty())
        return std::nullopt;
    // The choice is kept as an id and looked up at each call, so a target that a reload has
    // removed gives way to the first one.
    if (const auto& chosen = targetThreadId.get()) {
        const auto found = std::find_if(now->targets.begin(), now->targets.end(),
                                        [&](const Target& t) { return t.threadId == *chosen; });
        if (found != now->targets.end())
            return *found;
    }
    return now->targets.front();
}

std::optional<std::string> ConversationModel::blocked() const {
    const auto current = target();
    if (!current || !current->blocked)
        return std::nullopt;
    return current->blocked->message;
}

bool ConversationModel::done() const {
    const auto& now = conversation.get();
    return now && now->state.status == inbox::Status::done;
}

bool ConversationModel::snoozed() const {
    const auto& now = conversation.get();
    return now && now->state.snoozedUntil.has_value();
}

bool ConversationModel::assigned() const {
    const auto& now = conversation.get();
    return now && now->state.assignedTo.has_value();
}

std::optional<std::string> ConversationModel::targetLine() const {
    const auto current = target();
    if (!current)
        return std::nullopt;
    const std::string word = InboxWords::channel(current->channel.rawValue);
    // Comes before the public test, so a target without an address gives the channel word alone
    // even when it is public.
    if (!current->to || current->to->empty())
        return word;
    return current->public_ ? word + " \u00B7 public reply" : word + " to " + *current->to;
}

std::vector<ConversationModel::Day> ConversationModel::days() const {
    std::vector<Day> out;
    const auto& now = conversation.get();
    if (!now)
        return out;
    // Read once, so that all labels are measured against the same moment even if midnight passes
    // during the loop.
    const WallTime moment = clock();
    for (const auto& message : now->messages) {
        const auto at = readTime(message.at);
        std::string label = at ? InboxWords::day(*at, moment, zone, locale) : std::string();
        // Compares only with the group before it: labels A, A, B, A make three groups, not two.
        // Messages whose time cannot be read have an empty label and group together when they are
        // neighbours.
        if (out.empty() || out.back().day != label)
            out.push_back(Day{std::move(label), {}});
        out.back().messages.push_back(message);
    }
    return out;
}

// Loading and freshness.

rt::Task<void> ConversationModel::load(bool quiet) {
    if (!org_ || demo.peek())
        co_return;
    // Loading is raised only when there is nothing to show yet; a reload over a shown conversation
    // does not raise it.
    if (!quiet)
        loading = !conversation.peek().has_value();
    auto call = client_->send<API::InboxConversation>({.path = {{"threadId", threadId_}}, .org = *org_});
    // A quiet reload over a shown conversation keeps what is shown when it fails.
    auto reading = read(std::move(call),
                        {.raises = false, .clearsProblem = false, .onFailure = [this, quiet](const Problem&) {
                             return !(quiet && conversation.peek().has_value());
                         }});
    std::optional<Response> answer;
    try {
        answer = co_await std::move(reading);
    } catch (const rt::Cancelled&) {
        // Cancellation leaves by this path alone, so the flag has to be lowered here or it would
        // stay up after the task has ended.
        loading = false;
        throw;
    }
    if (!answer) {
        loading = false;
        co_return;
    }
    // The conversation and the cursor must be taken before the answer is moved into afterOpen
    // below.
    conversation = *answer;
    cursor_ = answer->live.cursor;
    problem = std::nullopt;
    auto opening = afterOpen(std::move(*answer));
    co_await std::move(opening);
    loading = false;
}

rt::Task<void> ConversationModel::afterOpen(Response response) {
    // Each at most once in the model's life: the flags are set before their request and never reset.
    if (response.state.unread && !markedRead_ && response.can.reply) {
        markedRead_ = true;
        // Marks quietly, so a failure leaves no headline and act does not call changed_ itself;
        // the call below does so once, whether or not the mark succeeded.
        auto marking = act(Op::read, std::nullopt, true);
        co_await std::move(marking);
        changed_();
    }
    // Asks only when there is no draft yet, so an existing one is not asked for again on opening.
    if (response.can.autoDraft && response.can.draft && !response.draft && !askedOnOpen_) {
        askedOnOpen_ = true;
        auto asking = askDraft(std::nullopt);
        co_await std::move(asking);
    }
}

rt::Task<void> ConversationModel::keepFresh() {
    return pollEvery(rt::secs(8), [this] { return poll(); });
}

rt::Task<bool> ConversationModel::poll() {
    // There is no cursor until a load has succeeded. Polling also pauses while a reply or approval
    // runs, so that no reload from here cuts in on it.
    if (!org_ || !cursor_ || sending.peek() || demo.peek())
        co_return false;
    auto call = client_->send<API::InboxChanges>({.query = InboxChangesQuery{*cursor_}, .org = *org_});
    auto asking =
        read(std::move(call),
             {.raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }});
    auto answer = co_await std::move(asking);
    if (!answer)
        co_return false;
    // Moves on even when no change concerns this conversation, so the next poll does not go over
    // the same changes again.
    cursor_ = answer->cursor;
    // A reset counts as a change to this conversation, whatever the list holds.
    bool concerned = answer->reset;
    if (!concerned) {
        // A conversation can span several threads, and a change to any of them counts. Its own id
        // is put in first, so the set is never empty.
        std::set<std::string> threads{threadId_};
        if (const auto& now = conversation.peek())
            threads.insert(now->threadIds.begin(), now->threadIds.end());
        concerned =
            std::any_of(answer->changes.begin(), answer->changes.end(),
                        [&](const InboxChangesResponse::Change& c) { return threads.contains(c.threadId); });
    }
    if (!concerned)
        co_return false;
    auto reloading = load(true);
    co_await std::move(reloading);
    co_return true;
}

rt::Task<void> ConversationModel::act(Op op, std::optional<WallTime> until, bool quiet) {
    if (!org_ || demo.peek())
        co_return;
    InboxActionBody body{op, until ? std::optional<std::string>(writeTime(*until)) : std::nullopt,
                         std::nullopt};
    // Each call makes a new idempotency key, so doing the same action twice sends two separate
    // requests.
    auto call = client_->send<API::InboxAction>(
        body, {.path = {{"threadId", threadId_}}, .idempotencyKey = makeUuid(), .org = *org_});
    auto writing =
        write(std::move(call),
              {.raises = false, .clearsProblem = false, .onFailure = [this, quiet](const Problem& words) {
                   // A quiet action fails without a word to the person; any other leaves its
                   // headline in sendProblem.
                   if (!quiet)
                       sendProblem = words.headline;
                   return false;
               }});
    auto answer = co_await std::move(writing);
    if (!answer)
        co_return;
    // The answer replaces only the state; messages, targets and draft stay as last loaded. With
    // nothing loaded there is nothing to update.
    if (conversation.peek())
        conversation.mutate([&](std::optional<Response>& now) { now->state = answer->state; });
    if (!quiet)
        changed_();
}

} // namespace tandro
