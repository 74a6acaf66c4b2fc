/*
 * Holds the state of one open palette and turns the typed query and scope into groups of items.
 * search() gathers rows from the file search and the service into a Found, and rebuild() passes
 * that to the static build(), publishes the groups and repairs the selection. Bookings differ from
 * the other kinds: they are read without the query, kept for the model's lifetime and filtered
 * here. Since a search suspends while the user types on, it checks that its query is still the
 * current one before it publishes service results.
 */
#include "TandroDesktopApp/palette/palette_model.hpp"

#include "base/async/when_all.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "base/time/time_zone.hpp"

#include <algorithm>

namespace tandro {

namespace {

// Lower-cased and split at the space character only: tabs and other white space stay inside words.
std::vector<std::string> wordsOf(const std::string& query) {
    std::vector<std::string> words;
    const std::string lowered = text::lowercased(query);
    std::size_t start = 0;
    // Empty pieces are dropped, so "ab  cd" with two spaces gives "ab" and "cd". After a trailing
    // space start equals the size, which find() accepts, and the loop ends there.
    while (start <= lowered.size()) {
        const std::size_t space = lowered.find(' ', start);
        const std::size_t end = space == std::string::npos ? lowered.size() : space;
        if (end > start)
            words.push_back(lowered.substr(start, end - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return words;
}

// Words match anywhere and in any order, so "et in" is found in "settings". The haystack must
// already be lower-cased; with no words the answer is true.
bool containsAll(const std::string& haystack, const std::vector<std::string>& words) {
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& w) { return haystack.find(w) != std::string::npos; });
}

bool inScope(PaletteScope chosen, PaletteScope kind) {
    return chosen == PaletteScope::all || chosen == kind;
}

// Lets reads of different types wait in one list of tasks. The target must outlive the task:
// search() keeps its targets as locals and awaits the whole list before reading them.
template <class R> rt::Task<void> into(rt::Task<R> call, R* out) {
    *out = co_await std::move(call);
}

} // namespace

// The first groups are built without any search, so the palette opens on pages and actions with
// the first one selected. Either source may be null; search() then leaves it out.
PaletteModel::PaletteModel(std::shared_ptr<PaletteSource> source,
                           std::shared_ptr<platform::PaletteFileSearch> files, Context context)
    : source_(std::move(source)), files_(std::move(files)), context_(std::move(context)) {
    groups = build("", PaletteScope::all, Found{}, context_);
    const auto first = items();
    if (!first.empty())
        selectedId = first.front().id;
}

bool PaletteModel::refused(const APIError&, app::Call) {
    return true;
}

std::vector<PaletteItem> PaletteModel::items() const {
    std::vector<PaletteItem> out;
    for (const auto& g : groups.get())
        out.insert(out.end(), g.items.begin(), g.items.end());
    return out;
}

// An id that no longer names an item falls back to the first one, so a non-empty list always has a
// selection.
std::optional<PaletteItem> PaletteModel::selected() const {
    const auto all = items();
    if (all.empty())
        return std::nullopt;
    if (const auto& id = selectedId.get())
        for (const auto& item : all)
            if (item.id == *id)
                return item;
    return all.front();
}

// A selected file wins over the typed text: with "logo" typed, a selected file is attached, while
// a selected customer leads to asking "logo".
std::optional<PaletteTarget> PaletteModel::askTarget() const {
    if (const auto item = selected())
        if (const auto* f = item->target.as<PaletteTarget::file>())
            return PaletteTarget{PaletteTarget::attach{f->url}};
    std::string t = text::trimWhitespaceAndNewlines(query.get());
    if (t.empty())
        return std::nullopt;
    return PaletteTarget{PaletteTarget::ask{std::move(t)}};
}

rt::Task<void> PaletteModel::search() {
    const std::string q = text::trimWhitespaceAndNewlines(query.peek());
    // Counted in characters as a reader sees them, so a letter with a combining accent is one,
    // still too short to search.
    const bool longEnough = text::graphemeCount(q) >= 2;
    Found found;
    if (files_ && inScope(scope.peek(), PaletteScope::files) && longEnough) {
        auto finding = files_->files(q);
        found.files = co_await std::move(finding);
        if (rt::cancelled())
            co_return;
    }
    // Pages and actions need no service, so a single letter still filters them.
    if (!source_ || !longEnough) {
        rebuild(q, found);
        co_return;
    }

    searching = true;
    // Read once, so that all the reads below agree on which kinds are wanted.
    const PaletteScope s = scope.peek();
    app::CallResult<std::vector<CustomersResponse::Item>> people;
    app::CallResult<std::vector<InboxListResponse::Item>> conversations;
    app::CallResult<std::vector<InvoicesResponse::Invoice>> invoices;
    std::vector<rt::Task<void>> running;
    if (inScope(s, PaletteScope::people))
        running.push_back(into(read(source_->customers(q)), &people));
    if (inScope(s, PaletteScope::conversations))
        running.push_back(into(read(source_->conversations(q)), &conversations));
    if (inScope(s, PaletteScope::invoices))
        running.push_back(into(read(source_->invoices(q)), &invoices));
    const bool wantsBookings = inScope(s, PaletteScope::bookings);
    // One answer or one refusal settles bookings for this model; later searches filter the cache
    // or go without.
    if (wantsBookings && !bookingsRefused_.peek() && !bookingsCache_.peek())
        running.push_back(fetchBookings());
    try {
        auto all = rt::whenAll(std::move(running));
        co_await std::move(all);
    } catch (const rt::Cancelled&) {
        // A dropped search still says it is no longer searching.
        searching = false;
        throw;
    }
    // Compared after trimming: adding a space to "ann" keeps this result, while typing "anna"
    // drops it.
    const bool current = !rt::cancelled() && text::trimWhitespaceAndNewlines(query.peek()) == q;
    searching = false;
    if (!current)
        co_return;
    if (people)
        found.people = std::move(*people);
    if (conversations)
        found.conversations = std::move(*conversations);
    if (invoices)
        found.invoices = std::move(*invoices);
    // The bookings read takes no query, so its rows are narrowed here. The cache may have been
    // filled just now or by an earlier search.
    if (const auto& cache = bookingsCache_.peek(); wantsBookings && cache) {
        found.bookings = matching(cache->items, q);
        found.bookingsTimeZone = cache->timeZone;
    }
    rebuild(q, found);
}

rt::Task<void> PaletteModel::fetchBookings() {
    // A read cancelled by the next keystroke ends with rt::Cancelled here: it is not a refusal, and the
    // next search asks again.
    auto reading = read(source_->upcomingBookings());
    auto answer = co_await std::move(reading);
    // Cancellation leaves by exception above and sets neither field, which is what lets a later
    // search ask again.
    if (answer)
        bookingsCache_ = std::move(*answer);
    else
        bookingsRefused_ = true;
}

// The groups are replaced first because items() reads them. A selection that survives is kept;
// otherwise the first item takes over.
void PaletteModel::rebuild(const std::string& q, const Found& found) {
    groups = build(q, scope.peek(), found, context_);
    pointed_ = false;
    const auto all = items();
    const auto& id = selectedId.peek();
    if (id && std::any_of(all.begin(), all.end(), [&](const PaletteItem& i) { return i.id == *id; }))
        return;
    selectedId = all.empty() ? std::nullopt : std::optional<std::string>(all.front().id);
}

void PaletteModel::move(int step) {
    const auto all = items();
    if (all.empty())
        return;
    std::size_t at = 0;
    if (const auto& id = selectedId.peek())
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].id == *id)
                at = i;
    // Signed arithmetic keeps a step of -1 from the first item at -1, which is clamped to 0,
    // instead of wrapping round. With five items, a step of 1 from index 4 stays at 4.
    const long last = static_cast<long>(all.size()) - 1;
    const long to = std::clamp(static_cast<long>(at) + step, 0L, last);
    pointed_ = false;
    selectedId = all[static_cast<std::size_t>(to)].id;
}

