/*
 * Checks the desktop permission list at three levels: the pure functions that turn a map of
 * statuses into rows, the model that reads, asks and remembers, and the views that show its rows.
 * Statuses travel from a probe through the model's refresh into its status map, and from there
 * into rows for either the first-run list or Settings. A press travels the other way, from a row's
 * action to a request on the probe or a page handed to the settings opener. Fakes stand in for
 * probe and opener, and some hold their answers back so that a test can look at the state in
 * between. The views follow the model, so their tests settle the host after an answer before they
 * look again.
 */
#include "TandroDesktopApp/permissions/permissions_model.hpp"
#include "TandroDesktopApp/permissions/permissions_view.hpp"
#include "base/async/one_shot.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "platform/permissions/fake_permission_probing.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "ui/test/host.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace tandro {
namespace {

namespace by = ui::test::by;
using enum PermissionStatus;
using P = DesktopPermission;
using Action = PermissionRow::Action;
using PermissionChecklist::rows;
using PermissionChecklist::Statuses;

// What the screen recording row says outside an X11 session.
const std::string x11Only = "Only an X11 session lets tandro see a window. Sign in to one to use this.";

// Joins id and label, as in "microphone:Turn on", so that one comparison pins both the order of
// the rows and their words.
std::vector<std::string> labels(const std::vector<PermissionRow>& list) {
    std::vector<std::string> out;
    for (const auto& r : list)
        out.push_back(r.id() + ":" + r.label);
    return out;
}

// A kind missing from the map counts as notAsked, except localNetwork, which comes out as
// notNeeded.
TEST(PermissionChecklist, AnEmptyMapInTheChecklistAndInSettings) {
    const auto checklist = rows({}, false);
    // The order matters beyond this test: the model tests below take now[1] to be the microphone.
    EXPECT_EQ(labels(checklist.now),
              (std::vector<std::string>{"notifications:Turn on", "microphone:Turn on", "contacts:Turn on",
                                        "localNetwork:Not needed"}));
    EXPECT_EQ(checklist.now[0], (PermissionRow{P::notifications, notAsked, Action::ask, "Turn on"}));
    EXPECT_EQ(checklist.now[3], (PermissionRow{P::localNetwork, notNeeded, Action::none, "Not needed"}));
    // Asserted, not just expected, because front() and back() below are undefined on an empty
    // list. Four rows now and five later make the nine kinds.
    ASSERT_EQ(checklist.later.size(), 5u);
    // Screen recording is among these five and still gets the plain label: with no entry in the
    // map it does not say "Off". Only a stored notAsked does that, as the cases in the next test
    // show.
    for (const auto& row : checklist.later)
        EXPECT_EQ(row, (PermissionRow{row.permission, notAsked, Action::none, "Set up when you need it"}));
    EXPECT_EQ(checklist.later.front().permission, P::calendars);
    EXPECT_EQ(checklist.later.back().permission, P::automation);
    for (const auto& row : rows({}, true).later)
        EXPECT_EQ(row,
                  (PermissionRow{row.permission, notAsked, Action::openSettings, "Open System Settings"}));
}

// Each case gives rows() a map with a single entry and looks at that one kind's row, so the other
// eight kinds have no part in the result.
TEST(PermissionChecklist, ActionsByStatus) {
    struct Case {
        P permission;
        PermissionStatus status;
        bool inSettings;
        Action action;
        const char* label;
        // Last field of the expected row. It defaults to false so that only the cases whose row
        // carries an explanation have to name it.
        bool explained = false;
    };
    // The same status can lead to different actions. An unknown contacts row asks at once, while
    // an unknown automation row waits in the first-run list and opens settings in Settings. A
    // denied row opens settings in both, even for a later kind such as accessibility.
    const Case cases[] = {
        {P::microphone, denied, false, Action::openSettings, "Open System Settings"},
        {P::microphone, denied, true, Action::openSettings, "Open System Settings"},
        {P::microphone, allowed, false, Action::none, "On"},
        {P::automation, unknown, true, Action::openSettings, "Open System Settings"},
        {P::automation, unknown, false, Action::none, "Set up when you need it"},
        {P::contacts, unknown, false, Action::ask, "Turn on"},
        {P::calendars, notNeeded, true, Action::none, "Not needed"},
        {P::localNetwork, allowed, false, Action::none, "On"},
        {P::accessibility, denied, false, Action::openSettings, "Open System Settings"},
        // Off only outside an X11 session, which no setting changes.
        {P::screenRecording, notAsked, false, Action::none, "Off", true},
        {P::screenRecording, notAsked, true, Action::none, "Off", true},
        {P::screenRecording, allowed, true, Action::none, "On"},
    };
    for (const auto& c : cases) {
        const auto all = rows({{c.permission, c.status}}, c.inSettings);
        std::vector<PermissionRow> rowsOf = all.now;
        rowsOf.insert(rowsOf.end(), all.later.begin(), all.later.end());
        // The enum's value is used as an index into the now rows followed by the later rows. This
        // holds only while the enum is declared in the order the rows are listed; a kind moved in
        // one and not the other makes the comparison fail on the wrong row.
        const auto& row = rowsOf[static_cast<std::size_t>(c.permission)];
        EXPECT_EQ(row, (PermissionRow{c.permission, c.status, c.action, c.label, c.explained})) << row.id();
    }
}

// Only notifications, microphone and contacts count towards the three. A denied one lowers the
// count just as a missing one does.
TEST(PermissionChecklist, Summary) {
    EXPECT_EQ(PermissionChecklist::summary({}), "0 of 3 on");
    EXPECT_EQ(PermissionChecklist::summary({{P::notifications, allowed}}), "1 of 3 on");
    EXPECT_EQ(PermissionChecklist::summary(
                  {{P::notifications, allowed}, {P::microphone, allowed}, {P::contacts, denied}}),
              "2 of 3 on");
    // With all three allowed, a sentence replaces "3 of 3 on". The unknown automation and the
    // denied local network do not hold it back, since neither is counted.
    EXPECT_EQ(PermissionChecklist::summary({{P::notifications, allowed},
                                            {P::microphone, allowed},
                                            {P::contacts, allowed},
                                            {P::automation, unknown},
                                            {P::localNetwork, denied}}),
              "Everything tandro needs is on.");
}

TEST(PermissionChecklist, FirstRunOpensOnceAndSetsTheKeyFirst) {
    auto defaults = SettingsStore::inMemory();
    EXPECT_FALSE(PermissionChecklist::shouldOpenOnFirstRun(false, *defaults));
    // Asking whether to open leaves the key alone: the real opening further down still goes ahead
    // after this call.
    EXPECT_TRUE(PermissionChecklist::shouldOpenOnFirstRun(true, *defaults));
    std::optional<bool> keyWhenOpened;
    int opened = 0;
    const auto open = [&] {
        // Read inside the callback, because only there can the order be seen. A key set after
        // opening would still be unset here, and a first run that stopped while opening would open
        // the list again at the next start.
        keyWhenOpened = defaults->getBool(PermissionChecklist::firstRunKey);
        ++opened;
    };
    // A call with false neither opens the list nor uses up the first run, so the next call with
    // true still opens it.
    EXPECT_FALSE(PermissionChecklist::openOnFirstRun(false, *defaults, open));
    EXPECT_TRUE(PermissionChecklist::openOnFirstRun(true, *defaults, open));
    // An empty optional differs from true, so this also fails if the callback did not run.
    EXPECT_EQ(keyWhenOpened, true);
    EXPECT_FALSE(PermissionChecklist::shouldOpenOnFirstRun(true, *defaults));
    EXPECT_FALSE(PermissionChecklist::openOnFirstRun(true, *defaults, open));
    EXPECT_EQ(opened, 1);
}

TEST(DesktopPermissions, TextsAndSettingsAddresses) {
    EXPECT_EQ(DesktopPermissions::title(P::fullDiskAccess), "Full Disk Access");
    EXPECT_EQ(DesktopPermissions::symbol(P::screenRecording), "eye.fill");
    EXPECT_EQ(DesktopPermissions::why(P::contacts), "Show a customer’s name when they write. Optional.");
    EXPECT_EQ(DesktopPermissions::settingsURL(P::notifications),
              "x-apple.systempreferences:com.apple.Notifications-Settings.extension");
    // Only the end is compared, which names the page within the privacy settings; the part before
    // it is left open.
    EXPECT_TRUE(DesktopPermissions::settingsURL(P::screenRecording).ends_with("?Privacy_ScreenCapture"));
    EXPECT_TRUE(DesktopPermissions::settingsURL(P::fullDiskAccess).ends_with("?Privacy_AllFiles"));
    EXPECT_FALSE(DesktopPermissions::isLater(P::localNetwork));
    EXPECT_TRUE(DesktopPermissions::isLater(P::calendars));
}

// gtest builds a fresh fixture for each test, so the fakes' records of reads, requests and opened
// pages start empty. The test and the model share the probe, so statuses changed halfway through a
// test reach the model at its next read.
struct ModelTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<platform::FakePermissionProbing> probe =
        std::make_shared<platform::FakePermissionProbing>();
    std::shared_ptr<platform::FakeSettingsOpener> opener = std::make_shared<platform::FakeSettingsOpener>();
    // Has to stay below probe and opener: members are initialised in the order of their
    // declaration, and this one is built from both.
    std::shared_ptr<PermissionsModel> model = std::make_shared<PermissionsModel>(probe, opener);

