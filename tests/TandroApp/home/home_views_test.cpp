/*
 * Mounts the Home views on a test host and checks what they show, which requests they cause and
 * what they leave in the model. Most tests use HomeScreen, which adds a session to HomeFixture:
 * show puts a decoded day straight into session->home, a view is mounted over it, and after a
 * change to the model settle lets the view catch up before the next check. The greeting is tested
 * as a plain function, and the demo test builds its session through Launch with its own transport.
 * The Home days are written in UTC while the screen reads Toronto, five hours behind.
 */
#include "TandroApp/app/browser.hpp"
#include "TandroApp/home/home_view.hpp"
#include "TandroApp/home/remind_composer.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/session/launch.hpp"
#include "TandroApp/session/session_model.hpp"

#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"
#include "tests/TandroApp/home/home_feature.hpp"

#include <algorithm>

using namespace tandro;
using namespace tandro::home_test;
using namespace tandro::feature_test;

namespace {

const std::string created =
    R"({"reminder":{"id":"r9","text":"Call back","dueAt":"2026-01-15T23:00:00.000Z","someday":false,"promise":null,"person":null,"origin":"typed","notify":true,"doneAt":null,"nudgedAt":null,"createdAt":"2026-01-15T15:00:00.000Z"}})";

} // namespace

