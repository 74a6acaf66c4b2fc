/*
 * Builds the session the app starts with. The environment and the start arguments choose a mode:
 * the normal one keeps its sign-in in the keychain and its day in a file, while the others sign in
 * a placeholder person from memory and use a settings suite of their own. Demo and freeze then
 * fill the session with sample data and can open a chosen screen. The samples for Home and the
 * assistant are written as JSON and decoded into the response types, so a text that doesn't decode
 * leaves its part out instead of stopping the start.
 */
#include "TandroApp/session/launch.hpp"
#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/bookings/bookings_model.hpp"

#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "TandroApp/session/session_model.hpp"
#include "api/adapters/keychain_token_store.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "base/async/executor.hpp"
#include "base/async/spawn.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/money_format.hpp"
#include "base/time/calendar.hpp"
#include "base/time/iso8601.hpp"
#include "base/time/time_zone.hpp"
#include "core/keychain.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace tandro {

namespace {

// An unknown zone name falls back to the machine's, so the calendars below are built on a zone
// that is known.
std::string knownZone(const std::string& zone) {
    return isKnownTimeZone(zone) ? zone : systemTimeZoneId();
}

std::string at(rt::WallTime time) {
    return iso8601::format(time);
}

// The start of the day Home shows for `now`: tomorrow's from 17:00, so an evening demo has a day to show.
rt::WallTime dayStart(const std::string& zone, rt::WallTime now) {
    return TodayRules::shownDay(now, TimeZone(zone)).range.lowerBound;
}

// Counts elapsed time from `start`; on a day of 24 hours, 13 and 30 from midnight give 13:30.
rt::WallTime plus(rt::WallTime start, int hours, int minutes) {
    return start + std::chrono::hours(hours) + std::chrono::minutes(minutes);
}

// What every mode's session gets of the machine.
void equip(SessionModel& session, const SessionDevices& devices) {
    session.confirm = std::make_shared<DeviceOwnerConfirm>(devices.ownerCheck);
    session.voiceAudio = devices.voiceAudio;
    session.dictation = devices.dictation;
    // Cards and connectivity are replaced only when the machine supplies them; otherwise the
    // session keeps what it already has. The other devices are assigned even when null.
    if (devices.cards)
        session.cards = devices.cards;
    if (devices.connectivity)
        session.connectivity = devices.connectivity;
    session.images = devices.images;
    session.loginItems = devices.loginItems;
}

// A mode's own client, store and cache, signed in as the placeholder person.
std::shared_ptr<SessionModel> signedInSession(const AppEnvironment& environment, std::string_view suiteName,
                                              const std::shared_ptr<SettingsStore>& defaults,
                                              const LaunchServices& services) {
    // The store starts with the placeholder sign-in already in it, so the session needs no sign-in
    // step and doesn't use the keychain store of the normal mode.
    auto tokens =
        std::make_shared<MemoryTokenStore>(Launch::launchCheckSession(), std::string(Launch::launchDeviceId));
    auto client = environment.makeClient(tokens, services.transport);
    // The suite keeps this mode's settings apart from the standard ones; `defaults` is used only
    // if the suite can't be opened.
    auto session = SessionModel::make(environment, std::move(client),
                                      Launch::suite(services.configFolder, suiteName, defaults),
                                      std::make_shared<MemoryTodayCache>(), services.runners);
    equip(*session, services.devices);
    session->photoTransport = services.transport;
    return session;
}

// The job runs on the main queue, so it may touch the session's state, but a slow job holds up
// everything else there.
void later(double seconds, std::function<void()> job) {
    rt::mainQueue().at(rt::after(rt::clock().now(), rt::secs(seconds)), std::move(job));
}

} // namespace

const StoredSession& Launch::launchCheckSession() {
    // Made once, on first use, and returned by reference for the rest of the run.
    static const StoredSession session{"pilots-brown-fig-u-wavy-cloud-739184",
                                       "launch-check",
                                       "2027-01-04T10:00:00.000Z",
                                       "demo-user",
                                       "Maya Lindqvist",
                                       "maya@example.com",
                                       false};
    return session;
}

