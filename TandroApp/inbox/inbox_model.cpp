/*
 * Loads the inbox list page by page, keeps it current, applies row actions with one step of undo
 * and hands out the conversation models. A load replaces the rows, the counts and the change
 * cursor together; `loadMore` appends to those rows and `poll` asks from that cursor, so both need
 * a load that has landed. Answers can arrive late, so a page is dropped when the view, channel or
 * search differs from what it was asked for. An action leaves its flight in `acting_`, where
 * `undoLast` finds it and waits. In demo mode the list is changed locally and this model sends
 * nothing.
 */
#include "TandroApp/inbox/inbox_model.hpp"

#include "TandroApp/app/demo_refill.hpp"
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/put_back.hpp"
#include "TandroApp/inbox/poll_every.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/inbox_phone_endpoints.hpp"
#include "api/wire/common/page_cursor.hpp"
#include "base/random/uuid.hpp"
#include "base/text/display_locale.hpp"
#include "base/text/trim.hpp"

#include <algorithm>

namespace tandro {

namespace {

// Indexed by the enum's numeric value, so the entries must keep the order of `InboxShown`:
// `InboxShown::drafts` is 2 and reads the third pair. A view added in the middle of the enum needs
// its pair at the same place here.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> shownWords{{
    {"inbox", "Inbox"},
    {"reply", "Needs a reply"},
    {"drafts", "Drafts for your OK"},
    {"mine", "Mine"},
    {"waiting", "Waiting on customer"},
    {"snoozed", "Snoozed"},
    {"sent", "Sent"},
    {"done", "Done"},
    {"updates", "Updates"},
}};
// Indexed by `InboxFrom` in the same way, so the order must follow that enum.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> fromWords{{
    {"all", "Everything"},
    {"email", "Email"},
    {"text", "Texts"},
    {"chat", "Website chat"},
    {"social", "Instagram \u00B7 Facebook"},
    {"google", "Google reviews"},
}};

// A row's identity for `app::putBack` and `demo::refilled`. It is the key and not the thread,
// since one row can stand for several threads.
const std::string& keyOf(const InboxModel::Row& row) {
    return row.key;
}

bool holds(const std::vector<InboxModel::Row>& rows, const std::string& key) {
    return std::any_of(rows.begin(), rows.end(), [&](const InboxModel::Row& r) { return r.key == key; });
}

/// The undo bar's words and the reversing op of an op that files a conversation away; none for the others.
std::optional<std::pair<std::string, InboxActionBody::Op>> filing(const InboxActionBody::Op& op) {
    using Op = InboxActionBody::Op;
    if (op == Op::done)
        return std::pair{std::string("Done"), Op(Op::open)};
    if (op == Op::snooze)
        return std::pair{std::string("Snoozed"), Op(Op::unsnooze)};
    if (op == Op::trash)
        return std::pair{std::string("In the bin"), Op(Op::inbox)};
    if (op == Op::junk)
        return std::pair{std::string("In junk"), Op(Op::inbox)};
    return std::nullopt;
}

/// Resolves a flight as failed when its action ends without an answer (cancelled), so that an undo waiting
/// on it goes on.
struct Landing {
    // `act` resolves the flight with the real outcome before this destructor runs, so the `false`
    // matters only when the coroutine is left early. This relies on the first value standing.
    std::shared_ptr<rt::OneShot<bool>> flight;
    ~Landing() { flight->resolve(false); }
};

} // namespace

std::string_view rawValue(InboxShown shown) {
    return shownWords[static_cast<std::size_t>(shown)].first;
}
std::string_view title(InboxShown shown) {
    return shownWords[static_cast<std::size_t>(shown)].second;
}
std::string_view rawValue(InboxFrom from) {
    return fromWords[static_cast<std::size_t>(from)].first;
}
std::string_view title(InboxFrom from) {
    return fromWords[static_cast<std::size_t>(from)].second;
}
// Compares with the raw values and not the titles: "reply" gives `InboxShown::reply`, while "Needs
// a reply" gives none.
std::optional<InboxShown> inboxShown(std::string_view raw) {
    for (const auto shown : allInboxShown)
        if (rawValue(shown) == raw)
            return shown;
    return std::nullopt;
}
std::optional<InboxFrom> inboxFrom(std::string_view raw) {
    for (const auto from : allInboxFrom)
        if (rawValue(from) == raw)
            return from;
    return std::nullopt;
}

