/*
 * Tests the models and views of the desktop settings: devices, notifications, the import for the
 * personal space, keyboard, permissions and the window that holds them. The words and symbols are
 * checked by direct calls, the models against scripted replies, and the panes by mounting them in
 * a host and using their buttons and switches. Work started by a pane or a model runs on the test
 * world, so a test settles the host or runs the world before it looks at the result. Fakes for
 * permissions and for opening the system settings are shared between a pane and its test, which
 * changes their answers and reads what was asked of them.
 */
#include "TandroDesktopApp/permissions/permissions_first_run.hpp"
#include "TandroDesktopApp/settings/desktop_settings_view.hpp"
#include "TandroDesktopApp/settings/devices_pane.hpp"
#include "TandroDesktopApp/settings/keyboard_pane.hpp"
#include "TandroDesktopApp/settings/me_pane.hpp"
#include "TandroDesktopApp/settings/notifications_pane.hpp"
#include "base/async/test_world.hpp"
#include "base/text/platform_words.hpp"
#include "base/time/iso8601.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "platform/permissions/fake_permission_probing.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "tests/TandroDesktopApp/me/me_import_fakes.hpp"
#include "tests/TandroDesktopApp/pane_support.hpp"
#include "ui/test/host.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

namespace by = ui::test::by;
using enum PermissionStatus;
using P = DesktopPermission;
using Device = DevicesModel::Device;

// The list holds the awkward cases together: the id d-1 twice (first and last), this computer in
// second place, an empty place, a time that isn't a date and a kind the program doesn't know.
const std::string kDevices = R"({"devices":[
  {"id":"d-1","label":"Work laptop","kind":"computer","lastActiveAt":"2026-03-01T09:30:00Z","current":false},
  {"id":"d-0","label":"This one","kind":"computer","place":"Berlin","lastActiveAt":"2026-03-01T09:30:00Z","current":true},
  {"id":"d-2","label":"Phone","kind":"phone","place":"","lastActiveAt":"yesterday","current":false},
  {"id":"d-1","label":"Work laptop again","kind":"watch","lastActiveAt":"2026-03-01T09:30:00.250Z","current":false}]})";

// Builds a device from the fields that matter to a test. Without a place the field is left as a
// new Device has it, which is not the same input as an empty string.
Device device(std::string id, bool current, std::optional<std::string> place, std::string when,
              std::string kind = "computer") {
    Device d;
    d.id = std::move(id);
    d.label = "L";
    d.kind = Device::Kind(std::move(kind));
    if (place)
        d.place = *place;
    d.lastActiveAt = std::move(when);
    d.current = current;
    return d;
}

TEST(DevicesModel, SymbolsAndDetails) {
    EXPECT_EQ(DevicesModel::symbol(device("a", false, {}, "", "phone")), "iphone");
    EXPECT_EQ(DevicesModel::symbol(device("a", false, {}, "", "tablet")), "ipad");
    EXPECT_EQ(DevicesModel::symbol(device("a", false, {}, "", "computer")), "laptopcomputer");
    // An unknown kind gets the computer's symbol.
    EXPECT_EQ(DevicesModel::symbol(device("a", false, {}, "", "watch")), "laptopcomputer");
    // Five minutes after the time used below, so 09:30 reads as "5 minutes ago"; 27 February at
    // 09:35 is exactly two days back.
    const WallTime now = *iso8601::parse("2026-03-01T09:35:00Z");
    // The place is the service's, shown as it came; "This Mac" is the program's own.
    EXPECT_EQ(DevicesModel::detail(device("a", true, "Finder Street", "x"), now),
              "Finder Street · This computer");
    // For the current device the words replace the time, so its unreadable "x" never matters. The
    // next case has an empty place and an unreadable time on another device, and both are left
    // out, which gives an empty line.
    EXPECT_EQ(DevicesModel::detail(device("a", true, {}, "x"), now), "This computer");
    EXPECT_EQ(DevicesModel::detail(device("a", false, "", "yesterday"), now), "");
    EXPECT_EQ(DevicesModel::detail(device("a", false, {}, "2026-03-01T09:30:00Z"), now),
              "Active 5 minutes ago");
    EXPECT_EQ(DevicesModel::detail(device("a", false, "Paris", "2026-02-27T09:35:00Z"), now),
              "Paris · Active 2 days ago");
}