// Gives the argument after the first occurrence of the flag: "-TandroOpen", "orders" gives
// "orders". A flag in last place has no value.
std::optional<std::string> Launch::value(std::string_view flag, const std::vector<std::string>& arguments) {
    const auto it = std::find(arguments.begin(), arguments.end(), flag);
    if (it == arguments.end() || std::next(it) == arguments.end())
        return std::nullopt;
    return *std::next(it);
}

Launch::Mode Launch::mode(const AppEnvironment& environment, const std::vector<std::string>& arguments) {
    // Outside a dev environment the arguments aren't even read, so no flag can bring up a
    // placeholder session.
    if (!environment.isDev)
        return Mode::normal;
    // An absent flag compares unequal to every name below, so it ends in the normal mode just as
    // an unknown name does.
    const auto mode = value("-TandroLaunch", arguments);
    if (mode == "signedIn")
        return Mode::signedIn;
    if (mode == "demo")
        return Mode::demo;
    if (mode == "freeze")
        return Mode::freeze;
    return Mode::normal;
}

std::shared_ptr<SettingsStore> Launch::suite(const std::filesystem::path& folder, std::string_view name,
                                             std::shared_ptr<SettingsStore> fallback) {
    // A suite name becomes a file name: nothing that could leave the folder or name another file. A plain
    // check, not a pattern: every start passes here, and compiling one costs a start ICU's regex engine.
    const auto plain = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    };
    // The empty name needs its own test because `all_of` is true for an empty range.
    if (name.empty() || !std::all_of(name.begin(), name.end(), plain))
        return fallback;
    // A suite that can't be opened doesn't stop the start: the caller gets `fallback`, which may
    // itself be null.
    try {
        // Beside the standard defaults, written the same way.
        return SettingsStore::open(folder, name, fallback ? fallback->writer() : nullptr);
    } catch (const std::exception&) {
        return fallback;
    }
}

std::shared_ptr<SessionModel> Launch::session(const AppEnvironment& environment,
                                              const std::vector<std::string>& arguments,
                                              std::shared_ptr<SettingsStore> defaults,
                                              LaunchServices services) {
    const Mode chosen = mode(environment, arguments);
    if (chosen == Mode::normal) {
        // Only this mode uses the keychain for tokens and a file for the day's cache, so a sign-in
        // outlasts the run.
        auto tokens = std::make_shared<KeychainTokenStore>(
            Keychain(services.secrets, Keychain::appService(), services.runners.keychain->shared()));
        auto client = environment.makeClient(tokens, services.transport);
        auto session =
            SessionModel::make(environment, std::move(client), std::move(defaults),
                               std::make_shared<FileTodayCache>(services.cacheFolder), services.runners);
        equip(*session, services.devices);
        session->photoTransport = services.transport;
        // Set in this mode alone; the placeholder sessions return without a voice connector.
        session->voiceConnector = services.devices.webSockets;
        return session;
    }
    // Returns before the demo data and "-TandroOpen", so this mode starts with the placeholder
    // person and nothing filled in.
    if (chosen == Mode::signedIn)
        return signedInSession(environment, launchCheckSuite, defaults, services);

    // Freeze is the demo with one addition: it goes on through the steps below, and three seconds
    // later the main queue is blocked for twelve seconds.
    if (chosen == Mode::freeze)
        later(3.0, [] { std::this_thread::sleep_for(std::chrono::seconds(12)); });

    auto session = signedInSession(environment, demoSuite, defaults, services);
    // The clock is read once, so the times within the day's overview are all measured from the
    // same moment.
    const rt::WallTime now = rt::clock().wall();
    session->setForDemo(demoBusinesses(), demoToday(now, systemTimeZoneId()));
    // Replaces the device owner's check that `equip` set, so it has to come after the session is
    // made.
    session->confirm = std::make_shared<FixedConfirm>(true);
    // When the sample proposal doesn't decode, the assistant gets no sample conversation and the
    // approvals no sample entry.
    if (const auto& proposal = demoProposal()) {
        // The same proposal goes to the assistant's turn and to the approvals, so both show one
        // and the same request.
        auto ask = session->askModel();
        ask->gate = AskModel::Gate{AskModel::Gate::ready{}};
        ask->turns = demoTurns(*proposal);
        ask->suggestions = std::vector<std::string>(std::begin(demoSuggestions), std::end(demoSuggestions));
        session->approvalsModel()->showDemo({*proposal});
    }
    // Comes last because some targets read the data set above.
    if (auto target = value("-TandroOpen", arguments))
        applyOpenTarget(session, *target);
    return session;
}