InboxModel::InboxModel(std::shared_ptr<APIClient> client, std::optional<std::string> org)
    : clock([] { return rt::clock().wall(); }), zone(TimeZone::current()), locale(text::displayLocale()),
      client_(std::move(client)), org_(std::move(org)) {}

std::int64_t InboxModel::badge() const {
    const auto& now = counts.get();
    return now ? now->reply : 0;
}

// Counts over the rows loaded so far, so the number can grow as further pages are added, unlike
// `badge`, which takes the service's own count.
std::int64_t InboxModel::draftsWaiting() const {
    const auto& list = rows.get();
    return std::count_if(list.begin(), list.end(),
                         [](const Row& row) { return row.draft && row.draft->by == Row::Draft::By::tandro; });
}

bool InboxModel::grouped() const {
    return shown.get() == InboxShown::inbox && search.get().empty();
}

std::vector<InboxModel::Section> InboxModel::sections() const {
    const auto& list = rows.get();
    if (!grouped())
        return {Section{std::nullopt, list}};
    Section reply{std::string("Needs a reply"), {}};
    // Takes every row whose section is not `reply`. Both groups keep the order of the list: the
    // eight demo rows split into six and two, and once those last two are filed away only the
    // first group is returned.
    Section rest{std::string("Everything else"), {}};
    for (const auto& row : list)
        (row.section == Row::Section::reply ? reply : rest).rows.push_back(row);
    std::vector<Section> out;
    for (auto* group : {&reply, &rest})
        if (!group->rows.empty())
            out.push_back(std::move(*group));
    return out;
}

InboxListQuery InboxModel::query(std::optional<std::string> cursor) const {
    InboxListQuery q;
    q.view = InboxListQuery::View(std::string(rawValue(shown.peek())));
    q.source = InboxListQuery::Source(std::string(rawValue(from.peek())));
    // A search of nothing but spaces and tabs is sent as no search at all.
    if (auto typed = text::trimSpacesAndTabs(search.peek()); !typed.empty())
        q.q = std::move(typed);
    q.cursor = std::move(cursor);
    q.limit = 50;
    return q;
}

InboxModel::Noted InboxModel::noted() const {
    return Noted{shown.peek(), from.peek(), search.peek()};
}

rt::Task<void> InboxModel::load(bool quiet) {
    if (!org_ || demo.peek()) {
        loaded = true;
        co_return;
    }
    // Taken before the request goes out, to be compared with the state at the time of the answer.
    const Noted asked = noted();
    auto call = client_->send<API::InboxList>({.query = query(std::nullopt), .org = *org_});
    // A quiet reload over shown rows keeps what is shown when it fails.
    auto reading =
        read(std::move(call),
             {.raises = !quiet, .clearsProblem = false, .onFailure = [this, quiet](const Problem&) {
                  return !(quiet && !rows.peek().empty());
              }});
    // A quiet load raises no flag, yet it lowers `loading` like any load that asked: a page still out when
    // the list is replaced belongs to no list shown now, and must not hold the flag up.
    std::optional<InboxListResponse> answer;
    try {
        answer = co_await std::move(reading);
    } catch (const rt::Cancelled&) {
        // Cancellation skips the line after the try block, so the flag is lowered here before the
        // exception goes on to the caller.
        loading = false;
        throw;
    }
    loading = false;
    if (!answer) {
        // A failed first load counts as ended too; the rows, counts and cursor stay as they were.
        loaded = true;
        co_return;
    }
    if (noted() != asked)
        co_return; // the person moved on meanwhile
    // Replaces the whole list, so pages that `loadMore` had added are gone until they are asked
    // for again, and `next` is set back to the cursor after the first page.
    rows = std::move(answer->items);
    next = nextPageCursor(answer->nextCursor);
    counts = answer->counts;
    canReply = answer->can.reply;
    cursor_ = answer->live.cursor;
    problem = std::nullopt;
    loaded = true;
    // Tells a `loadMore` still waiting for its answer that its page continues an older list.
    ++firstPages_;
}