    // The label stays empty because press needs only the permission and the action.
    PermissionRow row(P p, Action action) { return PermissionRow{p, notAsked, action, ""}; }
};

TEST_F(ModelTest, RefreshReadsEveryKindInOrder) {
    probe->statuses = {{P::microphone, allowed}, {P::localNetwork, notNeeded}};
    world.run(model->refresh());
    EXPECT_EQ(probe->read, std::vector<P>(platform::allPermissions.begin(), platform::allPermissions.end()));
    // Every kind gets an entry, including the seven the fake was given no status for; contacts
    // below is one of those and ends as notAsked.
    EXPECT_EQ(model->statuses.peek().size(), 9u);
    EXPECT_EQ(model->statuses.peek().at(P::microphone), allowed);
    EXPECT_EQ(model->statuses.peek().at(P::contacts), notAsked);
}

// The first-run list opens at a first start: the sound server is asked when the person presses Turn on,
// not with the list, and the answer stays through the list's next reads; the settings read it every time.
TEST_F(ModelTest, TheFirstRunListReadsTheMicrophoneOnlyWhenThePersonAsks) {
    probe->statuses = {{P::microphone, allowed}};
    std::vector<P> othersInOrder;
    // Built from the platform's own list, so the comparison checks that leaving out the microphone
    // does not disturb the order of the other eight.
    for (const auto p : platform::allPermissions)
        if (p != P::microphone)
            othersInOrder.push_back(p);
    world.run(model->refresh(false));
    EXPECT_EQ(probe->read, othersInOrder);
    // Eight reads but nine entries: the skipped microphone still has its place in the map.
    EXPECT_EQ(model->statuses.peek().size(), 9u);
    // The probe would answer allowed, so notAsked here shows that the model did not look.
    EXPECT_EQ(model->rows(false).now[1], (PermissionRow{P::microphone, notAsked, Action::ask, "Turn on"}));

    world.run(model->press(model->rows(false).now[1]));
    EXPECT_EQ(probe->requested, std::vector<P>{P::microphone});
    EXPECT_EQ(model->statuses.peek().at(P::microphone), allowed);
    // Empties the record so that the next comparison covers only the second refresh.
    probe->read.clear();
    world.run(model->refresh(false));
    EXPECT_EQ(probe->read, othersInOrder);
    // A refresh that skips the microphone must keep the stored answer. Putting notAsked back would
    // offer Turn on again for something already on.
    EXPECT_EQ(model->statuses.peek().at(P::microphone), allowed);

    probe->read.clear();
    world.run(model->refresh());
    EXPECT_EQ(probe->read, std::vector<P>(platform::allPermissions.begin(), platform::allPermissions.end()));
}