struct DevicesTest : ::testing::Test {
    rt::test::World world;
    pane_test::ScriptedSession scripted;
    // The model shares the scripted session's client, so its requests show up in scripted.
    std::shared_ptr<DevicesModel> model = std::make_shared<DevicesModel>(scripted.session->client);
};

TEST_F(DevicesTest, SigningOutRemovesEveryEntryWithTheIdAndNeverThisComputer) {
    scripted.answer("GET me/devices", 200, kDevices);
    scripted.answer("DELETE me/devices/d-1", 200, R"({"signedOut":false})");
    world.run(model->load());
    EXPECT_TRUE(model->loaded.peek());
    ASSERT_EQ(model->devices.peek().size(), 4u);
    world.run(model->signOut(model->devices.peek()[1])); // this Mac
    // Still one request, the load: signing out the current device sends nothing.
    EXPECT_EQ(scripted.transport->requestCount(), 1u);
    world.run(model->signOut(model->devices.peek()[0]));
    // Both entries with the id d-1 are gone, 4 - 2 = 2, even though the reply says signedOut is
    // false. The list is trimmed in place; the single GET counted below shows it wasn't loaded
    // again.
    ASSERT_EQ(model->devices.peek().size(), 2u);
    EXPECT_EQ(model->devices.peek()[0].id, "d-0");
    EXPECT_EQ(model->devices.peek()[1].id, "d-2");
    EXPECT_EQ(scripted.count("GET me/devices"), 1u);
    EXPECT_EQ(model->signingOut.peek(), std::nullopt);
}

TEST_F(DevicesTest, FailuresBecomeTheProblemAndKeepTheList) {
    // No route is scripted yet, so the load gets the default 404. It still counts as loaded, with
    // a problem to show.
    world.run(model->load());
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_EQ(model->problem.peek()->headline, "That didn’t go through.");
    scripted.answer("GET me/devices", 200, kDevices);
    world.run(model->load());
    // A load that succeeds clears the problem left by the one before.
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    scripted.answer("DELETE me/devices/d-2", 429, R"({"error":{"code":"rate_limited","message":"x"}})");
    world.run(model->signOut(model->devices.peek()[2]));
    // The device stays listed when the service refuses, here with 429, which has a headline of its
    // own.
    EXPECT_EQ(model->devices.peek().size(), 4u);
    EXPECT_EQ(model->problem.peek()->headline, "Too many tries.");
}

TEST_F(DevicesTest, ThePaneListsConfirmsAndSignsOut) {
    scripted.answer("GET me/devices", 200, kDevices);
    scripted.answer("DELETE me/devices/d-2", 200, R"({"signedOut":true})");
    ui::test::Host host;
    host.mount(DevicesPane{scripted.session});
    // The pane loads its list by itself once mounted; settling lets that reply arrive.
    host.settle();
    EXPECT_TRUE(host.has(by::text("Signed in")));
    EXPECT_TRUE(host.has(by::text("Berlin · This computer")));
    // Four entries less this computer, which has no such button. The buttons follow the list, so
    // index 1 is the phone, the third entry.
    ASSERT_EQ(host.count(by::text("Sign out…")), 3u);
    host.findAll(by::text("Sign out…"))[1].tap(); // the phone
    EXPECT_EQ(host.dialog().title, "Sign out Phone?");
    EXPECT_EQ(host.dialog().message, "It will need to sign in again to use tandro.");
    host.answer("Sign out");
    host.settle();
    EXPECT_FALSE(host.has(by::text("Phone")));
    // The two left belong to the entries that share the id d-1.
    EXPECT_EQ(host.count(by::text("Sign out…")), 2u);
}