rt::Task<void> InboxModel::loadMore() {
    if (!org_ || !next.peek() || loading.peek() || demo.peek())
        co_return;
    const Noted asked = noted();
    // A quiet reload leaves view, channel and search alike, so `Noted` alone would not show that
    // the first page was replaced meanwhile.
    const std::uint64_t firstPage = firstPages_;
    auto call = client_->send<API::InboxList>({.query = query(next.peek()), .org = *org_});
    auto reading = read(std::move(call), {.clearsProblem = false});
    auto page = co_await std::move(reading);
    // A page of a list that has been replaced since (another view, channel or search, or a reload of the
    // first page) belongs to no list shown now.
    if (!page || noted() != asked || firstPages_ != firstPage)
        co_return;
    rows.mutateInPlace([&](std::vector<Row>& now) {
        // The list may have shifted between two requests, so a later page can repeat rows already
        // held. With 50 rows held and a page of 50 that repeats 2 of them, the list ends at 98.
        // The search covers just the first `held` rows, those present before this page.
        const std::size_t held = now.size();
        for (auto& item : page->items)
            if (!std::any_of(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(held),
                             [&](const Row& r) { return r.key == item.key; }))
                now.push_back(std::move(item));
        return now.size() != held;
    });
    next = nextPageCursor(page->nextCursor);
}

// Without a cursor there is nothing to ask from, so polling does nothing until a full load has set
// one. A failed request is kept quiet and leaves the cursor alone, so the next poll asks from the
// same point.
rt::Task<bool> InboxModel::poll() {
    if (!org_ || !cursor_ || loading.peek() || demo.peek())
        co_return false;
    auto call = client_->send<API::InboxChanges>({.query = InboxChangesQuery{*cursor_}, .org = *org_});
    auto asking =
        read(std::move(call),
             {.raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }});
    auto answer = co_await std::move(asking);
    if (!answer)
        co_return false;
    cursor_ = answer->cursor;
    // A reset calls for a reload even when it lists no changes.
    if (!answer->reset && answer->changes.empty())
        co_return false;
    auto reloading = load(true);
    co_await std::move(reloading);
    co_return true;
}

rt::Task<void> InboxModel::keepFresh() {
    // The callback holds a plain `this`, so the model has to outlive the whole polling loop.
    return pollEvery(rt::secs(8), [this] { return poll(); });
}

rt::Task<void> InboxModel::act(Row row, Op op, std::optional<WallTime> until) {
    if (!org_)
        co_return;
    // In the Done view no op counts as filing: the row stays until the reload below, and no undo
    // record is made.
    const auto filed = shown.peek() == InboxShown::done ? std::nullopt : filing(op);
    const bool removing = filed.has_value();
    // An action can also concern a conversation whose row is not in the loaded list; it is then
    // written without touching the rows.
    const bool listed = holds(rows.peek(), row.key);
    // Set before anything is awaited, so that undo is offered at once, in demo mode too. There is
    // one record: filing a second conversation replaces the first one's.
    if (removing)
        undo = Undo{row, filed->first, filed->second};
    const std::string key = row.key;
    const auto takeOut = [key](std::vector<Row>& now) {
        now.erase(std::remove_if(now.begin(), now.end(), [&](const Row& r) { return r.key == key; }),
                  now.end());
    };
    if (demo.peek()) {
        if (removing && listed)
            rows.mutate(takeOut);
        co_return;
    }

    InboxActionBody body{
        op, until ? std::optional<std::string>(ConversationModel::writeTime(*until)) : std::nullopt,
        std::nullopt};
    auto call = client_->send<API::InboxAction>(
        body, {.path = {{"threadId", row.threadId}}, .idempotencyKey = makeUuid(), .org = *org_});
    const auto flight = std::make_shared<rt::OneShot<bool>>();
    // Registered before the first suspension, so that an `undoLast` called while the request is
    // out can find it. A second action on the same row takes over the entry.
    acting_[key] = flight;
    Landing landing{flight};
    const app::Shown quietly{.raises = false, .clearsProblem = false};
    bool wentThrough = false;
    if (removing && listed) {
        // The row leaves at once; a refusal brings it back only where no row of its key is listed again,
        // right after the row it followed. Not at its old index: after two refused actions the second row
        // would go back at an index the first one's return has moved, and two rows would swap.
        auto changing = change(
            rows, takeOut,
            [key](std::vector<Row>& now, const std::vector<Row>& before) {
                app::putBack(now, before, key, keyOf);
            },
            std::move(call), quietly);
        wentThrough = (co_await std::move(changing)).has_value();
    } else {
        auto writing = write(std::move(call), quietly);
        wentThrough = (co_await std::move(writing)).has_value();
    }
    flight->resolve(wentThrough);
    // Erases the entry only while it is still this action's own; a newer action on the row may
    // have put its flight there. After a cancellation the entry stays, already resolved as failed,
    // and an undo of that row then just reloads.
    if (const auto found = acting_.find(key); found != acting_.end() && found->second == flight)
        acting_.erase(found);
    if (!wentThrough) {
        undo = std::nullopt;
        co_return;
    }
    // A filed row needs no reload because it has already left the list. Other ops change the row
    // in ways the service decides, so the list is read again.
    if (!removing) {
        auto reloading = load(true);
        co_await std::move(reloading);
    }
}