// The first-run list opened again (Edit › Permissions…) shows the microphone as the settings last read it,
// and the settings as the first-run list's Turn on found it: one state in both.
TEST_F(ModelTest, EveryListShowsTheStateTheLastReadOfTheRunFound) {
    // Every model here starts with no statuses of its own. What one finds reaches the next only
    // through this shared wrapper around the fake, so each model must be given the same one.
    auto remembering = std::make_shared<RememberingProbe>(probe);
    probe->statuses = {{P::microphone, denied}};
    auto settings = std::make_shared<PermissionsModel>(remembering, opener);
    world.run(settings->refresh());
    auto reopened = std::make_shared<PermissionsModel>(remembering, opener);
    world.run(reopened->refresh(false));
    EXPECT_EQ(reopened->rows(false).now[1].status, denied);
    // One list is built for the first run and the other for Settings; a denied microphone leads to
    // the same action in both.
    EXPECT_EQ(reopened->rows(false).now[1].action, settings->rows(true).now[1].action);

    // Changes only what the inner probe will say. The wrapper learns of it through the request
    // that follows, and the last model then shows "On" although its own refresh leaves the
    // microphone out.
    probe->statuses = {{P::microphone, allowed}};
    auto first = std::make_shared<PermissionsModel>(remembering, opener);
    world.run(first->press(PermissionRow{P::microphone, notAsked, Action::ask, "Turn on"}));
    auto again = std::make_shared<PermissionsModel>(remembering, opener);
    world.run(again->refresh(false));
    EXPECT_EQ(again->rows(false).now[1].label, "On");
}