TEST(NotificationsPaneModel, TestWords) {
    struct Case {
        std::int64_t sent, failed, notOn;
        bool apple;
        const char* words;
    };
    // The order of the checks shows in the cases: one device reached is enough for the good news,
    // even with a failure beside it (3 sent, 1 failed). The Apple line needs both devices not
    // switched on and apple false; with apple true the same count reads as no device set up.
    // Failures are spoken of when nothing was sent.
    const Case cases[] = {
        {1, 0, 0, true, "Sent to 1 device. It should show in a few seconds."},
        {3, 1, 0, false, "Sent to 3 devices. They should show in a few seconds."},
        {0, 0, 2, false,
         "Alerts to Apple devices aren’t switched on yet. You’ll see new things here in tandro "
         "meanwhile."},
        {0, 0, 0, false,
         "No device is set up for alerts yet. Allow notifications on your phone or this Mac first."},
        {0, 0, 1, true,
         "No device is set up for alerts yet. Allow notifications on your phone or this Mac first."},
        {0, 2, 0, false, "It didn’t reach your devices. Try again in a minute."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            NotificationsPaneModel::words(PushTestResponse{c.sent, c.failed, 0, c.notOn, {false, c.apple}}),
            c.words);
    using B = NotificationsPaneModel::Business;
    EXPECT_EQ(
        NotificationsPaneModel::lockScreenLine(B{NotificationSettingsResponse::LockScreen("after_unlock")}),
        "Alerts show names and messages once you’re signed in to this Mac.");
    // A value the program doesn't know falls back to the short, less revealing line.
    EXPECT_EQ(NotificationsPaneModel::lockScreenLine(B{NotificationSettingsResponse::LockScreen("soon")}),
              "Alerts show what’s new, in short.");
}

const char* kSettings =
    R"({"device":"owner","lockScreen":"hidden","teamDetails":{"on":false,"canChange":true}})";

struct NotificationsTest : ::testing::Test {
    rt::test::World world;
    pane_test::ScriptedSession scripted;
    std::shared_ptr<platform::FakePermissionProbing> probe =
        std::make_shared<platform::FakePermissionProbing>();
    std::shared_ptr<platform::FakeSettingsOpener> opener = std::make_shared<platform::FakeSettingsOpener>();
    // The model is built on the same probe and opener the tests hold, so a status set on the probe
    // reaches the pane through it.
    std::shared_ptr<PermissionsModel> permissions = std::make_shared<PermissionsModel>(probe, opener);
};

TEST_F(NotificationsTest, AllowedInABusinessShowsTheTestAndTheSwitch) {
    probe->statuses[P::notifications] = allowed;
    scripted.answer("GET orgs/b-1/notifications", 200, kSettings);
    // The reply says on is false though the request asks for true, so the test can tell which of
    // the two the switch ends up with. Its lockScreen differs from the first reply too, which
    // changes the line above the switch.
    scripted.answer(
        "PUT orgs/b-1/notifications", 200,
        R"({"device":"owner","lockScreen":"details","teamDetails":{"on":false,"canChange":true}})");
    scripted.answer(
        "POST devices/push/test", 200,
        R"({"sent":3,"failed":0,"removed":0,"notOn":0,"platforms":{"android":true,"apple":true}})");
    ui::test::Host host;
    host.mount(NotificationsPane{scripted.session, permissions});
    host.settle();
    EXPECT_TRUE(host.has(by::text("On")));
    EXPECT_TRUE(host.has(by::text("Alerts for Corner Bikes")));
    EXPECT_TRUE(
        host.has(by::text("Alerts keep customer details hidden. Your business’s owner can change that.")));
    host.find(by::button("Send a test notification")).tap();
    EXPECT_TRUE(host.has(by::text("Sent to 3 devices. They should show in a few seconds.")));
    // The switch takes the service's value, not the one sent.
    host.find(by::kind(ui::Kind::Toggle)).toggle();
    EXPECT_EQ(*scripted.transport->requests().back().body, R"({"teamDetails":true})");
    EXPECT_TRUE(host.has(by::text("Alerts show names and messages.")));
    // The request carried true and the reply false: the switch is off.
    EXPECT_FALSE(host.find(by::kind(ui::Kind::Toggle)).props<ui::ToggleProps>().isOn);
}

// In the personal space there is no business to read settings for, so that request must not be
// made. What the button does depends on the status: denied leads to the system settings, never
// asked leads to the system's own question.
TEST_F(NotificationsTest, DeniedOrNeverAskedAndThePersonalSpace) {
    probe->statuses[P::notifications] = denied;
    scripted.session->space = Space::me();
    ui::test::Host host;
    host.mount(NotificationsPane{scripted.session, permissions});
    host.settle();
    EXPECT_FALSE(host.has(by::button("Send a test notification")));
    EXPECT_EQ(scripted.count("GET orgs/b-1/notifications"), 0u);
    host.find(by::button("Turn on in Settings")).tap();
    EXPECT_EQ(opener->opened, (std::vector<std::string>{DesktopPermissions::settingsURL(P::notifications)}));

    probe->statuses[P::notifications] = notAsked;
    // The status the probe takes on once the permission has been requested.
    probe->afterRequest[P::notifications] = allowed;
    // The model still holds the denied status it read earlier; without a refresh the pane would go
    // on showing the old button.
    world.run(permissions->refresh());
    host.settle();
    host.find(by::button("Turn on")).tap();
    EXPECT_EQ(probe->requested, std::vector<P>{P::notifications});
    EXPECT_TRUE(host.has(by::button("Send a test notification")));
}

// The pane's "Turn on" is a task of the pane: leaving it (or quitting) ends a request still waiting.
TEST_F(NotificationsTest, LeavingThePaneEndsARequestStillWaitingForItsAnswer) {
    // This probe leaves a request unanswered until the test resolves it, which keeps the pane in
    // the middle of asking.
    auto held = std::make_shared<platform::HeldPermissionRequests>();
    auto model = std::make_shared<PermissionsModel>(held, opener);
    scripted.session->space = Space::me();
    ui::test::Host host;
    host.mount(NotificationsPane{scripted.session, model});
    host.settle();
    host.find(by::button("Turn on")).tap();
    EXPECT_EQ(model->asking.peek(), P::notifications);
    // The button is off while the request waits, so a second tap can't start another.
    EXPECT_FALSE(host.find(by::button("Turn on")).enabled());

    // Mounting something else takes the pane away, and its task with it.
    host.mount(ui::Empty());
    EXPECT_EQ(model->asking.peek(), std::nullopt) << "the request went with its pane";

    // The same model is used again, which shows that the ended request left nothing behind that
    // would block a new one.
    host.mount(NotificationsPane{scripted.session, model});
    host.settle();
    host.find(by::button("Turn on")).tap();
    held->answer.resolve(allowed);
    host.settle();
    EXPECT_TRUE(host.has(by::button("Send a test notification")));
}

struct MeTest : ::testing::Test {
    rt::test::World world;
    // Kept apart from the importer so that a test can look at what was stored and build a second
    // importer on it. It is declared before the importer, which takes it when it is built.
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    std::shared_ptr<MeImporter> me = me_test::importer(defaults);
    ui::test::Host host;
};

// Without a call to use() there is no person to keep a state for, so the switch changes nothing
// and nothing is stored.
TEST_F(MeTest, WithoutAPersonTheSwitchesDoNothing) {
    host.mount(MePane{me, {}});
    host.settle();
    host.findAll(by::kind(ui::Kind::Toggle))[0].toggle();
    EXPECT_FALSE(me->state.peek().messages);
    EXPECT_EQ(host.count(by::kind(ui::Kind::TextField)), 0u);
    EXPECT_TRUE(defaults->keys().empty());
}

TEST_F(MeTest, SwitchingMessagesOnShowsTheLineAndTheFieldAndSavingRewritesIt) {
    me->use("u-1");
    host.mount(MePane{me, {}});
    host.settle();
    // The text field appears only once messages are on, so there is none yet.
    EXPECT_EQ(host.count(by::kind(ui::Kind::TextField)), 0u);
    host.findAll(by::kind(ui::Kind::Toggle))[0].toggle();
    EXPECT_TRUE(me->state.peek().messages);
    EXPECT_TRUE(host.has(by::text(MeImporter::noMessages)));
    EXPECT_FALSE(host.has(by::button("Open Full Disk Access")));
    auto field = host.find(by::kind(ui::Kind::TextField));
    // Three entries, two of which survive saving: the number loses its spaces, "bad" is dropped
    // and the mail address becomes lower case. The field then shows the saved form, not what was
    // typed.
    field.setText("+44 20 7946 0958, bad, Ada@Example.com");
    field.submit();
    EXPECT_EQ(host.find(by::kind(ui::Kind::TextField)).text(), "+442079460958, ada@example.com");
    // The handles are stored under a key without the person's id, while the key below ends in it.
    EXPECT_EQ(defaults->getString("selfHandles"), "+442079460958, ada@example.com");
    EXPECT_TRUE(defaults->getJson("tandro.mac.meImport.u-1").has_value());

    // The second switch is for notes. It is turned on and off again, so the state read back later
    // has notes off and messages on.
    host.findAll(by::kind(ui::Kind::Toggle))[1].toggle();
    EXPECT_TRUE(host.has(by::text(MeImporter::noNotes)));
    host.findAll(by::kind(ui::Kind::Toggle))[1].toggle();
    EXPECT_FALSE(host.has(by::text(MeImporter::noNotes)));

    // The state is the person's: another importer over the same store reads it back.
    auto again = me_test::importer(defaults);
    // The state is read for the person named here, so this has to come before the checks.
    again->use("u-1");
    EXPECT_TRUE(again->state.peek().messages);
    EXPECT_FALSE(again->state.peek().notes);
    EXPECT_EQ(again->selfHandles.peek(), (std::vector<std::string>{"+442079460958", "ada@example.com"}));
}

TEST(KeyboardPane, FixedKeysAndTheCheckedLineReadEachTimeShown) {
    ui::test::Host host;
    int reads = 0;
    // The third argument reads the desktop's keys; it counts its calls and returns an empty
    // snapshot, as where nothing could be read.
    auto pane = KeyboardPane{nullptr, false,
                             [&] {
                                 ++reads;
                                 return device::ConflictSnapshot{};
                             },
                             nullptr};
    host.mount(pane);
    host.settle();
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(host.has(by::text("tandro")));
    for (const auto& key : KeyboardPane::fixedKeys()) {
        // The fixed keys are listed in the Mac's words and shown in this platform's, so the
        // expected text goes through the same conversion.
        EXPECT_TRUE(host.has(by::text(text::platformWords(key.label))));
        EXPECT_TRUE(host.has(by::text(text::platformWords(key.keys))));
    }
    EXPECT_TRUE(host.has(by::text("Ctrl+1 … Ctrl+9")));
    EXPECT_EQ(
        host.find(by::testId("checked")).text(),
        "Checked against tandro\u2019s own keys only: this desktop\u2019s keys can\u2019t be read here.")
        << "no keys of the desktop were read";
    host.mount(ui::Empty());
    // Showing the pane again reads the keys again, so a change made meanwhile in the desktop is
    // picked up.
    host.mount(pane);
    host.settle();
    EXPECT_EQ(reads, 2);
}

// Where the desktop's own keys were read (GNOME's), the line says the Ask key was checked against them.
TEST(KeyboardPane, TheCheckedLineSaysWhatWasChecked) {
    device::ConflictSnapshot read;
    // One hotkey in the snapshot is enough for the other wording. It holds the same chord as
    // Option+Space, yet the line speaks only of what was compared, not of a clash.
    read.systemHotkeys.push_back(device::SystemHotkey{std::nullopt, device::AskShortcut::optionSpace, true,
                                                      std::string("Switch input source")});
    EXPECT_EQ(text::platformWords(KeyboardPane::checkedLine(read)),
              "Checked against the desktop\u2019s own keys.");
    EXPECT_EQ(
        KeyboardPane::checkedLine(device::ConflictSnapshot{}),
        "Checked against tandro\u2019s own keys only: this desktop\u2019s keys can\u2019t be read here.");
}

TEST(ShortcutConflictPrompt, MessageButtonsAndDefault) {
    using device::ChordModifiers;
    // Option is shown as Alt in the texts below.
    const device::KeyChord optionSpace = device::AskShortcut::optionSpace;
    const device::KeyChord optionShiftSpace{device::KeyCode::space,
                                            ChordModifiers::option | ChordModifiers::shift};
    // The system holds Option+Space, the chord in question; the prompt offers the one with Shift
    // added in its place.
    const device::ShortcutClash clash{device::ShortcutClash::SystemShortcut{"Input source"}, optionSpace};
    std::optional<device::KeyChord> used;
    int kept = 0;
    ui::test::Host host;
    host.mount(ShortcutConflictPrompt{clash, optionShiftSpace, [&] { ++kept; },
                                      [&](device::KeyChord c) { used = c; }});
    host.settle();
    EXPECT_TRUE(host.has(
        by::text("Use Alt+Shift+Space for tandro instead, so both keep working? You can change it any time "
                 "in Settings › Keyboard.")));
    EXPECT_TRUE(host.has(by::button("Keep Alt+Space")));
    // The default button is marked as one.
    const auto* style = host.find(by::button("Use Alt+Shift+Space")).modifier<ui::mod::SetButtonStyle>();
    // Ends the test before the pointer is read if the button carries no style at all.
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->style, ui::ButtonStyle::borderedProminent);
    EXPECT_EQ(host.find(by::button("Keep Alt+Space")).modifier<ui::mod::SetButtonStyle>(), nullptr);
    // Return presses the prominent button, so the offered chord is used without a tap.
    EXPECT_TRUE(host.press(ui::Key::returnKey(), ui::KeyModifiers::none));
    EXPECT_EQ(used, optionShiftSpace);
    // With no chord to offer, the prompt points to the settings and has a single button, the one
    // that keeps the key.
    host.mount(
        ShortcutConflictPrompt{clash, std::nullopt, [&] { ++kept; }, [&](device::KeyChord c) { used = c; }});
    host.settle();
    EXPECT_TRUE(host.has(by::text("Pick another key for tandro in Settings › Keyboard, or keep this one.")));
    EXPECT_EQ(host.count(by::kind(ui::Kind::Button)), 1u);
    host.find(by::button("Keep Alt+Space")).tap();
    // One call in all: Return in the first prompt used the new chord and did not count as keeping
    // the old one.
    EXPECT_EQ(kept, 1);
}

