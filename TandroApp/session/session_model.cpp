/*
 * Holds one session's state: who is signed in, the space they are in, and the feature models,
 * cached by business and made on first use. A normal session reads the stored sign-in in start(),
 * then refresh() fetches the person and their businesses, settles the space and loads its sections
 * and Home. Whatever waits on the service or the keychain compares a generation counter, the space
 * or the phase afterwards, so that a late answer does not overwrite newer state. A demo session
 * fills its models from demo data instead, with one shared ledger for the figures and one date for
 * the day, both moved on when the day turns.
 */
#include "TandroApp/session/session_model.hpp"
#include "TandroApp/bookings/bookings_model.hpp"

#include "TandroApp/app/demo_business.hpp"
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/app/model_calls.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/section_access.hpp"
#include "TandroApp/settings/business_details_model.hpp"
#include "TandroApp/settings/memory_model.hpp"
#include "TandroApp/settings/notification_settings_model.hpp"
#include "TandroApp/settings/privacy_data_model.hpp"
#include "TandroApp/settings/settings_model.hpp"
#include "TandroApp/settings/team_model.hpp"
#include "TandroApp/voice/live_voice_model.hpp"
#include "TandroApp/voice/live_voice_view.hpp"
#include "api/client/api_client.hpp"
#include "api/contract/endpoints/sign_in_endpoints.hpp"
#include "base/async/executor.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/when_all.hpp"
#include "base/settings/settings_store.hpp"
#include "base/text/regex.hpp"
#include "base/text/trim.hpp"
#include "base/time/calendar.hpp"
#include "base/time/time_zone.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <algorithm>