const std::vector<std::string_view>& Launch::openTargets() {
    // Each name here has a branch in `applyOpenTarget`, and the two must change together: a name
    // without a branch opens nothing and gives no error.
    static const std::vector<std::string_view> targets{
        "ask",       "approvals", "sales",   "payouts", "links",    "orders",    "invoices", "reports",
        "customers", "products",  "website", "studio",  "publish",  "marketing", "maprank",  "reminders",
        "notes",     "calendar",  "me",      "inbox",   "bookings", "palette",   "chat"};
    return targets;
}

void Launch::applyOpenTarget(const std::shared_ptr<SessionModel>& session, const std::string& target) {
    // The delayed job below holds the session weakly, so it neither keeps a closed session alive
    // nor touches one that is gone.
    std::weak_ptr<SessionModel> weak = session;
    auto& main = rt::mainQueue();
    // "ask", "palette" and "chat" all open the Ask panel: the panel tells "chat" apart by the arguments.
    if (target == "ask" || target == "palette" || target == "chat" || target == "approvals") {
        const bool ask = target != "approvals";
        // The panel opens 1.5 seconds later, not at once; the flag is captured by value because
        // this function has returned by then.
        later(1.5, [weak, ask] {
            if (auto s = weak.lock())
                (ask ? s->askOpen : s->approvalsOpen) = true;
        });
        return;
    }
    if (target == "sales" || target == "payouts" || target == "links" || target == "orders" ||
        target == "invoices" || target == "reports") {
        // The section is set for the whole group, then the tab by name; plain "sales" matches no
        // tab below and keeps the one the model has.
        session->section = AppSection::sales;
        auto sales = session->salesModel();
        if (target == "payouts")
            sales->tab = SalesModel::Tab::payouts;
        if (target == "links")
            sales->tab = SalesModel::Tab::links;
        if (target == "reports")
            sales->tab = SalesModel::Tab::reports;
        if (target == "orders") {
            sales->tab = SalesModel::Tab::orders;
            // The selection is a task that runs on after this function returns, so the order may
            // still be loading when the tab appears.
            rt::spawn(main,
                      app::keepingAlive(sales, sales->selectOrder(std::string(SalesModel::demoOrderId))));
        }
        if (target == "invoices") {
            sales->tab = SalesModel::Tab::invoices;
            rt::spawn(main,
                      app::keepingAlive(sales, sales->selectInvoice(std::string(SalesModel::demoInvoiceId))));
        }
        return;
    }
    if (target == "customers") {
        session->section = AppSection::customers;
        auto customers = session->customersModel();
        // Reads the list as it is at this moment; customers that arrive later don't change the
        // choice.
        const auto& list = customers->customers.peek();
        // An empty list selects nothing, since `front()` on an empty list is undefined.
        rt::spawn(main,
                  customers->select(list.empty() ? std::nullopt
                                                 : std::optional<CustomersResponse::Item>(list.front())));
        return;
    }
    if (target == "products") {
        session->section = AppSection::products;
        auto products = session->productsModel();
        rt::spawn(main,
                  app::keepingAlive(products, products->select(std::string(ProductsModel::demoProductId))));
        return;
    }
    if (target == "website" || target == "studio" || target == "publish") {
        session->section = AppSection::website;
        auto website = session->websiteModel();
        // The three names build on each other: "website" shows the section, "studio" also starts
        // editing, and "publish" adds the review to that.
        if (target != "website")
            website->editing = true;
        if (target == "publish")
            website->reviewOnLaunch = true;
        return;
    }
    if (target == "marketing" || target == "maprank") {
        session->section = AppSection::marketing;
        if (target == "maprank") {
            auto marketing = session->marketingModel();
            marketing->tab = MarketingModel::Tab::found;
            // A static coroutine taking the model by value keeps its own copy of the pointer while
            // it waits. The captures of a lambda coroutine would live in the lambda object, which
            // can be gone by the time it resumes. The check starts only once the map rank has
            // loaded.
            struct Check {
                static rt::Task<void> run(std::shared_ptr<MarketingModel> model) {
                    co_await model->loadMapRank();
                    model->runCheck();
                }
            };
            rt::spawn(main, Check::run(marketing));
        }
        return;
    }
    if (target == "reminders" || target == "notes" || target == "calendar") {
        // The space is switched before the section is set, because these sections belong to the
        // person and not to a business.
        session->switchTo(Space::me());
        // Read without a check, which holds for the names this branch lets in; a name added to the
        // condition must also be one `appSectionFrom` knows.
        const AppSection section = *appSectionFrom(target);
        session->section = section;
        session->tab = SessionModel::PhoneTab::mine(section);
        return;
    }
    if (target == "me") {
        session->switchTo(Space::me());
        return;
    }
    if (target == "inbox") {
        // The section and the phone's tab are separate state, so both are set; a tab that is
        // already the inbox is left untouched.
        session->section = AppSection::inbox;
        if (session->tab.peek().kind != SessionModel::PhoneTab::Kind::inbox)
            session->tab = SessionModel::PhoneTab::of(SessionModel::PhoneTab::Kind::inbox);
        // Opens the demo conversation, the thread of the list's second item.
        const auto inbox = session->inboxModel();
        // Without a demo conversation for this business, the inbox opens with nothing selected.
        if (const auto opened = InboxDemo::conversation("", demo::storyOf(inbox->org())))
            inbox->selected = opened->replyThreadId;
        return;
    }
    if (target == "bookings") {
        session->section = AppSection::bookings;
        auto bookings = session->bookingsModel();
        // The demo's visits lie on the day Home names: from 17:00 the next one, where the calendar opens.
        const TimeZone zone = bookings->timeZone.peek();
        // Before 17:00 the calendar stays where it is. At 18:00 the anchor moves to the start of
        // the next day and the demo is shown again, before the booking below is selected.
        if (const auto shown = TodayRules::shownDay(bookings->clock(), zone); shown.evening) {
            bookings->anchor = shown.range.lowerBound;
            bookings->showDemo();
        }
        rt::spawn(main,
                  app::keepingAlive(bookings, bookings->select(std::string(BookingsModel::demoBookingId))));
    }
}