struct SettingsWindowTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<platform::FakePermissionProbing> probe =
        std::make_shared<platform::FakePermissionProbing>();
    std::shared_ptr<platform::FakeSettingsOpener> opener = std::make_shared<platform::FakeSettingsOpener>();
    // The chosen pane lives outside the view, so it outlasts a window that is closed and opened
    // again.
    std::shared_ptr<DesktopSettingsView::Selection> selection =
        std::make_shared<DesktopSettingsView::Selection>();

    // Reads the titles from the tab view's properties, in the order they are shown.
    static std::vector<std::string> tabs(ui::test::Host& host) {
        std::vector<std::string> titles;
        for (const auto& tab : host.find(by::kind(ui::Kind::TabView)).props<ui::TabProps>().tabs)
            titles.push_back(tab.title);
        return titles;
    }
};

TEST_F(SettingsWindowTest, DevicesOnlyWhileSignedInAndThePaneIsKept) {
    // Starts signed out, so the window has no devices to list.
    pane_test::ScriptedSession scripted(false);
    auto me = me_test::importer(SettingsStore::inMemory());
    ui::test::Host host;
    host.mount(DesktopSettingsView{scripted.session, nullptr, me, probe, opener, selection});
    host.settle();
    EXPECT_EQ(tabs(host),
              (std::vector<std::string>{"General", "Notifications", "Keyboard", "Me", "Permissions"}));
    // The phase is set directly, without a sign-in; the open window adds the tab by itself.
    scripted.session->phase = SessionModel::Phase::signedIn;
    host.settle();
    EXPECT_EQ(tabs(host).back(), "Devices");
    // Tabs are chosen by id, not by title, and the choice is written through to the shared
    // selection.
    host.find(by::kind(ui::Kind::TabView)).props<ui::TabProps>().select("keyboard");
    host.settle();
    EXPECT_EQ(selection->pane.peek(), DesktopSettingsView::Pane::keyboard);
    // Reopened: the same selection, the same pane.
    host.mount(ui::Empty());
    host.mount(DesktopSettingsView{scripted.session, nullptr, me, probe, opener, selection});
    host.settle();
    EXPECT_EQ(host.find(by::kind(ui::Kind::TabView)).props<ui::TabProps>().selected, "keyboard");
    EXPECT_TRUE(host.has(by::text("Ask or search in tandro")));
}