namespace tandro {

namespace {

// A demo day overview with the ledger's figures: its moment, the day's money and what is late.
void takeFigures(TodayOverviewResponse& day, demo::Story story, const demo::Ledger& ledger) {
    // Makes a whole overview at the ledger's moment but takes only these parts of it, so the rest
    // of `day` stays as it was dated. A story without an overview leaves `day` unchanged.
    const auto figures = Launch::demoToday(ledger.moment(), day.timeZone, story, ledger.paid(story));
    if (!figures)
        return;
    day.at = figures->at;
    day.money = figures->money;
    day.needs.overdueInvoices = figures->needs.overdueInvoices;
}

// Fills Home with a demo business's day: the first business's is the one the launch gave, another tells its
// own, made at the same instant (`dated`: the start or the last turn of the demo's day), so that its
// reminders and visits keep their times however often it is shown; the figures are the ledger's.
void showDemoHome(HomeModel& home, const std::string& id, const TodayOverviewResponse& today,
                  const demo::Ledger& ledger, WallTime dated) {
    const auto story = demo::storyOf(id);
    std::optional<TodayOverviewResponse> own;
    if (story != demo::Story::bikeShop)
        own = Launch::demoToday(dated, today.timeZone, story);
    TodayOverviewResponse shown = own ? *own : today;
    takeFigures(shown, story, ledger);
    // A failed action of one business's day is not of another's.
    if (home.orgId.peek() != id)
        home.actionProblem = std::nullopt;
    // Set after the comparison above, which needs the business shown until now.
    home.orgId = id;
    home.today = shown;
    home.showDemoMe(MeState::from(shown.me));
    home.problem = std::nullopt;
    home.showDemoDay(Launch::demoDay(dated, shown.timeZone, story));
}

// The demo inbox of the model's business, its times measured from `dated` (the start or the last turn of the
// demo's day), whenever it is first shown.
void showInboxDemo(InboxModel& model, WallTime dated) {
    if (auto list = InboxDemo::list(demo::storyOf(model.org()), dated, model.zone))
        model.showDemo(*list, dated);
}

// Where the chosen space is remembered between starts. A missing value has a meaning too:
// refresh() takes it as no choice made yet.
constexpr std::string_view spaceKey = "tandro.space";

const std::vector<AppSection>& meSections() {
    static const std::vector<AppSection> sections{AppSection::home, AppSection::reminders, AppSection::notes,
                                                  AppSection::calendar};
    return sections;
}

// The same sections in the same order as SectionAccess::load gives when every probe succeeds,
// since a demo sends no probes.
const std::vector<AppSection>& demoBusinessSections() {
    static const std::vector<AppSection> sections{
        AppSection::home,      AppSection::inbox,    AppSection::website,  AppSection::sales,
        AppSection::customers, AppSection::bookings, AppSection::products, AppSection::marketing};
    return sections;
}

bool contains(const std::vector<AppSection>& list, AppSection section) {
    return std::find(list.begin(), list.end(), section) != list.end();
}

// Gives the cached model of the key, or makes and keeps one. `make` runs before anything is
// inserted, so when it throws no empty entry stays behind and the next ask tries again.
template <class M, class Make>
std::shared_ptr<M> lookup(std::map<std::string, std::shared_ptr<M>>& models, const std::string& key,
                          Make make) {
    auto it = models.find(key);
    if (it != models.end())
        return it->second;
    auto model = make();
    models.emplace(key, model);
    return model;
}

} // namespace

std::shared_ptr<SessionModel> SessionModel::make(AppEnvironment environment,
                                                 std::shared_ptr<APIClient> client,
                                                 std::shared_ptr<SettingsStore> defaults,
                                                 std::shared_ptr<TodayCaching> todayCache,
                                                 app::OffMainRunners runners) {
    // The handler below is set here and not in the constructor, because a weak pointer to the
    // session exists only once a shared pointer owns it.
    auto session =
        std::make_shared<SessionModel>(std::move(environment), std::move(client), std::move(defaults),
                                       std::move(todayCache), std::move(runners));
    // Called from any thread; only hops to the main queue, and only while the session exists.
    std::weak_ptr<SessionModel> weak = session;
    // Held weakly, as the session owns the client and the client keeps this handler: a strong
    // pointer would be a cycle that never frees either.
    session->client->setOnSignedOut([weak] {
        rt::mainQueue().post([weak] {
            if (auto alive = weak.lock())
                alive->serverEndedSession();
        });
    });
    return session;
}

// Home is built from the members `client`, `personal` and `defaults`, because the parameters are
// already moved from by then. So those members must be declared before `home`, and `runners_`
// after it, since `runners.files` is read before `runners` is moved.
SessionModel::SessionModel(AppEnvironment environment_, std::shared_ptr<APIClient> client_,
                           std::shared_ptr<SettingsStore> defaults_, std::shared_ptr<TodayCaching> todayCache,
                           app::OffMainRunners runners)
    : environment(std::move(environment_)), client(std::move(client_)), defaults(std::move(defaults_)),
      personal(std::make_shared<app::PersonalStore>()),
      home(std::make_shared<HomeModel>(client, personal, std::move(todayCache), defaults, runners.files)),
      runners_(std::move(runners)) {
    auto& tokens = *client->tokens();
    // Decided once: a keychain store answers reads from memory once it has read, but its writes still wait
    // on the keychain, so they never run here.
    tokensInstant_ = tokens.loadsInstantly();
    // With any other store the phase is left as it is, and start() settles it once the keychain
    // has answered.
    if (tokensInstant_) {
        person = tokens.load();
        phase = person.peek() ? Phase::signedIn : Phase::signedOut;
    }
    // A stored text that names no space is ignored and the default space stays.
    if (auto stored = defaults->getString(spaceKey))
        if (auto remembered = Space::from(*stored))
            space = *remembered;
    setClientOrg();
}

// The client is told the business separately, so a change of `space` has to be followed by this
// before the next request, or that request goes out for the former business. In the personal space
// the id is none.
void SessionModel::setClientOrg() {
    client->setOrgId(space.peek().businessId);
}

// Runs `work` on the token store: at once when the store is instant, else on the keychain's runner
// with a wait of at most `keychainLimit`. The outcome of that wait is not looked at, so a save
// that is late or fails does not stop the caller.
rt::Task<void> SessionModel::withTokens(std::function<void(TokenStoring&)> work) {
    auto self = shared_from_this();
    auto tokens = client->tokens();
    // Holds the store by its own shared pointer, so work that ends after the limit still has a
    // store to write to.
    auto guarded = [tokens, work = std::move(work)] {
        try {
            work(*tokens);
        } catch (...) {
            // The store's failures are not the person's business; the next save tries again.
        }
    };
    if (tokensInstant_) {
        guarded();
        co_return;
    }
    auto waited = runners_.keychain->run(keychainLimit, std::move(guarded));
    (void)co_await std::move(waited);
}

// Reads the stored session when the constructor could not. It does nothing once the phase is
// settled, so calling it again is harmless.
rt::Task<void> SessionModel::start() {
    auto self = shared_from_this();
    if (phase.peek() != Phase::starting)
        co_return;
    auto tokens = client->tokens();
    auto read = runners_.keychain->run(keychainLimit, [tokens]() -> std::optional<StoredSession> {
        try {
            return tokens->load();
        } catch (...) {
            return std::nullopt;
        }
    });
    auto loaded = co_await std::move(read);
    if (phase.peek() != Phase::starting)
        co_return; // a sign-in finished meanwhile
    // Two levels of empty meet here: no answer within the limit, and an answer that nothing is
    // stored. A failed read counts as the second. All of them lead to signed out.
    std::optional<StoredSession> stored = loaded ? std::move(*loaded) : std::nullopt;
    const bool signedInNow = stored.has_value();
    // The person is set before the phase, so whoever reacts to the phase finds the person already
    // there.
    person = std::move(stored);
    phase = signedInNow ? Phase::signedIn : Phase::signedOut;
}

// Takes over a fresh sign-in: saves it, clears what belonged to another person, then refreshes.
rt::Task<void> SessionModel::signedIn(StoredSession session) {
    auto self = shared_from_this();
    rt::Task<void> saving = withTokens([session](TokenStoring& tokens) { tokens.save(session); });
    co_await std::move(saving);
    // Read after the save and not before it, because the person may have changed while the save
    // was waiting.
    const std::optional<StoredSession> previous = person.peek();
    person = session;
    // Makes answers still on their way for the earlier sign-in stale, even when the same person
    // signs in again.
    ++generation_;
    // The same person signing in again, for example after the server ended the session, keeps the
    // space, the businesses and the open models.
    if (!previous || previous->userId != session.userId) {
        // Another person: nothing of the previous one may show, not even in models made for them.
        businesses = std::vector<Business>{};
        space = Space::me();
        pendingOrg_ = std::nullopt;
        dropPersonalModels();
        setClientOrg();
    }
    sessionEnded = false;
    phase = Phase::signedIn;
    co_await refresh();
}

// Asks who is signed in, stores the new name and email, settles the space, then loads the sections
// and Home side by side. One request round runs at a time: a call made during another ends at
// once, without waiting for it.
rt::Task<void> SessionModel::refresh() {
    auto self = shared_from_this();
    if (phase.peek() == Phase::signedIn && demo_.peek()) {
        // Nothing to ask: every section's figures come to this moment together, and Home's day is read
        // again, without the note of an action that failed on the day read before.
        home->actionProblem = std::nullopt;
        demoLedger_->refresh(rt::clock().wall());
        co_return;
    }
    if (phase.peek() != Phase::signedIn || demo_.peek() || refreshing_.peek())
        co_return;
    refreshing_ = true;
    // Only a refresh with no businesses to show yet counts as loading; a repeated one runs behind
    // what is on screen.
    loading = businesses.peek().empty();
    // Resets both flags on every way out, exceptions included; otherwise a failed refresh would
    // block all later ones. Locals are destroyed in reverse order, so `self` still holds the
    // session when this runs.
    struct End {
        SessionModel& session;
        ~End() {
            session.loading = false;
            session.refreshing_ = false;
        }
    } end{*this};

    // The answer belongs to the person and session it was asked for; a later one is dropped.
    const std::uint64_t askedIn = generation_;
    const std::optional<StoredSession> askedFor = person.peek();
    MeResponse answer;
    try {
        rt::Task<MeResponse> call = client->send<API::Me>();
        answer = co_await std::move(call);
    } catch (const rt::Cancelled&) {
        // Passed on rather than shown: a cancelled refresh is no problem for the person, and its
        // caller has to stop too.
        throw;
    } catch (const APIError& error) {
        // A signed-out answer gets no note, since the handler set in make() deals with that end. A
        // failure from an earlier generation is dropped as well, so it cannot show up in the next
        // person's session.
        if (!error.is<APIError::signedOut>() && generation_ == askedIn)
            problem = app::problemOf(error);
        co_return;
    } catch (...) {
        if (generation_ == askedIn)
            problem = Problem::didntGoThrough();
        co_return;
    }
    const auto& now = person.peek();
    const bool samePerson = phase.peek() == Phase::signedIn && generation_ == askedIn && now && askedFor &&
                            now->userId == askedFor->userId && now->sessionId == askedFor->sessionId;
    if (!samePerson)
        co_return;

    // Starts from the person as they are now, not from the copy taken before the call, and
    // replaces only these two values.
    StoredSession updated = *now;
    updated.name = answer.user.name;
    updated.email = answer.user.email;
    person = updated;
    rt::Task<void> saving = withTokens([updated](TokenStoring& tokens) { tokens.save(updated); });
    co_await std::move(saving);
    // The save may have waited on the keychain. Without this second check, someone who signed out
    // meanwhile would get their businesses and space back.
    if (generation_ != askedIn)
        co_return;

    std::vector<Business> list;
    for (const auto& org : answer.orgs)
        list.push_back(Business{org.id, org.name, org.role.rawValue, org.demo});
    businesses = list;
    problem = std::nullopt;

    const auto listed = [&](const std::string& id) {
        return std::any_of(list.begin(), list.end(), [&](const Business& b) { return b.id == id; });
    };
    // A business that is no longer in the list cannot stay open. With the space on "b" and a list
    // of "a" and "c" the space becomes "a"; with an empty list it becomes the personal one. The
    // remembered choice is not overwritten.
    if (const auto& id = space.peek().businessId; id && !listed(*id))
        space = list.empty() ? Space::me() : Space::business(list.front().id);
    // Someone who never chose a space starts in their first business. Someone who chose the
    // personal space has it stored under the key, and stays there.
    if (space.peek().isMe() && !defaults->contains(spaceKey) && !list.empty())
        space = Space::business(list.front().id);
    // A business asked for by a link before the list was known comes last, so it wins over the two
    // choices above, and it is remembered like a choice made by hand. An id that is not listed is
    // dropped.
    if (auto pending = pendingOrg_.peek()) {
        pendingOrg_ = std::nullopt;
        if (listed(*pending)) {
            space = Space::business(*pending);
            defaults->setString(spaceKey, space.peek().stored());
        }
    }
    // Once the space is final, and before the loads below send requests for it.
    setClientOrg();

    std::vector<rt::Task<void>> work;
    work.push_back(loadSections());
    work.push_back(home->load(space.peek()));
    co_await rt::whenAll(std::move(work));
}

// Fills `sections` for the current space and moves the open section and tab to Home when the space
// does not have them.
rt::Task<void> SessionModel::loadSections() {
    auto self = shared_from_this();
    if (demo_.peek())
        co_return;
    // A copy, because the space can change while the probes run and is compared with this one
    // afterwards.
    const Space asked = space.peek();
    // The personal space has a fixed list and asks nothing. Its tabs lack the inbox and the "more"
    // tab, so either of them falls back to Home.
    if (asked.isMe()) {
        sections = meSections();
        if (!contains(meSections(), section.peek()))
            section = AppSection::home;
        if (tab.peek().kind == PhoneTab::Kind::inbox || tab.peek().kind == PhoneTab::Kind::more)
            tab = PhoneTab::of(PhoneTab::Kind::home);
        co_return;
    }
    const std::uint64_t askedIn = generation_;
    rt::Task<std::vector<AppSection>> probing = SectionAccess::load(client, *asked.businessId);
    std::vector<AppSection> allowed = co_await std::move(probing);
    // When the person goes from "a" to "b" while the probes for "a" run, that answer is dropped
    // here; the call switchTo() started for "b" fills the list.
    if (space.peek() != asked || generation_ != askedIn)
        co_return; // the person moved on meanwhile
    sections = allowed;
    if (!contains(allowed, section.peek()))
        section = AppSection::home;
    if (tab.peek().kind == PhoneTab::Kind::inbox && !contains(allowed, AppSection::inbox))
        tab = PhoneTab::of(PhoneTab::Kind::home);
    // The counterpart of the personal branch: this tab has no place in a business.
    if (tab.peek().kind == PhoneTab::Kind::mine)
        tab = PhoneTab::of(PhoneTab::Kind::home);
}

// Refreshes again and again until it is cancelled. One loop runs per session; a second call waits
// for start() and then returns.
rt::Task<void> SessionModel::keepFresh(double seconds) {
    auto self = shared_from_this();
    co_await start();
    if (keepingFresh_.peek())
        co_return;
    keepingFresh_ = true;
    while (true) {
        if (rt::cancelled()) {
            keepingFresh_ = false;
            co_return;
        }
        // After the server has ended the session the loop goes on without asking, so refreshing
        // resumes by itself after the next sign-in.
        if (phase.peek() == Phase::signedIn && !sessionEnded.peek())
            co_await refresh();
        // The pause counts from the end of a refresh: with 60 seconds and a refresh that takes 5,
        // refreshes begin 65 seconds apart.
        auto pause = rt::sleepFor(rt::secs(seconds));
        (void)co_await std::move(pause);
    }
}

// Only raises a flag. The person, the space and the models stay until signedIn() or forget()
// decides about them, so the same person can go on where they were.
void SessionModel::serverEndedSession() {
    // The demo's calls still go out, and a refusal is only that call's failure: it never signs the demo out.
    if (phase.peek() == Phase::signedIn && !demo_.peek())
        sessionEnded = true;
}

// Tells the service first and forgets second, because forget() clears the token store that the
// client works with. With no person there is nothing to tell the service.
rt::Task<void> SessionModel::signOut(bool everywhere) {
    auto self = shared_from_this();
    if (!person.peek()) {
        forget();
        co_return;
    }
    SignOutQuery query;
    query.scope = everywhere ? SignOutQuery::Scope(SignOutQuery::Scope::everywhere)
                             : SignOutQuery::Scope(SignOutQuery::Scope::this_);
    try {
        rt::Task<SignOutResponse> call = client->send<API::SignOut>({.query = query});
        (void)co_await std::move(call);
    } catch (const rt::Cancelled&) {
        // A cancelled call signs out here too, before the cancellation goes on to the caller.
        forget();
        throw;
    } catch (...) {
        // Signed out here all the same.
    }
    forget();
}

// For callers that cannot wait. The task keeps the session alive until the sign-out has ended.
void SessionModel::signOutSoon(bool everywhere) {
    signingOut_.replace(rt::mainQueue(), app::keepingAlive(shared_from_this(), signOut(everywhere)));
}

// Forgets on this machine only; unlike signOut() it sends the service nothing.
void SessionModel::signInAsSomeoneElse() {
    forget();
}

// Gives up the session's own hold on these models. One that a screen still holds lives on until
// the screen lets go, but the next ask here makes a new one.
void SessionModel::dropPersonalModels() {
    askModels_.clear();
    voiceModels_.clear();
    approvalModels_.clear();
    bookingModels_.clear();
    salesModels_.clear();
    customerModels_.clear();
    productModels_.clear();
    marketingModels_.clear();
    websiteModels_.clear();
    inboxModels_.clear();
    me_.reset();
    settings_.reset();
    notificationSettingsModels_.clear();
    businessDetailsModels_.clear();
    teamModels_.clear();
    privacyDataModels_.clear();
    memoryModels_.clear();
    personalMemory_.reset();
    // Emptied in place and not replaced: Home was given this personal store when it was built, and
    // Me models share it, so a new store would leave Home on the old one.
    home->reset();
    personal->clear();
}

void SessionModel::forget() {
    auto tokens = client->tokens();
    // A slow store is cleared behind the scenes so that signing out does not wait on the keychain;
    // finishKeychainWork() can wait for it later.
    if (tokensInstant_)
        tokens->clear();
    else
        runners_.keychain->send([tokens] { tokens->clear(); });
    // Answers to requests already sent are stale from here on and cannot fill the emptied session
    // again.
    ++generation_;
    person = std::nullopt;
    businesses = std::vector<Business>{};
    pendingOrg_ = std::nullopt;
    dropPersonalModels();
    sections = std::vector<AppSection>{AppSection::home};
    section = AppSection::home;
    askOpen = false;
    approvalsOpen = false;
    space = Space::me();
    // Removed, not set to the personal space: a stored personal space would count as a choice, and
    // refresh() would then not open the next person's first business.
    defaults->remove(spaceKey);
    client->setOrgId(std::nullopt);
    sessionEnded = false;
    // Last, so that whoever reacts to the signed-out phase finds the state already emptied.
    phase = Phase::signedOut;
}

// Queues an empty job behind the waiting ones and blocks until it has run or the limit passes; the
// answer tells which of the two happened.
bool SessionModel::finishKeychainWork(rt::Duration limit) {
    return runners_.keychain->queue().syncFor(limit, [] {});
}

// None in the personal space, and also while the chosen id is not in the list, as between a start
// with a remembered business and its first refresh.
std::optional<Business> SessionModel::currentBusiness() const {
    const auto& id = space.get().businessId;
    if (!id)
        return std::nullopt;
    for (const Business& business : businesses.get())
        if (business.id == *id)
            return business;
    return std::nullopt;
}

bool SessionModel::shows(AppSection wanted) const {
    return contains(sections.get(), wanted);
}

rt::Task<void> SessionModel::reloadHome() {
    return app::keepingAlive(home, home->load(space.peek()));
}

std::string SessionModel::firstName() const {
    const auto& who = person.get();
    if (!who)
        return {};
    const std::string name = text::trimSpacesAndTabs(who->name);
    const auto start = name.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    // In "Mary Ann" the space is at 4, so "Mary" is returned. A single word has no space after it;
    // the length is then larger than the text, and substr stops at its end.
    return name.substr(start, name.find(' ', start) - start);
}

void SessionModel::switchTo(Space to) {
    space = to;
    defaults->setString(spaceKey, to.stored());
    // Before the loads below, so that their requests already go out for the new space.
    setClientOrg();
    if (!demo_.peek()) {
        // Neither load is waited for. Until the probes of a business have answered, the sections
        // of the former space stay in place.
        rt::spawn(rt::mainQueue(), app::keepingAlive(home, home->load(to)));
        rt::spawn(rt::mainQueue(), app::keepingAlive(shared_from_this(), loadSections()));
        return;
    }
    fillHomeFromDemo();
}

// Shows the demo's data for the current space without a request: a business gets its own day, the
// personal space only the personal part of the kept demo day.
void SessionModel::fillHomeFromDemo() {
    const auto& today = demoToday_.peek();
    const auto& id = space.peek().businessId;
    if (id && today) {
        showDemoHome(*home, *id, *today, *demoLedger_, demoDatedAt_);
        sections = demoBusinessSections();
    } else {
        // The note goes only when Home leaves a business. When the personal space is filled again
        // at a turn of the day, a note of its own stays.
        if (home->orgId.peek())
            home->actionProblem = std::nullopt;
        home->orgId = std::nullopt;
        home->today = std::nullopt;
        home->dayBookings = std::nullopt;
        home->showDemoMe(today ? MeState::from(today->me) : std::nullopt);
        home->problem = std::nullopt;
        sections = meSections();
    }
    if (!contains(sections.peek(), section.peek()))
        section = AppSection::home;
}

// Returns an address only for a web link, which the caller has to open; the other links are
// handled here and return none.
std::optional<std::string> SessionModel::open(const DeepLink& link) {
    if (link.is<DeepLink::web>())
        return link.as<DeepLink::web>().url;
    if (link.is<DeepLink::approveComputer>()) {
        if (phase.peek() == Phase::signedIn)
            approvingComputer = link.as<DeepLink::approveComputer>().code;
        return std::nullopt;
    }
    if (link.is<DeepLink::me>()) {
        // Starting is allowed as well as signed in: a link can arrive before the keychain has
        // answered, and switchTo() stores the choice, so the later refresh keeps it.
        if (phase.peek() != Phase::signedOut)
            switchTo(Space::me());
        return std::nullopt;
    }
    const auto& org = link.as<DeepLink::home>().org;
    if (phase.peek() == Phase::signedOut || !org)
        return std::nullopt;
    // A listed business is opened unless it is already shown, which saves a reload. With no list
    // yet the id waits in `pendingOrg_` for refresh(). A list that lacks the id means the link
    // does nothing.
    const auto& list = businesses.peek();
    const bool listed =
        std::any_of(list.begin(), list.end(), [&](const Business& b) { return b.id == *org; });
    if (listed) {
        if (space.peek() != Space::business(*org))
            switchTo(Space::business(*org));
    } else if (list.empty()) {
        pendingOrg_ = *org;
    }
    return std::nullopt;
}

std::string SessionModel::webPage(const std::string& path) const {
    const auto server = boost::urls::parse_uri(environment.server);
    if (!server)
        return environment.server;
    // Only the scheme, host and port of the server are taken over; a path or query in its address
    // is left out.
    boost::urls::url page;
    page.set_scheme(server->scheme());
    page.set_encoded_host(server->encoded_host());
    if (server->has_port())
        page.set_port(server->port());
    static const text::Regex routed("^/(sales/(orders|invoices)(/[A-Za-z0-9_-]+)?|inbox(/[A-Za-z0-9_-]+)?)$");
    const auto business = currentBusiness();
    // These pages depend on the business, so they go through "/open". For business "b1" and
    // "/sales/orders/42" the page is "/open" with `org` set to "b1" and `to` set to the path.
    // Without a current business the path is used directly.
    if (business && routed.matchesWhole(path)) {
        page.set_path("/open");
        page.params().append({"org", business->id});
        page.params().append({"to", path});
        return std::string(page.buffer());
    }
    // A path without a leading slash gives the server's own address. Below, "/a%20b" is valid
    // escaping and stays as it is, while "/50%" is not, so it is taken as plain text and its
    // percent sign is escaped.
    if (!path.starts_with("/"))
        return environment.server;
    // A caller that puts an id into one segment escapes it; those escapes are kept as they are.
    if (const auto encoded = boost::urls::make_pct_string_view(path))
        page.set_encoded_path(*encoded);
    else
        page.set_path(path);
    return std::string(page.buffer());
}

// The key of the model maps. It agrees with modelOrg(): "me" goes with no business, so a model
// never sits under a business's key without that business's id.
std::string SessionModel::modelKey() const {
    const auto business = currentBusiness();
    return business ? business->id : std::string("me");
}

std::optional<std::string> SessionModel::modelOrg() const {
    const auto business = currentBusiness();
    return business ? std::optional<std::string>(business->id) : std::nullopt;
}

// Taken from Home's day as it is when a model is first made, with a fixed currency until Home has
// a day.
std::string SessionModel::currencyForModels() const {
    const auto& today = home->today.peek();
    return today ? today->currency : std::string("CAD");
}

std::string SessionModel::timeZoneForModels() const {
    const auto& today = home->today.peek();
    // A zone this machine does not know is replaced by the machine's own, so that a model is not
    // given a name it cannot work with.
    if (today && isKnownTimeZone(today->timeZone))
        return today->timeZone;
    return systemTimeZoneId();
}

std::shared_ptr<AskModel> SessionModel::askModel() {
    return lookup(askModels_, modelKey(), [&] {
        // A business's Ask model talks live through its own voice model; the personal space has none.
        std::shared_ptr<LiveVoiceModel> voice;
        // Without a connector the Ask model is made with no voice, and liveVoiceModel() then finds
        // nothing for the key.
        if (const auto org = modelOrg(); org && voiceConnector) {
            voice = LiveVoiceModel::make(client, org, voiceConnector, voiceAudio);
            // Kept under the same key as the Ask model. Both maps are cleared together, so the two
            // stay a pair.
            voiceModels_[modelKey()] = voice;
        }
        return std::make_shared<AskModel>(client, modelOrg(), confirm, dictation, voice,
                                          AskModel::Seams{.files = runners_.files});
    });
}

std::shared_ptr<LiveVoiceModel> SessionModel::liveVoiceModel() {
    (void)askModel(); // made with its Ask model
    const auto found = voiceModels_.find(modelKey());
    return found == voiceModels_.end() ? nullptr : found->second;
}

// Each call wraps the same voice model in new screens; the state of the talk stays in the model.
std::shared_ptr<AskVoice> SessionModel::askVoice() {
    auto voice = liveVoiceModel();
    return voice ? std::make_shared<LiveVoiceScreens>(std::move(voice)) : nullptr;
}

std::shared_ptr<ApprovalsModel> SessionModel::approvalsModel() {
    return lookup(approvalModels_, modelKey(), [&] {
        auto model = std::make_shared<ApprovalsModel>(client, modelOrg(), confirm);
        // Every demo business waits on the demo proposal, so that Home asks the service nothing.
        if (demo_.peek()) {
            const auto& proposal = Launch::demoProposal(demo::storyOf(modelOrg()));
            model->showDemo(proposal ? std::vector<Proposal>{*proposal} : std::vector<Proposal>{});
        }
        return model;
    });
}

std::shared_ptr<InboxModel> SessionModel::inboxModel() {
    return lookup(inboxModels_, modelKey(), [&] {
        auto model = std::make_shared<InboxModel>(client, modelOrg());
        if (demo_.peek())
            showInboxDemo(*model, demoDatedAt_);
        return model;
    });
}

void SessionModel::showInboxNeedingReply() {
    // The filter is set before the section opens, so the inbox appears already narrowed.
    inboxModel()->shown = InboxShown::reply;
    showSection(AppSection::inbox);
}

std::shared_ptr<SalesModel> SessionModel::salesModel() {
    return lookup(salesModels_, modelKey(), [&] {
        // The ledger is the same object that Customers and Home read, so the demo's payments agree
        // across them.
        auto model = std::make_shared<SalesModel>(client, modelOrg(), timeZoneForModels(),
                                                  currencyForModels(), confirm, demoLedger_);
        if (demo_.peek())
            model->showDemo();
        return model;
    });
}

void SessionModel::showSalesTab(std::string_view tab) {
    // An unknown name still opens Sales, on the tab it was on.
    if (const auto chosen = SalesModel::tabFrom(tab))
        salesModel()->tab = *chosen;
    showSection(AppSection::sales);
}

std::shared_ptr<BookingsModel> SessionModel::bookingsModel() {
    return lookup(bookingModels_, modelKey(), [&] {
        auto model = std::make_shared<BookingsModel>(client, modelOrg());
        if (demo_.peek())
            model->showDemo();
        return model;
    });
}

std::shared_ptr<CustomersModel> SessionModel::customersModel() {
    return lookup(customerModels_, modelKey(), [&] {
        auto model = std::make_shared<CustomersModel>(client, modelOrg(), currencyForModels(), demoLedger_);
        if (demo_.peek())
            model->showDemo();
        return model;
    });
}

std::shared_ptr<ProductsModel> SessionModel::productsModel() {
    return lookup(productModels_, modelKey(), [&] {
        auto model = std::make_shared<ProductsModel>(client, modelOrg(), currencyForModels());
        // The picture parts are given before the demo fills the model, so they are in place when
        // its products appear.
        model->images = images;
        model->photoQueue = runners_.photos;
        model->photoTransport = photoTransport;
        if (demo_.peek())
            model->showDemo();
        return model;
    });
}

std::shared_ptr<WebsiteModel> SessionModel::websiteModel() {
    return lookup(websiteModels_, modelKey(), [&] {
        auto model = std::make_shared<WebsiteModel>(client, modelOrg());
        if (demo_.peek())
            model->showDemo(demoLedger_->made());
        return model;
    });
}

std::shared_ptr<MarketingModel> SessionModel::marketingModel() {
    return lookup(marketingModels_, modelKey(), [&] {
        auto model = std::make_shared<MarketingModel>(client, modelOrg());
        if (demo_.peek())
            model->showDemo();
        return model;
    });
}

std::shared_ptr<MeModel> SessionModel::meModel() {
    // One for the whole session and not one per business, since what it shows belongs to the
    // person.
    if (!me_) {
        me_ = std::make_shared<MeModel>(client, personal);
        // Dated as Home's day is, whenever Me is first opened.
        if (demo_.peek())
            me_->showDemo(demoDatedAt_);
    }
    return me_;
}

std::shared_ptr<SettingsModel> SessionModel::settingsModel() {
    if (!settings_)
        settings_ = std::make_shared<SettingsModel>(weak_from_this(), loginItems);
    return settings_;
}

std::shared_ptr<NotificationSettingsModel> SessionModel::notificationSettingsModel() {
    return lookup(notificationSettingsModels_, modelKey(),
                  [&] { return std::make_shared<NotificationSettingsModel>(client, modelOrg()); });
}

std::shared_ptr<BusinessDetailsModel> SessionModel::businessDetailsModel() {
    return lookup(businessDetailsModels_, modelKey(),
                  [&] { return std::make_shared<BusinessDetailsModel>(client, modelOrg()); });
}

std::shared_ptr<TeamModel> SessionModel::teamModel() {
    return lookup(teamModels_, modelKey(), [&] { return std::make_shared<TeamModel>(client, modelOrg()); });
}

std::shared_ptr<PrivacyDataModel> SessionModel::privacyDataModel() {
    return lookup(privacyDataModels_, modelKey(),
                  [&] { return std::make_shared<PrivacyDataModel>(client, modelOrg()); });
}

std::shared_ptr<MemoryModel> SessionModel::memoryModel(bool personal) {
    // The parameter hides the member store of the same name. The personal memory is one model
    // whatever the space, so it is kept outside the map.
    if (personal) {
        if (!personalMemory_)
            personalMemory_ = std::make_shared<MemoryModel>(client, std::nullopt, true);
        return personalMemory_;
    }
    return lookup(memoryModels_, modelKey(),
                  [&] { return std::make_shared<MemoryModel>(client, modelOrg(), false); });
}

// None without a current business, so callers have to check the result.
std::shared_ptr<TillModel> SessionModel::tillModel() {
    const auto business = currentBusiness();
    if (!business)
        return nullptr;
    // Made with the first till unless one was given from outside, then shared by the tills of all
    // businesses.
    if (!cards)
        cards = std::make_shared<CardPayments>(ReaderStore(defaults), nullptr, false);
    return lookup(tillModels_, business->id, [&] {
        return std::make_shared<TillModel>(client, business->id, nullptr, cards, connectivity);
    });
}

// Turns the session into a demo. It has to come before the feature models are asked for: their
// makers look at `demo_` once, so a model made earlier would stay without demo data.
void SessionModel::setForDemo(std::vector<Business> list, std::optional<TodayOverviewResponse> today) {
    demo_ = true;
    businesses = list;
    if (space.peek().isMe() && !list.empty())
        space = Space::business(list.front().id);
    setClientOrg();
    demoToday_ = today;
    // One instant is read once and dates the ledger, Home, the inbox and Me, so their times fit
    // together whenever each is opened.
    demoDatedAt_ = rt::clock().wall();
    // Started before Home is filled, as Home's figures are read from it.
    demoLedger_->start(demoDatedAt_);
    // The session holds the ledger and the ledger holds this callback, so the callback holds the
    // session only weakly.
    std::weak_ptr<SessionModel> weak = weak_from_this();
    demoLedger_->changed = [weak] {
        if (auto session = weak.lock())
            session->showDemoFigures();
    };
    if (today && space.peek().businessId)
        showDemoHome(*home, *space.peek().businessId, *today, *demoLedger_, demoDatedAt_);
    sections = demoBusinessSections();
    awaitDemoDay();
}

// Brings changed ledger figures to what is already on screen. Each day is copied, changed and set
// back as a whole, so a watcher sees one change and no half-filled day.
void SessionModel::showDemoFigures() {
    // The kept day is the first business's, whatever Home shows, so it takes that story's figures;
    // Home's day below takes those of the business it shows.
    if (auto today = demoToday_.peek()) {
        takeFigures(*today, demo::Story::bikeShop, *demoLedger_);
        demoToday_ = std::move(today);
    }
    if (const auto& org = home->orgId.peek())
        if (auto shown = home->today.peek()) {
            takeFigures(*shown, demo::storyOf(*org), *demoLedger_);
            home->today = std::move(shown);
        }
    for (const auto& [key, sales] : salesModels_)
        sales->showDemoFigures();
    for (const auto& [key, customers] : customerModels_)
        customers->showDemo();
}

SessionModel::~SessionModel() {
    // Its sleep wakes and the task ends on its queue, freeing its frame, rather than sleeping to the turn.
    demoDayTurns_.cancel();
}

void SessionModel::awaitDemoDay() {
    // Replaces an earlier task, so setting up a demo twice does not leave two of them turning the
    // day. The task gets a weak pointer, or it would keep its own session alive.
    demoDayTurns_.replace(turningDemoDays(weak_from_this()));
}

rt::Task<void> SessionModel::turningDemoDays(std::weak_ptr<SessionModel> weak) {
    while (!rt::cancelled()) {
        rt::Duration wait{};
        // The strong pointer ends with this statement, before the sleep. Held through the sleep,
        // it would keep the session from being destroyed until the day turned.
        if (auto session = weak.lock())
            wait = session->untilDemoDayTurns();
        else
            co_return;
        // A sleep cut short by cancellation ends the task without turning the day.
        if (!co_await rt::sleepFor(wait))
            co_return;
        auto session = weak.lock();
        if (!session || rt::cancelled())
            co_return;
        session->turnDemoDay();
    }
}

// With the turn 10 seconds away this gives 11 seconds; with the turn already past it gives 1
// second, not a negative wait.
rt::Duration SessionModel::untilDemoDayTurns() const {
    const auto& today = demoToday_.peek();
    const TimeZone zone(today ? today->timeZone : systemTimeZoneId());
    const WallTime now = rt::clock().wall();
    const WallTime next = TodayRules::shownDayTurns(now, zone);
    // A second past the turn, so that a timer a little early against the wall clock finds the new day.
    return std::max<rt::Duration>(next - now, rt::Duration::zero()) + std::chrono::seconds(1);
}

void SessionModel::turnDemoDay() {
    const WallTime now = rt::clock().wall();
    const auto& today = demoToday_.peek();
    // Copied out, because `today` refers to the kept day that is replaced a few steps below.
    const std::string zoneId = today ? today->timeZone : systemTimeZoneId();
    // Moved first: the overview made below takes its payments from the ledger.
    demoLedger_->moveTo(now);
    // The old date is kept, since the Bookings loop has to tell which day each model was on before
    // the turn.
    const WallTime datedWas = demoDatedAt_;
    demoDatedAt_ = now;
    demoToday_ =
        Launch::demoToday(now, zoneId, demo::Story::bikeShop, demoLedger_->paid(demo::Story::bikeShop));
    // Every model filled in demo is filled again as it was made, in the order a start makes them, so that
    // each screen's dates read as a fresh start's now do; each keeps what the person did in it and takes its
    // open item again from its new list.
    fillHomeFromDemo();
    if (me_)
        me_->showDemo(now, true);
    for (const auto& [key, bookings] : bookingModels_) {
        // A Bookings with a visit open on Home's day follows the visit to Home's new day, so that it stays
        // open and in view; else one on the clock's day stays on it.
        const TimeZone& zone = bookings->timeZone.peek();
        const Calendar& calendar = zone.calendar();
        const WallTime homeWas = TodayRules::shownDay(datedWas, zone).range.lowerBound;
        const WallTime homeIs = TodayRules::shownDay(now, zone).range.lowerBound;
        // With a visit open on the 3rd and Home going from the 3rd to the 4th, the anchor becomes
        // the 4th. With nothing open it moves only if it was on the clock's old day and that day
        // has changed. An anchor on the 10th matches neither test and stays.
        if (bookings->selectedId.peek() && calendar.isSameDay(bookings->anchor.peek(), homeWas) &&
            !calendar.isSameDay(homeWas, homeIs))
            bookings->anchor = homeIs;
        else if (calendar.isSameDay(bookings->anchor.peek(), datedWas) && !calendar.isSameDay(now, datedWas))
            bookings->anchor = now;
        // After the anchor has moved, so that the new list is made for the day in view.
        bookings->showDemo();
    }
    for (const auto& [key, sales] : salesModels_)
        sales->showDemo();
    for (const auto& [key, customers] : customerModels_)
        customers->showDemo();
    for (const auto& [key, marketing] : marketingModels_)
        marketing->showDemo();
    for (const auto& [key, website] : websiteModels_)
        website->showDemo(demoLedger_->made());
    // By now `demoDatedAt_` holds the same instant, so an inbox first opened later in the day gets
    // the same times as these.
    for (const auto& [key, inbox] : inboxModels_)
        showInboxDemo(*inbox, now);
}

} // namespace tandro