const std::vector<Business>& Launch::demoBusinesses() {
    static const std::vector<Business> businesses{
        Business{std::string(demo::bikeShopId), "Harbour Bike Repair", "owner", false},
        Business{std::string(demo::bakeryId), "Juniper & Salt Bakery", "owner", false},
    };
    return businesses;
}

namespace {

// Turns a decoding error into no proposal, so a mistake in a sample text can't end the start with
// an exception.
std::optional<Proposal> proposalOf(const std::string& text) {
    try {
        return json::decode<Proposal>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// What Home says of the messages: as many waiting as the inbox counts, the newest of them quoted.
struct Waiting {
    std::int64_t needsReply = 0;
    std::string latestName, latestPreview;
};

Waiting waitingOf(demo::Story story, rt::WallTime now, const TimeZone& zone) {
    Waiting out;
    // Without a list the count stays 0 and both texts stay empty.
    if (const auto list = InboxDemo::list(story, now, zone)) {
        out.needsReply = list->counts.reply;
        // Takes the first row that needs a reply and stops, so it quotes the newest only as long
        // as the list comes newest first.
        for (const auto& row : list->items)
            if (row.needsReply) {
                out.latestName = row.name;
                out.latestPreview = row.preview;
                break;
            }
    }
    return out;
}

} // namespace

namespace {

// An invoice the assistant drafted from a customer's message, waiting for the person's OK.
std::optional<Proposal> invoiceProposal(const std::string& id, const std::string& title,
                                        const std::string& body, std::int64_t amount,
                                        const std::string& source, const std::string& from,
                                        const std::string& quote) {
    // The arguments go into the JSON unescaped: a double quote, backslash or line break in one of
    // them would make the text undecodable and the proposal empty. The amount is in cents, so 9700
    // stands for CA$97.00.
    return proposalOf(R"({"id": ")" + id + R"(", "kind": "invoice.create", "title": ")" + title +
                      R"(", "preview": {"body": ")" + body + R"(", "amount": )" + std::to_string(amount) +
                      R"(}, "status": "pending", "hash": "demo", "tainted": true,
            "source": {"kind": "enquiry", "id": ")" +
                      source + R"(", "name": ")" + from + R"(", "quote": ")" + quote + R"("},
            "result": null, "resultRef": null,
            "createdAt": "2026-01-05T15:00:00.000Z", "expiresAt": "2026-01-12T15:00:00.000Z",
            "tier": 2, "undoUntil": null, "decidedAt": null})");
}

} // namespace