TEST_F(SettingsWindowTest, NotificationsAndPermissionsShareOneModelFreshOnActivation) {
    pane_test::ScriptedSession scripted;
    probe->statuses[P::notifications] = allowed;
    auto me = me_test::importer(SettingsStore::inMemory());
    selection->pane = DesktopSettingsView::Pane::permissions;
    ui::test::Host host;
    host.mount(DesktopSettingsView{scripted.session, nullptr, me, probe, opener, selection});
    host.settle();
    // One pass over the permissions makes nine reads. The fake keeps adding to its record, so
    // later counts are totals.
    EXPECT_EQ(probe->read.size(), 9u);
    // Calendars and accessibility; screen recording, off, is the session's to give.
    EXPECT_EQ(host.count(by::text("Open Settings")), 2u);
    host.changeEnvironment([](ui::Environment& env) { env.scenePhase = ui::ScenePhase::background; });
    host.changeEnvironment([](ui::Environment& env) { env.scenePhase = ui::ScenePhase::active; });
    // Going to the background and back adds one pass, 9 + 9 = 18, so changes made in the system
    // settings meanwhile are seen.
    EXPECT_EQ(probe->read.size(), 18u);
    host.find(by::kind(ui::Kind::TabView)).props<ui::TabProps>().select("notifications");
    host.settle();
    // The pane knows that notifications are allowed from the status the shared model has already
    // read.
    EXPECT_TRUE(host.has(by::button("Send a test notification")));
}

TEST(PermissionsFirstRun, OpensOnceWhenTheSessionBecomesSignedIn) {
    rt::test::World world;
    pane_test::ScriptedSession scripted(false);
    auto defaults = SettingsStore::inMemory();
    int opened = 0;
    // The mark is stored before the window opens, which the callback checks, so an interrupted
    // first run isn't repeated.
    PermissionsFirstRun firstRun(scripted.session, defaults, [&] {
        EXPECT_EQ(defaults->getBool(PermissionChecklist::firstRunKey), true);
        ++opened;
    });
    world.runUntilIdle();
    EXPECT_EQ(opened, 0);
    scripted.session->phase = SessionModel::Phase::signedIn;
    // The change of phase is noticed by a task in the world, so the world has to run before the
    // count is looked at.
    world.runUntilIdle();
    EXPECT_EQ(opened, 1);
    // Signing out and in again brings the same change of phase, but the stored mark keeps the
    // count at 1.
    scripted.session->phase = SessionModel::Phase::signedOut;
    world.runUntilIdle();
    scripted.session->phase = SessionModel::Phase::signedIn;
    world.runUntilIdle();
    EXPECT_EQ(opened, 1);
}

} // namespace
} // namespace tandro