rt::Task<void> InboxModel::undoLast() {
    const auto record = undo.peek();
    if (!record || !org_)
        co_return;
    // Cleared before the first suspension, so a second call meanwhile finds no record and does not
    // reverse the action twice.
    undo = std::nullopt;
    if (demo.peek()) {
        // The row returns at the head of the list, not at its former place.
        if (!holds(rows.peek(), record->row.key))
            rows.mutate([&](std::vector<Row>& now) { now.insert(now.begin(), record->row); });
        co_return;
    }
    // The reversing op must not overtake the action it reverses; an action that failed needs none.
    if (const auto found = acting_.find(record->row.key); found != acting_.end()) {
        // Keeps its own reference, because `act` erases the map entry while this waits.
        const auto flight = found->second;
        const bool wentThrough = co_await flight->wait();
        if (!wentThrough) {
            auto reloading = load(true);
            co_await std::move(reloading);
            co_return;
        }
    }
    auto call = client_->send<API::InboxAction>(
        InboxActionBody{record->back, std::nullopt, std::nullopt},
        {.path = {{"threadId", record->row.threadId}}, .idempotencyKey = makeUuid(), .org = *org_});
    auto writing =
        write(std::move(call),
              {.raises = false, .clearsProblem = false, .onFailure = [](const Problem&) { return false; }});
    (void)co_await std::move(writing);
    // Outside demo mode the row is not put back by hand; this reload brings it back. It also runs
    // after a refused reversal, so that the list shows what the service holds.
    auto reloading = load(true);
    co_await std::move(reloading);
}

void InboxModel::clearUndo() {
    undo = std::nullopt;
}

std::shared_ptr<ConversationModel> InboxModel::conversation(const std::string& threadId) {
    if (const auto found = conversations_.find(threadId); found != conversations_.end())
        return found->second;
    // The model owns its conversations, so a strong pointer in their callback would form a cycle
    // and neither would be freed. Once the model is gone the callback does nothing.
    std::weak_ptr<InboxModel> weak = weak_from_this();
    auto made = std::make_shared<ConversationModel>(threadId, org_, client_, [weak] {
        if (auto self = weak.lock())
            app::start(self, self->load(true));
    });
    // Copied at this moment: a later change of the model's clock, zone or locale does not reach a
    // conversation already made.
    made->clock = clock;
    made->zone = zone;
    made->locale = locale;
    if (demo.peek()) {
        made->demo = true;
        made->conversation = InboxDemo::conversation(threadId, demo::storyOf(org_), demoAt_, zone);
    }
    conversations_.emplace(threadId, made);
    return made;
}

void InboxModel::showDemo(const InboxListResponse& list, std::optional<WallTime> madeAt) {
    demoAt_ = madeAt ? *madeAt : rt::clock().wall();
    // Filled again, the list keeps what the person did: a conversation filed away stays away.
    rows = demo.peek() ? demo::refilled(rows.peek(), demoRows_, list.items, demo::Edits<Row>{}, keyOf)
                       : list.items;
    // Has to follow the refill above, which compares the shown rows with those the demo made last
    // time; `demo` too is set only afterwards, as its old value tells a refill from a first fill.
    // With "gg" filed away from eight rows, a refill shows seven again.
    demoRows_ = list.items;
    demo = true;
    counts = list.counts;
    loaded = true;
    for (const auto& [threadId, made] : conversations_)
        if (made->demo.peek())
            made->conversation = InboxDemo::conversation(threadId, demo::storyOf(org_), demoAt_, zone);
    // A refill takes the open conversation again: made anew above while the list holds it, else closed.
    if (const auto open = selected.peek()) {
        const auto& listed = rows.peek();
        // The open thread may be any of a row's threads, not just its main one, so both fields are
        // searched before the selection is cleared.
        const bool held = std::any_of(listed.begin(), listed.end(), [&](const Row& row) {
            return row.threadId == *open ||
                   std::find(row.threadIds.begin(), row.threadIds.end(), *open) != row.threadIds.end();
        });
        if (!held)
            selected = std::nullopt;
    }
}

} // namespace tandro