namespace {

// What a demo business's service costs.
std::int64_t priceOf(demo::Story story, std::string_view service) {
    // A service of that name without a price is passed over; with no match the price is 0.
    for (const auto& s : BookingsModel::demoServices(story))
        if (s.name == service && s.priceCents)
            return *s.priceCents;
    return 0;
}

// Money as a proposal's title writes it ("CA$25.00").
std::string moneyText(std::int64_t cents) {
    // The locale is fixed, so the title reads the same whatever language the machine uses.
    return text::formatMoney(cents, "CAD", text::Locale("en_US")).value_or("");
}

} // namespace

// Both proposals are built on the first call, whichever story is asked for, and live until the
// program ends, so the returned reference stays valid.
const std::optional<Proposal>& Launch::demoProposal(demo::Story story) {
    // The price stands twice, as "CA$97.00" in the title and as 9700 in the amount; change both
    // together.
    static const std::optional<Proposal> bikeShop =
        invoiceProposal("demo-p1", "Invoice Priya Natarajan CA$97.00 for the wheel truing",
                        "Hi Priya, your wheels are trued and ready. Here's the invoice for today's work.",
                        9700, "demo-e1", "Priya Natarajan", "Are my wheels ready? Could you send the bill?");
    // His tasting, at the service's price, whether it is still to come or over.
    static const std::int64_t tasting = priceOf(demo::Story::bakery, "Cake tasting");
    // Initialised after `tasting`, which supplies both the title's price and the amount, so the
    // two can't differ.
    static const std::optional<Proposal> bakery =
        invoiceProposal("demo-p2", "Invoice Ben Castillo " + moneyText(tasting) + " for the cake tasting",
                        "Hi Ben, here's the invoice for your cake tasting, as you asked.", tasting, "demo-e2",
                        "Ben Castillo", "Could you send me the bill for the tasting?");
    return story == demo::Story::bakery ? bakery : bikeShop;
}

// Question and reply speak of Priya, who is named in the bike shop's proposal; the bakery's is
// about Ben Castillo and wouldn't fit these words.
std::vector<AskTurn> Launch::demoTurns(const Proposal& proposal) {
    AskTurn turn;
    turn.id = "demo-t1";
    turn.question = "Has Priya picked up her bike yet?";
    turn.reply =
        "Not yet. Her wheels were trued this morning and **the bike is ready**. I drafted the invoice "
        "for you to check.";
    turn.chips = {"Looked at today's bookings", "Read Priya's messages"};
    // The proposal is copied into the turn as a card, so the turn doesn't depend on the argument
    // afterwards.
    turn.cards = {AskCard{AskCard::proposal{proposal}}};
    turn.replyId = "demo-r1";
    turn.state = AskTurn::State{AskTurn::State::done{}};
    return {turn};
}

