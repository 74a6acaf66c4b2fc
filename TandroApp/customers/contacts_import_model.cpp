/*
 * Imports picked address-book contacts as customers. start or allow settles the access and leads
 * to readContacts, which fills the list; fit then judges each contact against the loaded customers
 * by normalised e-mail and phone. importPicked turns the addable picks into Jobs, lets a limited
 * group of run tasks search for and create them, and passes each result to record, the one place
 * that updates progress, outcome and picks. The customers are loaded again at the end. Comparisons
 * rest on email and phone giving one form for the same address or number, so both sides must go
 * through the same normalising.
 */
#include "TandroApp/customers/contacts_import_model.hpp"

#include "TandroApp/sales/sales_model.hpp"
#include "api/client/api_client.hpp"
#include "api/client/idempotency_key.hpp"
#include "api/contract/endpoints/orders_invoices_endpoints.hpp"
#include "base/async/task_group.hpp"
#include "base/text/collation.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace tandro {

using app::Call;

// All that one import task needs, worked out before it starts: the normalised e-mail, the
// international number if there is one, and the idempotency key its retries share.
struct ContactsImportModel::Job {
    PickedContact contact;
    std::string email;
    std::optional<std::string> number;
    std::string key;
};

struct ContactsImportModel::Known {
    std::unordered_set<std::string> emails;
    std::unordered_set<std::string> numbers;
    /// Marks the lookup stale on the first write to the list or the currency.
    rt::Observation watch;
    // Shared with the observation's callback, which holds its own copy of the pointer and so never
    // writes through a dangling one after this lookup is replaced.
    std::shared_ptr<bool> stale = std::make_shared<bool>(false);
};