// All three requests are answered with denied. The microphone's leaves the settings closed, while
// the other two each open their page.
TEST_F(ModelTest, AskingStoresTheAnswerAndOpensSettingsOnlyForAccessibilityAndScreenRecording) {
    for (const auto p : {P::microphone, P::accessibility, P::screenRecording}) {
        probe->afterRequest[p] = denied;
        world.run(model->press(row(p, Action::ask)));
        EXPECT_EQ(model->statuses.peek().at(p), denied);
        // Has to be empty again after each answer, because the views disable every Turn on while
        // it is set.
        EXPECT_EQ(model->asking.peek(), std::nullopt);
    }
    EXPECT_EQ(opener->opened,
              (std::vector<std::string>{DesktopPermissions::settingsURL(P::accessibility),
                                        DesktopPermissions::settingsURL(P::screenRecording)}));
    probe->afterRequest[P::accessibility] = allowed;
    world.run(model->press(row(P::accessibility, Action::ask)));
    // Still the two pages from the loop: an accessibility request that ends in allowed has no need
    // of the settings.
    EXPECT_EQ(opener->opened.size(), 2u);
}

TEST_F(ModelTest, OpenSettingsAndNone) {
    world.run(model->press(row(P::microphone, Action::none)));
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_TRUE(probe->requested.empty());
    // A press with no action does not even read a status, so the map is as empty as before any
    // refresh.
    EXPECT_TRUE(model->statuses.peek().empty());
    world.run(model->press(row(P::microphone, Action::openSettings)));
    EXPECT_EQ(opener->opened, (std::vector<std::string>{DesktopPermissions::settingsURL(P::microphone)}));
    EXPECT_TRUE(model->canOpenSettings(P::microphone));
    // Whether a page can be opened depends on the kind as well as on having an opener; this opener
    // has none for full disk access.
    EXPECT_FALSE(model->canOpenSettings(P::fullDiskAccess));
}

// A probe whose requests wait until the test answers them.
struct GatedProbe final : PermissionProbing {
    // One answer serves whichever kind is asked. Until it is resolved, a request stays suspended
    // and the model stays in its asking state.
    rt::OneShot<PermissionStatus> answer;
    rt::Task<PermissionStatus> status(DesktopPermission p) override {
        // Reads answer at once, so the rows can settle before the test taps anything; only
        // requests are held.
        co_return p == P::localNetwork ? notNeeded : notAsked;
    }
    rt::Task<PermissionStatus> request(DesktopPermission) override { co_return co_await answer.wait(); }
};