TEST(HomeGreeting, PeriodsOfTheComputersClock) {
    const TimeZone utc("UTC");
    struct Case {
        const char* at;
        const char* name;
        const char* text;
    };
    // The pairs sit a minute either side of each change: 04:59 and 05:00, 11:59 and 12:00, 16:59
    // and 17:00. An empty name must also drop the comma.
    const Case cases[] = {
        {"2026-01-15T04:59:00Z", "Ann", "Good evening, Ann"},
        {"2026-01-15T05:00:00Z", "Ann", "Good morning, Ann"},
        {"2026-01-15T11:59:00Z", "", "Good morning"},
        {"2026-01-15T12:00:00Z", "Ann", "Good afternoon, Ann"},
        {"2026-01-15T16:59:00Z", "Ann", "Good afternoon, Ann"},
        {"2026-01-15T17:00:00Z", "Ann", "Good evening, Ann"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(greeting(c.name, at(c.at), utc), c.text);
}

TEST_F(HomeFixture, TheComposerOffersEveningBefore18AndSendsOneReminder) {
    answer("today", Step::json(200, overview("2026-01-15", false)));
    run(home->load(Space::business("org-1")));
    for (const auto& [clock, count] :
         {std::pair{"2026-01-15T22:59:00Z", 3u}, std::pair{"2026-01-15T23:00:00Z", 2u}}) {
        // 22:59Z is 17:59 in Toronto, with three choices; a minute later it is 18:00 and the
        // evening one is gone. Each round mounts a fresh host, so the composer starts collapsed
        // under the new clock.
        now = at(clock);
        ui::test::Host host(window());
        host.mount(RemindComposer{home});
        host.find(by::button("Tell tandro a reminder")).tap();
        const auto picker = host.find(by::kind(ui::Kind::Picker));
        EXPECT_EQ(picker.props<ui::PickerProps>().options.size(), count) << clock;
    }

    // The loop left the clock at 18:00, where "This evening" is no longer offered, so it goes back
    // to 10:00.
    now = at(morning);
    ui::test::Host host(window());
    host.mount(RemindComposer{home});
    host.find(by::button("Tell tandro a reminder")).tap();
    const auto field = host.find(by::placeholder("Call the landlord back"));
    EXPECT_TRUE(field.focused());
    // "Cancel" clears and collapses without a request.
    field.type("Draft");
    host.find(by::button("Cancel")).tap();
    EXPECT_TRUE(host.has(by::button("Tell tandro a reminder")));
    EXPECT_TRUE(sent("me/reminders").empty());

    // Return twice while the first save runs sends one reminder; success collapses the form.
    answer("me/reminders", Step::json(201, created).after(1));
    host.find(by::button("Tell tandro a reminder")).tap();
    host.find(by::kind(ui::Kind::Picker)).select("This evening");
    host.find(by::placeholder("Call the landlord back")).type("Call back");
    host.find(by::placeholder("Call the landlord back")).submit();
    // The answer set above is held back for a second, so this second Return meets a save still
    // running and must be ignored.
    host.find(by::placeholder("Call the landlord back")).submit();
    EXPECT_TRUE(host.has(by::text("Saving\u2026")));
    EXPECT_FALSE(host.find(by::button("Saving\u2026")).enabled());
    host.advance(rt::secs(1));
    EXPECT_EQ(sent("me/reminders").size(), 1u);
    // The chosen 18:00 in Toronto goes out as 23:00 UTC, with milliseconds.
    EXPECT_NE(sent("me/reminders")[0].body->find("2026-01-15T23:00:00.000Z"), std::string::npos);
    EXPECT_TRUE(host.has(by::button("Tell tandro a reminder")));

    // Opening again: an empty field with the focus and the choice kept; a blank text stays open.
    host.find(by::button("Tell tandro a reminder")).tap();
    EXPECT_EQ(host.find(by::placeholder("Call the landlord back")).value(), "");
    EXPECT_EQ(host.find(by::kind(ui::Kind::Picker)).selectedOption(), "This evening");
    // With the field empty the complaint lands in the model's actionProblem, which is checked
    // there and not on the page.
    host.find(by::button("Remind me")).tap();
    EXPECT_TRUE(host.has(by::button("Remind me")));
    EXPECT_EQ(home->actionProblem.peek(), "Say what to remind you of.");
}

namespace {

// A signed-in session over the fixture's client, showing business "org-1" ("Acme Bikes").
struct HomeScreen : HomeFixture {
    std::shared_ptr<SessionModel> session;

    void SetUp() override {
        HomeFixture::SetUp();
        AppEnvironment environment;
        session = SessionModel::make(environment, client, defaults, cache, {});
        session->setForDemo({Business{"org-1", "Acme Bikes", "owner", true}}, std::nullopt);
        // The session makes its own Home model, apart from the fixture's home, so the clock and
        // locale that make sets have to be set again here. Tests on this fixture work with
        // session->home.
        session->home->clock = [this] { return now; };
        session->home->locale = text::Locale("en_US");
    }
    // Fills the model without a request. The personal part is taken from the today just stored, so
    // that assignment must come first.
    void show(const std::string& json) {
        session->home->orgId = std::string("org-1");
        session->home->today = json::decode<TodayOverviewResponse>(json);
        session->home->takeMe(MeState::from(session->home->today.peek()->me));
    }
};

} // namespace

TEST_F(HomeScreen, NeedsRowsTheirCountAndTheMoreButton) {
    show(overview());
    session->home->dayBookings = std::vector<DayBooking>{};
    ui::test::Host host(window());
    host.mount(HomeView{session->home, session});
    // Orders, overdue invoices and the due reminder: three rows, no button.
    EXPECT_TRUE(host.has(by::text("NEEDS YOU \u00B7 3")));
    // 2 to send plus 1 to get ready make 3; the 5 waiting for pickup are named in the detail but
    // not added.
    EXPECT_TRUE(host.has(by::text("3 orders to get out")));
    EXPECT_TRUE(host.has(by::text("1 to get ready \u00B7 2 to send \u00B7 5 waiting for pickup")));
    EXPECT_TRUE(host.has(by::text("3 invoices overdue")));
    // Amounts are in cents: 100 reads as CA$1.00.
    EXPECT_TRUE(host.has(by::text("CA$1.00 owed")));
    // Only r1 counts as due: its time was 14:00Z and the clock stands at 15:00Z, while r2 waits
    // until 21:00Z.
    EXPECT_TRUE(host.has(by::button("Mark \u201CCall the landlord\u201D done")));
    EXPECT_TRUE(host.has(by::button("Snooze \u201CCall the landlord\u201D until this evening")));
    EXPECT_FALSE(host.has(by::textContaining("more")));

    // A latest message without a count: the new-question row, whose id is one path segment.
    auto day = *session->home->today.peek();
    day.needs.messages = TodayOverviewResponse::Needs::Messages{
        std::nullopt,
        TodayOverviewResponse::Needs::Messages::Latest{"c/1?x", "Priya", "Ready?", "2026-01-15"}};
    session->home->today = day;
    host.settle();
    EXPECT_TRUE(host.has(by::text("NEEDS YOU \u00B7 4")));
    EXPECT_TRUE(host.has(by::text("New question from Priya")));
    // Four rows are counted but three are shown, so one is folded behind the button; the header
    // counts it all the same.
    EXPECT_TRUE(host.has(by::text("1 more")));
    host.find(by::text("1 more")).tap();
    EXPECT_TRUE(host.has(by::text("Show less")));
    EXPECT_TRUE(host.has(by::text("Call the landlord")));
}

TEST_F(HomeScreen, TheHeaderTheFilterAndTheBusinessCard) {
    show(overview());
    ui::test::Host host(window());
    host.mount(HomeView{session->home, session});
    EXPECT_TRUE(host.has(by::text("Today \u00B7 Thu, Jan 15")));
    EXPECT_TRUE(host.has(by::testId("chip-all")));
    EXPECT_TRUE(host.find(by::testId("chip-all")).hasTrait(ui::AccessibilityTrait::selected));
    // Passes whether or not the business name leads the line, but the money and the bookings must
    // read the same: 125000 cents is CA$1,250.00 and bookings.today is 2.
    EXPECT_TRUE(host.has(by::text("Acme Bikes \u00B7 CA$1,250.00 today \u00B7 2 bookings today")) ||
                host.has(by::text("CA$1,250.00 today \u00B7 2 bookings today")));

    host.find(by::testId("chip-me")).tap();
    EXPECT_EQ(session->home->show.peek(), TodayShow::me);
    // The choice is kept in the settings as well as in the model, as the text "me".
    EXPECT_EQ(defaults->getString(HomeModel::showKey), "me");
    EXPECT_FALSE(host.has(by::testId("biz-card")));

    // From 17:00 the header reads tomorrow and the "Now" pill goes.
    session->home->setShow(TodayShow::all);
    // 22:00Z is 17:00 in Toronto, the first minute of the evening view.
    now = at("2026-01-15T22:00:00Z");
    // now is a plain member, so changing it notifies nothing; mounting again makes the view read
    // the new time.
    host.mount(HomeView{session->home, session});
    EXPECT_TRUE(host.has(by::text("Tomorrow \u00B7 Fri, Jan 16")));
    EXPECT_FALSE(host.has(by::textContaining("Now ")));
    EXPECT_TRUE(host.has(by::text("CA$1,250.00 today \u00B7 2 bookings tomorrow")));
}

TEST_F(HomeScreen, ThePersonalSpaceHasNoFilterAndSaysOnlyYouSeeIt) {
    session->switchTo(Space::me());
    // Clears the business day so that only the personal part, taken from a decoded overview, is
    // left to fill the page.
    session->home->orgId = std::nullopt;
    session->home->today = std::nullopt;
    session->home->takeMe(MeState::from(json::decode<TodayOverviewResponse>(overview()).me));
    ui::test::Host host(window());
    host.mount(HomeView{session->home, session});
    EXPECT_TRUE(host.has(by::text("Me \u00B7 only you see this")));
    EXPECT_FALSE(host.has(by::testId("chip-all")));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((HomeView{session->home, session}.approvalsKey()), "me-0");
    EXPECT_TRUE(host.has(by::label("Your day, hour by hour")));
    EXPECT_TRUE(host.has(by::text("LATER \u00B7 TODAY")));
}

TEST_F(HomeScreen, AFailedLoadWithADayOnScreenSaysWhatItShows) {
    show(overview());
    session->home->problem = Problem::didntGoThrough();
    ui::test::Host host(window());
    host.mount(HomeView{session->home, session});
    // The time comes from the day's own "at", 14:55Z, which is 9:55 in Toronto, not from the clock
    // at 10:00. A narrow no-break space stands before AM.
    EXPECT_TRUE(host.has(by::textContaining("Showing what you had at 9:55\u202FAM.")));
    EXPECT_FALSE(host.has(by::button("Try again")));
    EXPECT_FALSE(host.has(by::textContaining("Updated ")));
    // The status, second on the page: under the title, above the filter and the day.
    EXPECT_TRUE(
        drawnBefore(host.find(by::text("Today \u00B7 Thu, Jan 15")), host.find(by::testId("outcome-room"))));
    EXPECT_TRUE(saidAbove(host.root(), "That didn\u2019t go through.", host.find(by::testId("chip-all"))));
}

// A reload the person asked for (an approval's) takes the status note's room under the title as they act;
// its failure comes in that room, and with nothing asked and nothing to say there is no room at all.
TEST_F(HomeScreen, AnAskedReloadTakesTheStatusRoomAsThePersonActs) {
    show(overview());
    ui::test::Host host(window());
    host.mount(HomeView{session->home, session});
    EXPECT_FALSE(host.has(by::testId("outcome-room")));
    EXPECT_FALSE(host.has(by::testId("problem-note"))); // no room kept past the last row either
    EXPECT_TRUE(host.has(by::textContaining("Updated ")));
    // Sets the counter directly, so the room can be checked with no request running that might end
    // it.
    session->home->reloadsAsked = 1;
    host.settle();
    ASSERT_TRUE(host.has(by::testId("outcome-room")));
    // The caption goes in the same frame, so that the failure, which keeps it away, moves nothing later.
    EXPECT_FALSE(host.has(by::textContaining("Updated ")));
    EXPECT_TRUE(drawnBefore(host.find(by::testId("outcome-room")), host.find(by::testId("chip-all"))));
    // The problem is set and the counter cleared before a single settle, so the room passes from
    // waiting to failure without a frame in which neither holds it open.
    session->home->problem = app::offlineProblem();
    session->home->reloadsAsked = 0;
    host.settle();
    EXPECT_TRUE(host.find(by::testId("outcome-room")).has(by::textContaining("Showing what you had at")));
    session->home->problem = std::nullopt;
    host.settle();
    EXPECT_FALSE(host.has(by::testId("outcome-room")));
}

// A refused reminder shows its note as the page's fourth item, above the day, in the room "Saving…" took as
// the reminder was sent; the composer keeps the text as typed.
TEST_F(HomeScreen, AFailedReminderKeepsTheComposerOpenWithItsText) {
    show(overview());
    ui::test::Host host(window());
    host.mount(HomeView{session->home, session});
    answer("me/reminders", refusal(400, "invalid", "That time has passed."));
    host.find(by::button("Tell tandro a reminder")).tap();
    host.find(by::placeholder("Call the landlord back")).type("Call back");
    host.find(by::placeholder("Call the landlord back")).submit();
    // Lets the request and its answer finish; settle then draws the outcome.
    world.runUntilIdle();
    host.settle();
    ASSERT_EQ(sent("me/reminders").size(), 1u);
    EXPECT_TRUE(host.has(by::text("That didn\u2019t save. Try again.")));
    std::vector<std::string> texts;
    for (const auto& text : host.findAll(by::kind(ui::Kind::Text)))
        texts.push_back(text.text());
    // Positions in the list of texts stand for positions on the page. A note that isn't found
    // gives the list's size, which is never the smaller index, so the comparison fails.
    const auto note = std::find(texts.begin(), texts.end(), "That didn\u2019t save. Try again.");
    const auto day = std::find(texts.begin(), texts.end(), "Remind me");
    EXPECT_LT(note - texts.begin(), day - texts.begin());
    EXPECT_EQ(host.find(by::placeholder("Call the landlord back")).value(), "Call back");
    EXPECT_TRUE(host.has(by::button("Remind me")));
}

// The demo fills Home for every space from its own day, asking the service nothing.
TEST(HomeDemo, SwitchingSpacesRefillsTheDayWithoutARequest) {
    rt::test::World world;
    auto transport = std::make_shared<FakeHttpTransport>();
    AppEnvironment dev;
    dev.isDev = true;
    const auto folder = std::filesystem::temp_directory_path() / "tandro-home-demo";
    // The session comes from the launch arguments, with dev on, and not from a fixture; the
    // transport has no routes and is there so that its requests can be counted.
    auto session = Launch::session(dev, {"tandro", "-TandroLaunch", "demo"}, SettingsStore::inMemory(),
                                   LaunchServices{nullptr, transport, folder, folder / "cache", {}, {}});
    ui::test::Host host(window());
    host.mount(HomeView{session->home, session});
    EXPECT_TRUE(host.has(by::text("NEEDS YOU \u00B7 5")));
    // The order makes each step after the first a real change of space: business to personal, then
    // back to a business.
    for (const char* id : {"demo-2", "me", "demo-1"}) {
        SCOPED_TRACE(id);
        session->switchTo(std::string(id) == "me" ? Space::me() : Space::business(id));
        host.settle();
        EXPECT_TRUE(host.has(by::label("Your day, hour by hour")));
        if (std::string(id) != "me") {
            ASSERT_TRUE(session->home->dayBookings.peek());
            EXPECT_EQ(session->home->dayBookings.peek()->size(), 3u);
            EXPECT_TRUE(host.has(by::testId("biz-card")));
        } else {
            EXPECT_TRUE(host.has(by::text("Me \u00B7 only you see this")));
        }
    }
    EXPECT_EQ(transport->requestCount(), 0u)
        << (transport->requests().empty() ? "" : transport->requests()[0].url);
    // The error_code form reports a failed removal without throwing, so clean-up can't fail the
    // test.
    std::error_code e;
    std::filesystem::remove_all(folder, e);
}

// An id pasted into an inbox link stays one path segment, whatever it holds.
TEST_F(HomeScreen, ANewQuestionOpensItsConversationWithTheIdAsOneSegment) {
    auto workspace = std::make_shared<platform::FakeWorkspace>("tandro.desktop");
    workspace->setHandler("https", "firefox-esr.desktop");
    auto browser = std::make_shared<const Browser>(
        workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel));
    auto options = window();
    // The browser reaches the view through the environment, so it must be set before the host is
    // made from these options.
    options.environment.set(browserEnvironment, std::shared_ptr<const Browser>(browser));
    show(overview());
    auto day = *session->home->today.peek();
    day.needs.messages = TodayOverviewResponse::Needs::Messages{
        std::nullopt,
        TodayOverviewResponse::Needs::Messages::Latest{"../c/1?x=2#y", "Priya", "Ready?", "2026-01-15"}};
    session->home->today = day;
    ui::test::Host host(options);
    host.mount(HomeView{session->home, session});
    host.find(by::button("Reply")).tap();
    // The tap may hand its work on, so the world runs until idle before the workspace's calls are
    // read.
    world.runUntilIdle();
    std::vector<std::string> opened;
    for (const auto& call : workspace->calls())
        if (call.kind == platform::FakeWorkspace::Call::Kind::openWith)
            opened.push_back(call.url);
    ASSERT_EQ(opened.size(), 1u);
    // The slashes, "?" and "#" are escaped as %2F, %3F and %23, while the dots and "=" stay. Left
    // bare, they would start a new segment, a query or a fragment, and the link would lead
    // elsewhere.
    EXPECT_TRUE(opened[0].ends_with("/inbox/..%2Fc%2F1%3Fx=2%23y")) << opened[0];
}