namespace {

/// The code points of a UTF-8 text (a broken sequence reads as U+FFFD).
std::u32string codePoints(std::string_view text) {
    std::u32string out;
    std::int32_t at = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT(text.data(), at, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

// A code point that cannot be encoded, such as a surrogate, is left out.
std::string utf8(std::u32string_view points) {
    std::string out;
    for (const char32_t c : points) {
        char bytes[4];
        std::int32_t n = 0;
        UBool failed = false;
        U8_APPEND(bytes, n, 4, static_cast<UChar32>(c), failed);
        if (!failed)
            out.append(bytes, static_cast<std::size_t>(n));
    }
    return out;
}

// Accepts any character with a Unicode numeric type, so digits of other scripts pass as well as 0
// to 9.
bool numeric(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

ContactsImportModel::Added failedWith(const std::exception_ptr& failure) {
    // The service's own explanation where it gives one, as for any write.
    const Problem words = app::problemOf(failure, Call::write).value_or(Problem::didntGoThrough());
    return ContactsImportModel::Added{ContactsImportModel::Added::Kind::failed, words.headline};
}

} // namespace

ContactsImportModel::ContactsImportModel(std::shared_ptr<platform::ContactsSource> source,
                                         std::shared_ptr<CustomersModel> customers,
                                         std::shared_ptr<APIClient> client)
    : source_(std::move(source)), customers_(std::move(customers)), client_(std::move(client)) {}

// Does not ask for access itself: when the user has not been asked yet it stops at the
// explanation, and allow does the asking.
rt::Task<void> ContactsImportModel::start() {
    auto asking = source_->access();
    const ContactsAccess now = co_await std::move(asking);
    access = now;
    if (now == ContactsAccess::notAsked)
        phase = Phase::explain;
    else if (now == ContactsAccess::denied)
        phase = Phase::denied;
    else {
        auto reading = readContacts();
        co_await std::move(reading);
    }
}

rt::Task<void> ContactsImportModel::allow() {
    auto asking = source_->requestAccess();
    const ContactsAccess now = co_await std::move(asking);
    access = now;
    if (now == ContactsAccess::allowed || now == ContactsAccess::limited) {
        auto reading = readContacts();
        co_await std::move(reading);
    } else {
        phase = Phase::denied;
    }
}

rt::Task<void> ContactsImportModel::load() {
    return readContacts();
}

rt::Task<void> ContactsImportModel::readContacts() {
    phase = Phase::loading;
    problem = std::nullopt;
    auto reading = source_->all();
    auto read = co_await std::move(reading);
    if (read) {
        const text::Locale& locale = customers_->locale;
        // A stable sort keeps contacts whose names compare equal in the order the source gave
        // them.
        std::stable_sort(read->begin(), read->end(), [&](const PickedContact& a, const PickedContact& b) {
            return text::localizedCompareCaseInsensitive(a.name, b.name, locale) < 0;
        });
        contacts = std::move(*read);
    } else {
        problem = Problem{"Your contacts took too long to read.", "Try again in a moment.",
                          Problem::Tone::attention};
    }
    // Reached after a failed read too: the earlier contacts stay in place and the problem is set
    // beside them, with load as the retry.
    phase = Phase::picking;
}

std::vector<PickedContact> ContactsImportModel::shown() const {
    const std::string query = text::lowercased(text::trimSpacesAndTabs(search()));
    const auto& all = contacts();
    if (query.empty())
        return all;
    const auto has = [&](std::string_view text) {
        return text::lowercased(text).find(query) != std::string::npos;
    };
    std::vector<PickedContact> out;
    for (const auto& c : all)
        if (has(c.name) || (c.company && has(*c.company)) ||
            std::any_of(c.emails.begin(), c.emails.end(), [&](const std::string& e) { return has(e); }))
            out.push_back(c);
    return out;
}

// Goes through the contacts rather than the picks, so the result follows the sorted list, and a
// picked id that is no longer among the contacts is ignored.
std::vector<PickedContact> ContactsImportModel::addable() const {
    const auto& picked = selected();
    std::vector<PickedContact> out;
    for (const auto& c : contacts())
        if (picked.contains(c.id) && fit(c) == Fit::ok)
            out.push_back(c);
    return out;
}

std::string ContactsImportModel::region() const {
    return customers_->currency() == "CHF" ? "CH" : "CA";
}

// Builds the lookup once and reuses it for the many fit calls of one drawing. The returned
// reference holds only until a later call rebuilds the lookup, so it should not be kept.
const ContactsImportModel::Known& ContactsImportModel::known() const {
    if (known_ && !known_->watch.dirty() && !*known_->stale)
        return *known_;
    auto made = std::make_shared<Known>();
    rt::Dependencies watched;
    {
        // These reads exist to be recorded: the scope collects them as the dependencies whose
        // change makes the lookup out of date. The currency belongs here because it decides the
        // region the numbers are normalised for.
        rt::ObservationScope scope;
        (void)customers_->customers();
        (void)customers_->currency();
        watched = scope.take();
    }
    made->watch = rt::Observation(std::move(watched), [stale = made->stale] { *stale = true; });
    const std::string country = region();
    for (const auto& c : customers_->customers.peek()) {
        if (c.email)
            made->emails.insert(text::lowercased(*c.email));
        if (c.phone)
            if (auto number = phone(*c.phone, country))
                made->numbers.insert(std::move(*number));
    }
    known_ = std::move(made);
    return *known_;
}

// A missing e-mail is reported before anything else, even if the number belongs to a customer.
// When known() answers from its cache it reads neither property, which is why both are read here
// on each call.
ContactsImportModel::Fit ContactsImportModel::fit(const PickedContact& contact) const {
    // Read here so that a view asking for fits follows the list and the currency.
    (void)customers_->customers();
    (void)customers_->currency();
    const auto address = email(contact);
    if (!address)
        return Fit::noEmail;
    const Known& lookup = known();
    if (lookup.emails.contains(*address))
        return Fit::known;
    if (const auto number = phone(contact); number && lookup.numbers.contains(*number))
        return Fit::known;
    return Fit::ok;
}

std::optional<std::string> ContactsImportModel::phone(const PickedContact& contact) const {
    const std::string country = region();
    for (const auto& text : contact.phones)
        if (auto number = phone(text, country))
            return number;
    return std::nullopt;
}

std::optional<std::string> ContactsImportModel::email(const PickedContact& contact) {
    for (const auto& entry : contact.emails) {
        std::string address = text::lowercased(text::trimSpacesAndTabs(entry));
        std::vector<std::string_view> pieces;
        std::size_t at = 0;
        while (at <= address.size()) {
            const auto end = std::min(address.find('@', at), address.size());
            if (end > at)
                pieces.emplace_back(address.data() + at, end - at);
            at = end + 1;
        }
        if (pieces.size() == 2 && pieces[1].find('.') != std::string_view::npos &&
            address.find(' ') == std::string::npos)
            return address;
    }
    return std::nullopt;
}

// Reduces a written number to "+" and digits, then lets valid decide. For "CA", "(514) 555-0123"
// has ten digits and becomes "+15145550123"; for "CH", "079 123 45 67" loses its leading 0 and
// becomes "+41791234567".
std::optional<std::string> ContactsImportModel::phone(std::string_view text, std::string_view country) {
    const bool plus = text::trimSpacesAndTabs(text).starts_with('+');
    std::u32string digits;
    for (const char32_t c : codePoints(text))
        if (numeric(c))
            digits.push_back(c);
    std::u32string candidate;
    if (plus) {
        candidate = U"+" + digits;
    } else if (digits.starts_with(U"00")) {
        candidate = U"+" + digits.substr(2);
    } else if (country == "CH") {
        if (!(digits.starts_with(U'0') && digits.size() == 10))
            return std::nullopt;
        candidate = U"+41" + digits.substr(1);
    } else if (digits.size() == 10) {
        candidate = U"+1" + digits;
    } else if (digits.size() == 11 && digits.starts_with(U'1')) {
        candidate = U"+" + digits;
    } else {
        return std::nullopt;
    }
    return valid(utf8(candidate));
}

std::optional<std::string> ContactsImportModel::valid(std::string_view text) {
    const std::u32string points = codePoints(text);
    if (points.empty() || points.front() != U'+')
        return std::nullopt;
    const std::u32string_view rest = std::u32string_view(points).substr(1);
    // The length is tested first, so front() is not reached on an empty text. It counts code
    // points, not bytes, and leaves out the "+".
    if (rest.size() < 7 || rest.size() > 15 || rest.front() == U'0' ||
        !std::all_of(rest.begin(), rest.end(), numeric))
        return std::nullopt;
    return std::string(text);
}

rt::Task<void> ContactsImportModel::importPicked() {
    const auto taken = addable();
    if (taken.empty())
        co_return;
    const auto& org = customers_->org();
    if (!org)
        co_return;
    // A contact that already has a key keeps it, so a retry after a failure repeats the same
    // request instead of looking like a new one.
    keys.mutate([&](std::map<std::string, std::string>& now) {
        for (const auto& c : taken)
            if (!now.contains(c.id))
                now.emplace(c.id, IdempotencyKey::make());
    });
    phase = Phase::importing;
    progress = 0;
    total = static_cast<std::int64_t>(taken.size());
    // Each run reports on itself alone; names from an earlier run are dropped.
    outcome = Outcome{};
    const std::string country = region();
    const std::string language = SalesModel::lang(customers_->languages);

    // The group holds back tasks beyond inFlight: with ten picks, four run and the others wait for
    // a place.
    rt::TaskGroup<std::pair<Job, Added>> group(rt::TaskGroupOptions{.limit = inFlight});
    // Dereferencing email(c) is sound because addable lets through only contacts whose fit is ok,
    // which requires an address. The org, region and language are copied into each task, so a
    // change during the run does not reach it.
    for (const auto& c : taken)
        group.add(run(Job{c, *email(c), phone(c), keys.peek().at(c.id)}, *org, country, language));
    // Results arrive as tasks finish, not in list order. Handling them in this one loop keeps the
    // updates of the shared properties out of the tasks.
    while (true) {
        auto next = group.next();
        auto finished = co_await std::move(next);
        if (!finished)
            break;
        record(finished->first, finished->second);
    }
    // Set before the reload, so the result can be shown without waiting for the customer list.
    phase = Phase::done;
    auto reloading = customers_->load();
    co_await std::move(reloading);
}

// Failures count towards progress as well, so it reaches the total. Added and already known
// contacts lose their pick while failed ones keep it: of ten picks with two failures, the next run
// starts from those two.
void ContactsImportModel::record(const Job& job, const Added& result) {
    progress = progress.peek() + 1;
    const auto drop = [&] {
        selected.mutate([&](std::set<std::string>& now) { now.erase(job.contact.id); });
    };
    switch (result.kind) {
    case Added::Kind::added:
        outcome.mutate([&](Outcome& now) { now.added.push_back(job.contact.name); });
        drop();
        break;
    case Added::Kind::already:
        outcome.mutate([&](Outcome& now) { now.already.push_back(job.contact.name); });
        drop();
        break;
    case Added::Kind::failed:
        outcome.mutate([&](Outcome& now) { now.failed.emplace_back(job.contact.name, result.reason); });
        break;
    }
}

// Looks for the customer at the service before creating one, since the loaded list that fit checks
// may not hold them all. A failed search ends the job as failed, so nothing is created while it is
// unclear whether the customer exists.
rt::Task<std::pair<ContactsImportModel::Job, ContactsImportModel::Added>>
ContactsImportModel::run(Job job, std::string org, std::string country, std::string language) {
    using Kind = Added::Kind;
    const auto search = [&](std::string q) {
        return attempt(Call::read,
                       client_->send<API::Customers>(
                           {.query = CustomersQuery{std::move(q), 5, std::nullopt}, .org = org}),
                       {.raises = false});
    };
    auto byEmail = search(job.email);
    auto found = co_await std::move(byEmail);
    if (!found.value)
        co_return std::pair{std::move(job), failedWith(found.failure)};
    // A search hit is not proof of a match, so the address is compared in full, lower-cased as
    // job.email already is.
    for (const auto& c : found.value->items)
        if (c.email && text::lowercased(*c.email) == job.email)
            co_return std::pair{std::move(job), Added{Kind::already}};
    if (job.number) {
        // Searches without the "+", so "+41791234567" is looked up as "41791234567". Hits are
        // normalised for the same region before comparing, which lets a stored "079 123 45 67"
        // match.
        auto byNumber = search(job.number->substr(1));
        auto matched = co_await std::move(byNumber);
        if (!matched.value)
            co_return std::pair{std::move(job), failedWith(matched.failure)};
        for (const auto& c : matched.value->items)
            if (c.phone && phone(*c.phone, country) == job.number)
                co_return std::pair{std::move(job), Added{Kind::already}};
    }
    CustomerCreateBody body{};
    body.name = job.contact.name;
    body.email = job.email;
    // Stays empty when no number could be normalised; the contact is then created with its e-mail
    // alone.
    body.phone = job.number;
    body.company = job.contact.company;
    body.kind = job.contact.isBusiness ? CustomerCreateBody::Kind(CustomerCreateBody::Kind::business)
                                       : CustomerCreateBody::Kind(CustomerCreateBody::Kind::consumer);
    body.language = CustomerCreateBody::Language(language);
    auto creating =
        attempt(Call::write,
                client_->send<API::CustomerCreate>(std::move(body), {.idempotencyKey = job.key, .org = org}),
                {.raises = false});
    auto made = co_await std::move(creating);
    if (!made.value)
        co_return std::pair{std::move(job), failedWith(made.failure)};
    // A successful answer that says nothing was created counts as already there, which also drops
    // the pick.
    const Kind kind = made.value->created ? Kind::added : Kind::already;
    co_return std::pair{std::move(job), Added{kind}};
}

} // namespace tandro