TEST(PermissionsWindow, FirstRunListAndTurnOnDisablesEveryTurnOnWhileAsking) {
    ui::test::Host host;
    auto probe = std::make_shared<GatedProbe>();
    auto opener = std::make_shared<platform::FakeSettingsOpener>();
    auto model = std::make_shared<PermissionsModel>(probe, opener);
    int done = 0;
    host.mount(PermissionsWindow{model, [&] { ++done; }});
    // The test does not call refresh itself. The window starts the reading, and settling lets it
    // finish, which the "Off" row for screen recording depends on.
    host.settle();
    EXPECT_TRUE(host.has(by::text("Let tandro work on this computer")));
    // Asserted because the tap below takes the second of these buttons by index.
    ASSERT_EQ(host.count(by::text("Turn on")), 3u);
    EXPECT_TRUE(host.has(by::text("Not needed")));
    EXPECT_TRUE(host.has(by::text("For doing things on your computer (later, only if you use it)")));
    // Screen recording, read as off (outside an X11 session), says so instead.
    EXPECT_EQ(host.count(by::text("Set up when you need it")), 4u);
    EXPECT_TRUE(host.has(by::text(x11Only)));
    // Nothing the window shows names the original platform.
    const std::string shown = host.dump();
    // The word boundaries let longer words that merely contain "Mac" pass; the other entries match
    // anywhere in the dump.
    for (const char* word : {R"(\bMac\b)", "macOS", "System Settings", "Touch ID", "Finder", "\u2318"})
        EXPECT_FALSE(std::regex_search(shown, std::regex(word))) << word;

    host.findAll(by::text("Turn on"))[1].tap(); // the microphone
    // Checked without settling: the tap itself marks the microphone as being asked, so no second
    // request can slip in before the next frame.
    EXPECT_EQ(model->asking.peek(), P::microphone);
    for (const auto& button : host.findAll(by::text("Turn on")))
        EXPECT_FALSE(button.enabled());
    probe->answer.resolve(allowed);
    host.settle();
    // The microphone's button gave way to "On", leaving those of notifications and contacts, which
    // can be pressed again.
    EXPECT_EQ(host.count(by::text("Turn on")), 2u);
    for (const auto& button : host.findAll(by::text("Turn on")))
        EXPECT_TRUE(button.enabled());
    EXPECT_TRUE(host.has(by::text("On")));

    // The return key stands for the window's closing button, so the callback given at mounting
    // runs once.
    EXPECT_TRUE(host.press(ui::Key::returnKey(), ui::KeyModifiers::none));
    EXPECT_EQ(done, 1);
}

// Each row reaches a screen reader as one element: its title, reason and state are its name, its button is
// its press, and none of its parts is a second element.
TEST(PermissionsWindow, EachRowIsOneElementWithItsButtonsPress) {
    ui::test::Host host;
    auto probe = std::make_shared<platform::HeldPermissionRequests>();
    auto model = std::make_shared<PermissionsModel>(probe, std::make_shared<platform::FakeSettingsOpener>());
    host.mount(PermissionsWindow{model, [] {}});
    host.settle();
    // Builds the name a screen reader hears: title, reason and state joined by commas. The state
    // is the last part, so a row's name changes with its status and it has to be looked up afresh
    // after an answer.
    const auto said = [](P p, const std::string& state) {
        return DesktopPermissions::title(p) + ", " + DesktopPermissions::why(p) + ", " + state;
    };
    const auto microphone = host.find(by::label(said(P::microphone, "Turn on")));
    EXPECT_TRUE(microphone.hasTrait(ui::AccessibilityTrait::button));
    for (const std::string& part :
         {DesktopPermissions::title(P::microphone), DesktopPermissions::why(P::microphone)})
        EXPECT_TRUE(host.find(by::text(part)).accessibilityHidden()) << part;
    for (const auto& button : host.findAll(by::text("Turn on")))
        EXPECT_TRUE(button.accessibilityHidden());
    // Met alone by the keyboard, a button says what it turns on.
    bool told = false;
    // Several rows show the same words "Turn on", so the button's own label adds the permission's
    // title to tell them apart.
    for (const auto& button : host.findAll(by::kind(ui::Kind::Button)))
        told = told || button.label() == "Turn on " + DesktopPermissions::title(P::microphone);
    EXPECT_TRUE(told);
    // A row with nothing to press says where it stands and is no button.
    const auto network = host.find(by::label(said(P::localNetwork, "Not needed")));
    EXPECT_FALSE(network.hasTrait(ui::AccessibilityTrait::button));

    microphone.activate();
    EXPECT_EQ(model->asking.peek(), P::microphone) << "pressing the row presses its button";
    // While one is asked, no row's button can be pressed.
    EXPECT_FALSE(
        host.find(by::label(said(P::notifications, "Turn on"))).hasTrait(ui::AccessibilityTrait::button));
    // Until now the microphone's row is still waiting; only after the answer and a settle does its
    // name end in "On".
    probe->answer.resolve(allowed);
    host.settle();
    EXPECT_TRUE(host.has(by::label(said(P::microphone, "On"))));
}