// The flag is set before the id, so whoever reacts to the new id already sees who chose it. move()
// and rebuild() clear it in the same order.
void PaletteModel::select(const PaletteItem& item) {
    pointed_ = true;
    selectedId = item.id;
}

// Only the scope changes here; the view's task key contains it, and that starts the new search.
void PaletteModel::cycleScope(int step) {
    scope = PaletteScopes::next(scope.peek(), step);
}

std::vector<PaletteGroup> PaletteModel::build(const std::string& query, PaletteScope scope,
                                              const Found& found, const Context& context) {
    std::vector<PaletteGroup> out;
    // Asking comes first, so it is what Return opens when the former selection is gone. Its id
    // stays "ask" while the query changes, which keeps it selected as the user types.
    if (!query.empty() && context.currentOrg && scope == PaletteScope::all)
        out.push_back(PaletteGroup{PaletteScope::all,
                                   {PaletteItem{"ask",
                                                PaletteScope::all,
                                                "Ask tandro about \u201c" + query + "\u201d",
                                                "tandro answers here, and you can keep talking",
                                                "sparkles",
                                                {{"Ask", query}},
                                                PaletteTarget{PaletteTarget::ask{query}}}}});
    // Empty groups are left out, so no groups at all means nothing was found. The order of the
    // add() calls below is the order on screen.
    auto add = [&](PaletteScope kind, std::vector<PaletteItem> items) {
        if (inScope(scope, kind) && !items.empty())
            out.push_back(PaletteGroup{kind, std::move(items)});
    };
    auto each = [](const auto& rows, auto make) {
        std::vector<PaletteItem> items;
        items.reserve(rows.size());
        for (const auto& r : rows)
            items.push_back(make(r));
        return items;
    };
    // Only titles are compared: "keys" does not find Settings, though its subtitle has the word.
    auto titled = [&](std::vector<PaletteItem> items) {
        if (query.empty())
            return items;
        std::erase_if(items, [&](const PaletteItem& i) { return !matches(query, i.title); });
        return items;
    };
    add(PaletteScope::people, each(found.people, person));
    add(PaletteScope::conversations, each(found.conversations, conversation));
    const std::string zone =
        isKnownTimeZone(found.bookingsTimeZone) ? found.bookingsTimeZone : systemTimeZoneId();
    add(PaletteScope::bookings, each(found.bookings, [&](const auto& b) { return booking(b, zone); }));
    add(PaletteScope::invoices, each(found.invoices, invoice));
    add(PaletteScope::files, each(found.files, file));
    add(PaletteScope::pages, titled(pages(context)));
    add(PaletteScope::actions, titled(actions(context)));
    return out;
}

bool PaletteModel::matches(const std::string& query, const std::string& text) {
    return containsAll(text::lowercased(text), wordsOf(query));
}

std::vector<BookingsResponse::Item>
PaletteModel::matching(const std::vector<BookingsResponse::Item>& bookings, const std::string& query) {
    const auto words = wordsOf(query);
    std::vector<BookingsResponse::Item> out;
    // Cancelled bookings are skipped before they count towards the limit, and the incoming order
    // is kept.
    for (const auto& b : bookings) {
        if (out.size() == bookingsShown)
            break;
        if (b.status == BookingsResponse::Item::Status(BookingsResponse::Item::Status::cancelled))
            continue;
        // The spaces keep a word from matching across the end of one field and the start of the
        // next.
        if (containsAll(text::lowercased(b.name + " " + b.type.name + " " + b.host.name), words))
            out.push_back(b);
    }
    return out;
}

} // namespace tandro