// Builds Home's whole overview as JSON text around `now` and decodes it. Money and needs come from
// the demo's shared helpers, given the same story, zone, time and payments, so the parts describe
// one state of the business.
std::optional<TodayOverviewResponse> Launch::demoToday(rt::WallTime now, const std::string& zoneId,
                                                       demo::Story story, const demo::Payments& paid) {
    const std::string zone = knownZone(zoneId);
    const Calendar calendar(zone);
    const DateComponents parts = calendar.components(now);
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", parts.year ? parts.year : 2026,
                  parts.month ? parts.month : 1, parts.day ? parts.day : 1);
    // Two days are in play: `start` begins the day Home shows, `today` the day `now` lies in. At
    // 18:30 `start` is tomorrow's midnight, so the events move to tomorrow while the reminders
    // still count from today.
    const rt::WallTime start = dayStart(zone, now);
    const rt::WallTime today = calendar.startOfDay(now).value_or(now);
    // Keeps a reminder at least half an hour ahead. For 18:00 it gives 18:00 when it is 10:00 now,
    // but 19:00 when it is 18:30.
    const auto laterAt = [&](int hours, int minutes) {
        return std::max(now + std::chrono::minutes(30), plus(today, hours, minutes));
    };
    const Waiting told = waitingOf(story, now, TimeZone(zone));
    // The bookings of the day Home shows, as Bookings lists them on that day; the next is the first still to
    // come.
    const auto visits = BookingsModel::demoDay(story, start, TimeZone(zone), now);
    // The JSON word null, which stays in place when no visit is left, so the field is present
    // either way.
    std::string next = "null";
    // Takes the first visit that hasn't started, which is the next one as long as the visits come
    // in order of time; one already under way is skipped.
    for (const auto& v : visits)
        if (v.start >= now) {
            next = R"({"id":")" + v.id + R"(","startsAt":")" + at(v.start) + R"(","name":")" + v.name +
                   R"(","type":")" + v.service.name + R"("})";
            break;
        }
    const auto& proposal = demoProposal(story);
    const std::string waiting = proposal ? proposal->title : std::string();
    // `dayMoney` and `dayNeeds` must return bare JSON members, without outer braces or a trailing
    // comma, because the text around them supplies both. "due" is 1 because only the first
    // reminder, ten minutes old, lies in the past; `laterAt` keeps the other two ahead. The
    // supplier call runs from 14:00 to 15:00 and its closed time from 13:30 to 15:30, half an hour
    // more on each side.
    const std::string text =
        std::string(R"({"day":")") + day + R"(","timeZone":")" + zone + R"(","currency":"CAD","at":")" +
        at(now) + R"(",
        )" +
        demo::dayMoney(story, TimeZone(zone), now, paid) +
        R"(,
        "needs":{)" +
        demo::dayNeeds(story, TimeZone(zone), now, paid) + R"(,
                 "messages":{"needsReply":)" +
        std::to_string(told.needsReply) + R"(,"latest":{"id":"demo-c1","name":")" + told.latestName +
        R"(",
                             "preview":")" +
        told.latestPreview + R"(","at":")" + at(now) + R"("}},
                 "approvals":{"name":"tandro","count":)" +
        std::to_string(proposal ? 1 : 0) + R"(,"titles":[)" + (proposal ? "\"" + waiting + "\"" : "") +
        R"(]}},
        "bookings":{"today":)" +
        std::to_string(visits.size()) + R"(,"next":)" + next + R"(},
        "me":{"open":true,"timeZone":")" +
        zone + R"(","day":")" + day + R"(","evening":false,"staleSince":null,"due":1,
              "events":[{"id":"demo-me1","title":"Supplier call","start":")" +
        at(plus(start, 14, 0)) + R"(","end":")" + at(plus(start, 15, 0)) + R"(","allDay":false,
                         "closed":{"from":")" +
        at(plus(start, 13, 30)) + R"(","to":")" + at(plus(start, 15, 30)) +
        R"("},"opened":false},
                        {"id":"demo-me2","title":"Pick up the kids","start":")" +
        at(plus(start, 18, 0)) + R"(","end":")" + at(plus(start, 18, 15)) +
        R"(","allDay":false,"closed":null,"opened":false}],
              "reminders":[{"id":"demo-r1","text":"Order more inner tubes","dueAt":")" +
        at(now - std::chrono::minutes(10)) + R"(","createdAt":")" + at(now - std::chrono::hours(24)) + R"("},
                           {"id":"demo-r2","text":"Send Owen his quote","dueAt":")" +
        at(laterAt(18, 0)) + R"(","createdAt":")" + at(now - std::chrono::hours(2)) + R"("},
                           {"id":"demo-r3","text":"Call the landlord","dueAt":")" +
        at(laterAt(18, 30)) + R"(","createdAt":")" + at(now - std::chrono::hours(2)) + R"("}]}})";
    // A piece that breaks the JSON or lacks a required field ends here as no overview, not as an
    // exception.
    try {
        return json::decode<TodayOverviewResponse>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<DayBooking> Launch::demoDay(rt::WallTime now, const std::string& zoneId, demo::Story story) {
    std::vector<DayBooking> day;
    // Uses the same zone fallback and start of day as `demoToday`, so for the same arguments this
    // list matches the bookings counted there, including the move to tomorrow in the evening.
    const std::string zone = knownZone(zoneId);
    for (auto& v : BookingsModel::demoDay(story, dayStart(zone, now), TimeZone(zone), now))
        day.push_back(DayBooking{v.id, v.start, v.end, v.name, v.service.name});
    return day;
}

} // namespace tandro