TEST(PermissionsWindow, ClosingTheWindowEndsARequestStillWaitingForItsAnswer) {
    ui::test::Host host;
    auto probe = std::make_shared<platform::HeldPermissionRequests>();
    auto model = std::make_shared<PermissionsModel>(probe, std::make_shared<platform::FakeSettingsOpener>());
    host.mount(PermissionsWindow{model, [] {}});
    // Tapped without settling first, since the first-run list has its rows before any status is
    // read.
    host.findAll(by::text("Turn on"))[1].tap(); // the microphone
    EXPECT_EQ(model->asking.peek(), P::microphone);

    // Taking the window away cancels the request that ran in it. The model lives on in the test's
    // own pointer, so its asking state must be cleared, or a window opened again on it would show
    // every Turn on disabled.
    host.mount(ui::Empty());
    EXPECT_EQ(model->asking.peek(), std::nullopt) << "the request went with its window";
    EXPECT_EQ(model->statuses.peek().at(P::microphone), notAsked) << "a cut-short request is no answer";

    // The same model and probe are used again. The answer was not resolved for the cut-short
    // request, so it is still there for this second one.
    host.mount(PermissionsWindow{model, [] {}});
    host.findAll(by::text("Turn on"))[1].tap();
    probe->answer.resolve(allowed);
    host.settle();
    EXPECT_EQ(model->statuses.peek().at(P::microphone), allowed);
    EXPECT_EQ(model->asking.peek(), std::nullopt);
}

TEST(PermissionRows, InSettingsOnlyPagesThisDesktopHasGetAButton) {
    ui::test::Host host;
    auto probe = std::make_shared<platform::FakePermissionProbing>();
    probe->statuses = {{P::notifications, denied},
                       {P::microphone, allowed},
                       {P::localNetwork, notNeeded},
                       {P::automation, unknown}};
    auto opener = std::make_shared<platform::FakeSettingsOpener>();
    auto model = std::make_shared<PermissionsModel>(probe, opener);
    host.mount(PermissionRows{model, true});
    host.world().run(model->refresh());
    host.settle();
    // Notifications, calendars and accessibility have a page; full disk access and automation have none, and
    // screen recording, read as off, is the session's to give.
    const auto buttons = host.findAll(by::text("Open Settings"));
    // The row's own label for this action is "Open System Settings"; the view shows the shorter
    // words instead. Contacts, not asked yet, is offered Turn on and so is not counted here.
    EXPECT_EQ(buttons.size(), 3u);
    // Rows keep the checklist's order, so the first button belongs to notifications.
    buttons.front().tap();
    EXPECT_EQ(opener->opened, (std::vector<std::string>{DesktopPermissions::settingsURL(P::notifications)}));
    EXPECT_TRUE(host.has(by::text("On")));
    // The two without a page say where they stand and what to do here instead of showing nothing.
    EXPECT_TRUE(host.has(by::text(DesktopPermissions::outside(P::fullDiskAccess, notAsked).help)));
    // The help depends on the status too, so the test passes the one the probe was given for this
    // kind.
    EXPECT_TRUE(host.has(by::text(DesktopPermissions::outside(P::automation, unknown).help)));
    EXPECT_TRUE(host.has(by::text(x11Only)));
    EXPECT_TRUE(host.has(by::text("Not needed")));
}

