/*
 * Runs a new message from choosing its recipient to sending it. Typing searches for people;
 * picking one, or using the typed address, asks the service for the ways to reach them, and the
 * answer sets the channel and sender to start with. `ready` then decides whether `send` may go.
 * Answers can arrive late, so a search is checked against the text now in the field and the ways
 * against a recipient counter, which also moves on when the recipient is cleared. Without an
 * organisation no call is made.
 */
#include "TandroApp/inbox/inbox_compose.hpp"

#include "api/client/api_client.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"
#include "base/random/uuid.hpp"
#include "base/text/segments.hpp"
#include "base/text/trim.hpp"

#include <algorithm>

namespace tandro {

ComposeModel::ComposeModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : id(makeUuid()), client_(std::move(client)), org_(std::move(org)) {}

rt::Task<void> ComposeModel::search() {
    const std::string q = text::trimSpacesAndTabs(to.peek());
    // Counted after trimming: " J " is one character and clears the list, "Jo" asks. A picked
    // person stops the search too, because `pick` writes their name into `to`.
    if (!org_ || text::graphemes(q).size() < 2 || picked.peek()) {
        people = std::vector<Person>{};
        co_return;
    }
    auto call = client_->send<API::InboxPeople>({.query = InboxPeopleQuery{q}, .org = *org_});
    auto asking =
        read(std::move(call),
             {.raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }});
    auto answer = co_await std::move(asking);
    // If "Jo" is answered after the field has become "Jon", the answer is dropped. A space added
    // at the end makes no difference, as both sides are trimmed.
    if (text::trimSpacesAndTabs(to.peek()) != q)
        co_return; // a newer text asks for itself
    // A failed search looks like one without matches: the list is emptied and no problem is
    // raised.
    people = answer ? std::move(answer->people) : std::vector<Person>{};
}

rt::Task<void> ComposeModel::pick(Person person) {
    // The id and name are taken before `person` is moved away below.
    const std::string customerId = person.id;
    to = person.name;
    picked = std::move(person);
    InboxComposeQuery query;
    query.customerId = customerId;
    auto loading = loadWays(std::move(query));
    co_await std::move(loading);
}

rt::Task<void> ComposeModel::useTyped() {
    const std::string typed = text::trimSpacesAndTabs(to.peek());
    if (typed.empty())
        co_return;
    // A typed address replaces a person picked earlier, so the two are not held together.
    picked = std::nullopt;
    InboxComposeQuery query;
    query.to = typed;
    auto loading = loadWays(std::move(query));
    co_await std::move(loading);
}

rt::Task<void> ComposeModel::loadWays(InboxComposeQuery query) {
    // Another recipient: the ways of the one before go.
    people = std::vector<Person>{};
    ways = std::nullopt;
    ++recipient_;
    if (!org_)
        co_return;
    // A copy to compare after the wait: if recipient 1 is asked about and recipient 2 chosen
    // meanwhile, the first answer finds 2 here and is dropped.
    const std::uint64_t asked = recipient_;
    auto call = client_->send<API::InboxCompose>({.query = std::move(query), .org = *org_});
    // Neither the answer nor the failure of an earlier recipient's question belongs to this one.
    // Refusals read as a write's: the role notice, the service's explanation.
    auto asking = write(std::move(call),
                        {.raises = false, .clearsProblem = false, .onFailure = [this, asked](const Problem&) {
                             return recipient_ == asked;
                         }});
    auto answer = co_await std::move(asking);
    if (!answer || recipient_ != asked)
        co_return;
    const auto has = [&](std::string_view wanted) {
        return std::any_of(answer->channels.begin(), answer->channels.end(),
                           [&](const Ways::Channel& c) { return c.channel.rawValue == wanted; });
    };
    // Email wins when offered, and text is chosen when it is the one of the two on offer. With
    // neither, email is set but has no address, so `ready` stays false.
    channel = Channel(has("email") || !has("text") ? Channel::email : Channel::text);
    const auto current = std::find_if(answer->from.begin(), answer->from.end(),
                                      [](const Ways::FromItem& f) { return f.current; });
    fromId = current != answer->from.end() ? std::optional<std::string>(current->id)
             : answer->from.empty()        ? std::nullopt
                                           : std::optional<std::string>(answer->from.front().id);
    // Moved last, since the checks and the sender search above look into the answer. The sender is
    // the one marked current, else the first listed, else none.
    ways = std::move(*answer);
    problem = std::nullopt;
}

void ComposeModel::clear() {
    // Makes an answer still on its way count as an earlier recipient's, so it cannot bring the
    // ways back.
    ++recipient_;
    picked = std::nullopt;
    ways = std::nullopt;
    to = "";
    problem = std::nullopt;
}

bool ComposeModel::offers(std::string_view wanted) const {
    const auto& now = ways.get();
    return now && std::any_of(now->channels.begin(), now->channels.end(),
                              [&](const Ways::Channel& c) { return c.channel.rawValue == wanted; });
}

// Looked up anew at each call, so it follows a change of channel; no ways, or none for that
// channel, gives nothing.
std::optional<std::string> ComposeModel::address() const {
    const auto& now = ways.get();
    if (!now)
        return std::nullopt;
    const std::string& chosen = channel.get().rawValue;
    const auto found = std::find_if(now->channels.begin(), now->channels.end(),
                                    [&](const Ways::Channel& c) { return c.channel.rawValue == chosen; });
    if (found == now->channels.end())
        return std::nullopt;
    return found->address;
}

bool ComposeModel::canText() const {
    return offers("text");
}

bool ComposeModel::canEmail() const {
    return offers("email");
}

bool ComposeModel::ready() const {
    if (!ways.get() || !address() || text::trimWhitespaceAndNewlines(body.get()).empty() || sending.get())
        return false;
    // A subject is required for email alone: "Hi" with an empty subject can go as a text but not
    // as an email.
    return channel.get() != Channel::email || !text::trimSpacesAndTabs(subject.get()).empty();
}

rt::Task<void> ComposeModel::send() {
    if (!org_ || !ready())
        co_return;
    sending = true;
    problem = std::nullopt;
    // `ready` has just made sure the ways are there. The reference is used up to the call and not
    // after the wait, when they may have been replaced.
    const Ways& now = *ways.peek();
    const bool email = channel.peek() == Channel::email;
    InboxStartBody start;
    start.customerId = now.customerId;
    start.threadId = now.threadId;
    // A known customer is named by id; the address is sent when there is none, as with a typed
    // recipient the service does not know.
    if (!now.customerId)
        start.to = address();
    start.channel = channel.peek();
    if (email)
        start.subject = text::trimSpacesAndTabs(subject.peek());
    start.body = text::trimWhitespaceAndNewlines(body.peek());
    if (email)
        start.from = fromId.peek();
    auto call = client_->send<API::InboxStart>(start, {.idempotencyKey = makeUuid(), .org = *org_});
    auto starting = write(std::move(call), {.raises = false, .clearsProblem = false});
    std::optional<InboxStartResponse> answer;
    try {
        answer = co_await std::move(starting);
    } catch (const rt::Cancelled&) {
        // Without this a cancelled send would leave `sending` up, and `ready` would refuse from
        // then on.
        sending = false;
        throw;
    }
    // Set before `sending` drops, so whoever sees the send end finds the thread already there.
    // After a failure it is left alone, and so are the subject and body.
    if (answer)
        sentThread = answer->threadId;
    sending = false;
}

} // namespace tandro