// A probe whose reads wait until the test lets them through, then answer as the X11 desktop here does.
struct HeldReads final : PermissionProbing {
    // A single gate for all reads: resolving it once lets all nine through. The value it carries
    // is ignored.
    rt::OneShot<bool> through;
    rt::Task<PermissionStatus> status(DesktopPermission p) override {
        co_await through.wait();
        co_return p == P::localNetwork ? notNeeded : allowed;
    }
    rt::Task<PermissionStatus> request(DesktopPermission p) override { return status(p); }
};

// Settings shows no row before the statuses are read, so no guess (a reason not true here) shows first; the
// rows come once, with the reading.
TEST(PermissionRows, InSettingsTheFirstFrameShowsOnlyWhatIsRead) {
    ui::test::Host host;
    auto probe = std::make_shared<HeldReads>();
    auto model = std::make_shared<PermissionsModel>(probe, std::make_shared<platform::FakeSettingsOpener>());
    host.mount(PermissionRows{model, true});
    // Spawned, not run to its end as in the other tests: this reading cannot finish until the gate
    // opens, and the rows have to be looked at before that.
    auto reading = rt::spawn(host.world().main(), model->refresh());
    host.settle();
    // The title is in the list as well, so a row with no state would also fail, not just a wrong
    // button or reason.
    for (const std::string& guess : {x11Only, std::string("Turn on"), std::string("Open Settings"),
                                     DesktopPermissions::title(P::screenRecording)})
        EXPECT_FALSE(host.has(by::text(guess))) << guess;
    probe->through.resolve(true);
    host.settle();
    EXPECT_FALSE(host.has(by::text(x11Only)));
    // All nine kinds except localNetwork, which reads as not needed.
    EXPECT_EQ(host.count(by::text("On")), 8u);
    EXPECT_TRUE(host.has(by::text("Not needed")));
    // The first-run list shows its rows at once, each as it stands until read.
    auto unread = std::make_shared<PermissionsModel>(std::make_shared<HeldReads>(), nullptr);
    // This model is not refreshed by the test and its probe's gate stays shut, so the three Turn
    // on buttons come from the defaults for kinds not yet read.
    host.mount(PermissionRows{unread, false});
    host.settle();
    EXPECT_EQ(host.count(by::text("Turn on")), 3u);
}

// Where the desktop has no settings program, every row that would open it says what to do instead.
TEST(PermissionRows, WithoutTheDesktopsSettingsEachRowSaysWhatToDo) {
    ui::test::Host host;
    auto probe = std::make_shared<platform::FakePermissionProbing>();
    probe->statuses = {{P::notifications, denied}, {P::microphone, denied}};
    // A null opener is how the model is told that the desktop has no settings program.
    auto model = std::make_shared<PermissionsModel>(probe, nullptr);
    // Both lists use the same model, each mount replacing the one before, so only the kind of list
    // differs between the rounds.
    for (const bool inSettings : {false, true}) {
        host.mount(PermissionRows{model, inSettings});
        host.world().run(model->refresh());
        host.settle();
        EXPECT_FALSE(host.has(by::text("Open Settings")));
        EXPECT_TRUE(host.has(by::text("No notification service is running. Start your desktop\u2019s "
                                      "notifications, then come back here.")));
        EXPECT_TRUE(host.has(by::text("No microphone is connected. Connect one, then come back here.")));
        // At least two, for the denied notifications and microphone. Screen recording, read as not
        // asked, says "Off" as well, so the exact number is left open.
        EXPECT_GE(host.count(by::text("Off")), 2u);
        // In the first-run list full disk access only says that it can be set up when needed, so
        // its help is expected in Settings alone.
        EXPECT_EQ(host.has(by::text(DesktopPermissions::outside(P::fullDiskAccess, notAsked).help)),
                  inSettings);
    }
}

} // namespace
} // namespace tandro
