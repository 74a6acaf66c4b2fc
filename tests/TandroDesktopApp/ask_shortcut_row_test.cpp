/*
 * Drives the Ask shortcut row as a person would, tapping its buttons and typing chords, and checks
 * what the row, the settings store and the hot key host then hold. Tapping Change… starts the
 * recorder, which pauses the host and takes a snapshot of the keys in use; a good chord is stored
 * and the host resumes with it, while cancelling resumes the old one. Keys reach the recorder
 * straight through the fixture's press, or through a fake capture when a test mounts the row with
 * one. The recorder and host are shared between the row and the test, so a change made on either
 * side has to settle before the row is read.
 */
#include "TandroDesktopApp/ask_shortcut_row.hpp"
#include "base/text/platform_words.hpp"

#include "base/settings/settings_store.hpp"
#include "device/shortcuts/ask_hotkey.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "platform/hotkey/fake_global_hotkey.hpp"
#include "platform/hotkey/fake_key_capture.hpp"
#include "platform/hotkey/global_hotkey.hpp"
#include "ui/test/host.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

namespace by = ui::test::by;
using device::ChordModifiers;
using device::KeyChord;
using device::AskShortcut::optionSpace;

// The row words these for this desktop: control shows as Super, option as Alt and command as Ctrl,
// so ctrl | opt reads "Alt+Super". The host's label keeps the symbols.
const auto ctrl = ChordModifiers::control;
const auto opt = ChordModifiers::option;
const auto cmd = ChordModifiers::command;
const auto shift = ChordModifiers::shift;

// The row over a real Ask hot key on the fake global hot key.
struct RowTest : ::testing::Test {
    // Kept apart from the host that wraps it, so a test can make it refuse a chord. It must stand
    // above the host, because members are initialised in the order they are declared.
    std::shared_ptr<platform::hotkey::FakeGlobalHotkey> grab =
        std::make_shared<platform::hotkey::FakeGlobalHotkey>();
    std::shared_ptr<device::AskHotkey> host = std::make_shared<device::AskHotkey>(grab);
    // Starts with no keys, so an empty key list later proves that nothing was written.
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    // Handed out as it stands when the recorder asks, so a test has to fill it before it taps
    // Change….
    device::ConflictSnapshot keysInUse;
    int snapshots = 0;
    // The desktop's keyboard settings: whether it has them, and how often they were opened.
    bool keyboardPanel = false;
    int keyboardOpened = 0;
    // Made in SetUp, not here, because the host must already hold its shortcut by then. Its
    // callbacks reach the fixture through this, so it must not outlive the fixture.
    std::shared_ptr<AskShortcutRecorder> recorder;
    ui::test::Host ui;

    void SetUp() override {
        // Without a shortcut in force there would be nothing to pause, and the label checks after
        // a cancel would have nothing to return to.
        host->useShortcut(optionSpace);
        recorder = std::make_shared<AskShortcutRecorder>(
            optionSpace, defaults, host,
            [this] {
                ++snapshots;
                return keysInUse;
            },
            announcer,
            AskShortcutRecorder::KeyboardSettings{[this] { return keyboardPanel; },
                                                  [this] { ++keyboardOpened; }});
        // The null capture means no key events arrive by themselves; tests that need them mount
        // the row again with a fake capture.
        ui.mount(AskShortcutRow{recorder, false, nullptr});
    }
    // Looks the element up afresh on each call, since the row may have been redrawn since the last
    // one.
    std::string keycap() { return ui.find(by::testId("keycap")).text(); }
    // Bypasses the capture and gives the recorder the chord directly. The settle lets the row
    // redraw, without which the next lookup could see the old text.
    void press(std::int64_t code, ChordModifiers mods = {}) {
        recorder->key(code, mods);
        ui.settle();
    }
};

// Escape is a way out of recording, not a chord: the host goes back to the shortcut it had and the
// store stays untouched.
TEST_F(RowTest, ChangeThenEscapePausesAndResumesAndWritesNothing) {
    EXPECT_EQ(keycap(), "Alt+Space");
    // The accessible label spells the chord without plus signs, unlike the visible text.
    EXPECT_EQ(ui.find(by::testId("keycap")).label(), "Shortcut: Alt Space");
    ui.find(by::button("Change…")).tap();
    EXPECT_TRUE(host->paused());
    EXPECT_EQ(keycap(), "Type the new keys…");
    EXPECT_TRUE(ui.has(by::button("Cancel")));
    press(device::KeyCode::escape);
    EXPECT_FALSE(host->paused());
    EXPECT_EQ(host->label(), "⌥Space");
    EXPECT_TRUE(defaults->keys().empty());
    EXPECT_EQ(keycap(), "Alt+Space");
    EXPECT_TRUE(ui.has(by::button("Change…")));
}

TEST_F(RowTest, HeldModifiersShowInTheKeycap) {
    ui.find(by::button("Change…")).tap();
    // Modifiers alone are a preview, not a chord, so the recorder keeps waiting. Alt comes before
    // Super whatever order the flags are combined in.
    recorder->flags(ctrl | opt);
    ui.settle();
    EXPECT_EQ(keycap(), "Alt+Super+…");
    // Empty flags stand for letting go of the modifiers, which brings the prompt back.
    recorder->flags({});
    ui.settle();
    EXPECT_EQ(keycap(), "Type the new keys…");
}

TEST_F(RowTest, ABlockedChordIsWordedAndTheNextGoodOneSaves) {
    ui.find(by::button("Change…")).tap();
    // A letter without modifiers is blocked. The reason appears in the status line, and recording
    // goes on with the host still paused, so the next chord needs no new tap on Change….
    press(device::KeyCode::a);
    EXPECT_TRUE(ui.has(by::testId("status")));
    EXPECT_EQ(keycap(), "Type the new keys…");
    EXPECT_TRUE(host->paused());

    press(device::KeyCode::k, cmd | opt | ctrl);
    EXPECT_FALSE(host->paused());
    // 40 is the code of the K key pressed above. The chord is checked in the recorder, in the
    // store and in the host, since a save that missed one of them would leave the shown, the
    // remembered and the working key apart.
    EXPECT_EQ(recorder->current(), (KeyChord{40, cmd | opt | ctrl}));
    EXPECT_EQ(device::AskShortcut::load(*defaults, false), (KeyChord{40, cmd | opt | ctrl}));
    EXPECT_EQ(host->label(), "⌃⌥⌘K");
    EXPECT_FALSE(announcer->said.empty());
}

TEST_F(RowTest, AClashShowsItsChoicesAndUseAnywayStoresTheChord) {
    // Key code 49 is Space, so this is the chord the row words as Alt+Super+Space.
    const KeyChord taken{49, ctrl | opt};
    keysInUse.systemHotkeys = {device::SystemHotkey{std::nullopt, taken, true}};
    ui.find(by::button("Change…")).tap();
    // The keys in use are read when recording starts, before any chord is typed, so entries added
    // later would not count for this recording.
    EXPECT_EQ(snapshots, 1);
    press(taken.keyCode, taken.modifiers);
    ASSERT_TRUE(recorder->clash());
    EXPECT_TRUE(ui.has(by::text(text::platformWords(recorder->clash()->title()))));
    // A clash is coloured for attention because it waits for a choice, and the chord is not taken
    // until Use anyway is tapped.
    EXPECT_EQ(ui.find(by::testId("status")).color(), "attnText");
    ui.find(by::button("Use anyway")).tap();
    EXPECT_EQ(recorder->current(), taken);
    EXPECT_EQ(recorder->line(), std::nullopt);
    EXPECT_EQ(defaults->getBool(device::AskShortcut::offKey), false);
    EXPECT_FALSE(host->paused());
}

// A clash with the desktop's own shortcut offers its keyboard settings where the desktop has them, and
// says it has none where it has not.
TEST_F(RowTest, OpenKeyboardShortcutsOpensTheDesktopsPanelOnlyWhereThereIsOne) {
    const KeyChord taken{49, ctrl | shift};
    keysInUse.systemHotkeys = {device::SystemHotkey{std::nullopt, taken, true, "Switch input source"}};
    // Both cases run on one fixture, so each pass has to end with Cancel to leave the row idle for
    // the next.
    for (const bool panel : {true, false}) {
        keyboardPanel = panel;
        // Cleared on each pass, so the count of 0 after the loop speaks for the pass without a
        // panel alone.
        keyboardOpened = 0;
        ui.find(by::button("Change…")).tap();
        press(taken.keyCode, taken.modifiers);
        ASSERT_TRUE(recorder->clash()) << panel;
        EXPECT_TRUE(
            ui.has(by::text("Shift+Super+Space is the desktop\u2019s \u201cSwitch input source\u201d")))
            << panel;
        EXPECT_TRUE(ui.has(by::button("Use anyway")));
        EXPECT_TRUE(ui.has(by::button("Pick another")));
        if (panel) {
            // With a panel, the status is the clash's own body text in this desktop's words;
            // without one, a fixed line replaces it, as that body would point to settings that
            // cannot be opened.
            EXPECT_EQ(
                ui.find(by::testId("status")).text(),
                text::platformWords(recorder->clash()->body(device::ShortcutAction::summon, optionSpace)));
            ui.find(by::button("Open Keyboard Shortcuts")).tap();
            EXPECT_EQ(keyboardOpened, 1);
            EXPECT_TRUE(host->paused()) << "still recording, for when the person comes back";
        } else {
            EXPECT_FALSE(ui.has(by::button("Open Keyboard Shortcuts"))) << "nothing to open is offered";
            EXPECT_EQ(ui.find(by::testId("status")).text(), AskShortcutRecorder::noKeyboardSettingsLine);
        }
        ui.find(by::button("Cancel")).tap();
        EXPECT_FALSE(host->paused());
    }
    EXPECT_EQ(keyboardOpened, 0);
}

// The row shows the Ask key in force, also after it was changed elsewhere (the first-run prompt's Use), and
// typing that key again changes nothing.
TEST_F(RowTest, AKeyChangedElsewhereShowsInTheRow) {
    const KeyChord chosen{49, ctrl | opt};
    // Goes to the host behind the recorder's back, so the row can only be right if the recorder
    // follows the host instead of its own starting value.
    host->useShortcut(chosen);
    ui.settle();
    EXPECT_EQ(keycap(), "Alt+Super+Space");
    EXPECT_EQ(recorder->current(), chosen);
    ui.find(by::button("Change…")).tap();
    // Typing the chord already in force ends the recording like a save, yet writes nothing to the
    // store.
    press(chosen.keyCode, chosen.modifiers);
    EXPECT_FALSE(host->paused());
    EXPECT_TRUE(defaults->keys().empty()) << "the same key again is no change";
    EXPECT_EQ(keycap(), "Alt+Super+Space");
}

TEST_F(RowTest, TurningOffAndUsingTheDefaultAgain) {
    ui.find(by::button("Change…")).tap();
    // Delete asks before it turns the key off, and Keep answers no, which leaves the default in
    // force and resumes the host.
    press(device::KeyCode::delete_);
    ui.find(by::button("Keep")).tap();
    EXPECT_EQ(recorder->current(), optionSpace);
    EXPECT_FALSE(host->paused());

    ui.find(by::button("Change…")).tap();
    press(device::KeyCode::delete_);
    ui.find(by::button("Turn off")).tap();
    EXPECT_EQ(keycap(), "Off");
    EXPECT_EQ(ui.find(by::testId("keycap")).label(), "No shortcut");
    EXPECT_EQ(recorder->line(), "Off. Open Ask tandro from the menu bar or with ⌘K in tandro.");
    // Off is stored under its own key with no chord beside it, so a chord's absence alone is not
    // what marks the shortcut as off.
    EXPECT_EQ(defaults->keys(), std::vector<std::string>{std::string(device::AskShortcut::offKey)});
    EXPECT_EQ(host->label(), std::nullopt);

    ui.find(by::button("Use Alt+Space again")).tap();
    // Loading from the store, not asking the recorder, shows that the default will also be in
    // force after a restart.
    EXPECT_EQ(device::AskShortcut::load(*defaults, false), optionSpace);
    EXPECT_EQ(host->label(), "⌥Space");
    EXPECT_EQ(recorder->line(), "Off. Open Ask tandro from the menu bar or with ⌘K in tandro.");
    EXPECT_FALSE(ui.has(by::button("Use Alt+Space again")));
}

// A chord saved while the hot key is paused is only registered on resume; a refusal there is shown.
TEST_F(RowTest, AChordRefusedOnResumeIsReported) {
    const KeyChord held{16, cmd | shift};
    // Has to be set before the chord is typed, because saving resumes the host and that is when
    // the grab is tried. Code 16 is Y, hence Ctrl+Shift+Y in the message.
    grab->refuse({held.keyCode, held.modifiers.rawValue});
    ui.find(by::button("Change…")).tap();
    press(held.keyCode, held.modifiers);
    // The refused chord stays the recorder's current one while the host has no label, so the
    // choice is kept although no key works.
    EXPECT_EQ(recorder->current(), held);
    EXPECT_EQ(host->label(), std::nullopt);
    EXPECT_EQ(ui.find(by::testId("status")).text(), "Another app already has Ctrl+Shift+Y. Pick another.");
}

// Where the desktop takes no key over other apps (Wayland) the row offers no key and no way to record one,
// and says why, naming the desktop's own keyboard settings as the way and the command to give it.
TEST(AskShortcutRowWithoutGrabs, OffersNoRecorderAndSaysTheKeyWorksOnX11Only) {
    const std::string x11Only =
        "A key over any app works on X11 only. To open Ask tandro with a key here, add a "
        "shortcut in your desktop\u2019s keyboard settings that runs this command:";
    // One pass with a stored chord and one with the key off, because the row has to say the same
    // in both.
    for (const std::optional<KeyChord> stored :
         {std::optional(KeyChord{38, cmd | opt}), std::optional<KeyChord>()}) {
        SCOPED_TRACE(stored ? stored->symbols() : "off");
        auto host = std::make_shared<device::AskHotkey>(
            std::shared_ptr<platform::hotkey::GlobalHotkey>(platform::hotkey::makeUnavailableGlobalHotkey()));
        // The host reports failure for a chord it cannot grab, but success for none, as there is
        // nothing to register.
        EXPECT_EQ(host->useShortcut(stored), !stored);
        auto announcer = std::make_shared<RecordingAnnouncer>();
        auto defaults = SettingsStore::inMemory();
        auto recorder = std::make_shared<AskShortcutRecorder>(
            stored, defaults, host, [] { return device::ConflictSnapshot{}; }, announcer,
            AskShortcutRecorder::KeyboardSettings{}, "'/opt/my apps/tandro' --ask");
        ui::test::Host ui;
        ui.mount(AskShortcutRow{recorder, false, nullptr});
        EXPECT_EQ(ui.find(by::testId("status")).text(), x11Only);
        EXPECT_EQ(ui.find(by::testId("askCommand")).text(), "'/opt/my apps/tandro' --ask")
            << "as it came, to be pasted";
        EXPECT_FALSE(ui.has(by::testId("keycap"))) << "a key that does nothing here shows";
        EXPECT_FALSE(ui.has(by::button("Change\u2026")));
        EXPECT_FALSE(ui.has(by::button("Use Alt+Space again")));
        recorder->start(); // nothing to record with
        // Would be a valid chord elsewhere. Here start had no effect, so the recorder drops it and
        // neither the store nor the announcer hears of it.
        recorder->key(16, cmd | shift);
        ui.settle();
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(recorder->current(), stored);
        EXPECT_TRUE(defaults->keys().empty());
        EXPECT_TRUE(announcer->said.empty());
        EXPECT_EQ(ui.find(by::testId("status")).text(), x11Only);
    }
}

TEST_F(RowTest, TheRowGoingAwayCancelsTheRecording) {
    ui.find(by::button("Change…")).tap();
    // Mounting something else removes the row. If that did not cancel the recording, the host
    // would stay paused and the Ask key would be dead with no row left to resume it.
    ui.mount(ui::Empty());
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(host->paused());
    EXPECT_EQ(host->label(), "⌥Space");
}

TEST_F(RowTest, KeysAreCapturedExactlyWhileRecording) {
    auto capture = std::make_shared<platform::hotkey::FakeKeyCapture>();
    ui.mount(AskShortcutRow{recorder, false, capture});
    // The result says whether the capture took the key: false lets it through to the app, so
    // Ctrl+W still works while nothing is being recorded.
    EXPECT_FALSE(capture->key(device::KeyCode::w, cmd.rawValue)) << "not recording: keys reach the app";
    ui.find(by::button("Change…")).tap();
    ASSERT_TRUE(capture->flags((ctrl | opt).rawValue));
    ui.settle();
    EXPECT_EQ(keycap(), "Alt+Super+…");
    ASSERT_TRUE(capture->key(device::KeyCode::j, (ctrl | opt).rawValue));
    ui.settle();
    // Typed through the capture, so this covers the whole way from a raw modifier value to a
    // stored chord.
    EXPECT_EQ(recorder->current(), KeyChord::controlOption(device::KeyCode::j));
    EXPECT_FALSE(capture->running) << "saved: capture ended";

    ui.find(by::button("Change…")).tap();
    EXPECT_TRUE(capture->running);
    // Removing the row during a recording has to stop the capture as well, or it would go on
    // swallowing the app's keys.
    ui.mount(ui::Empty());
    EXPECT_FALSE(capture->running);
    EXPECT_FALSE(host->paused());
}

// A chord another program holds takes its key away, and the modifiers' release with it: the keycap goes back
// to "Type the new keys…", the line says another app has the key, and the recording goes on.
TEST_F(RowTest, AChordAnotherProgramTookIsSaid) {
    auto capture = std::make_shared<platform::hotkey::FakeKeyCapture>();
    ui.mount(AskShortcutRow{recorder, false, capture});
    ui.find(by::button("Change…")).tap();
    ASSERT_TRUE(capture->flags((cmd | opt).rawValue));
    ui.settle();
    EXPECT_NE(keycap(), "Type the new keys…");
    // Reports only the modifiers that were held, since the key itself went to the other program.
    // That is why the message names "Ctrl+Alt+…" and no letter.
    ASSERT_TRUE(capture->lost((cmd | opt).rawValue));
    ui.settle();
    EXPECT_EQ(keycap(), "Type the new keys…");
    EXPECT_EQ(ui.find(by::testId("status")).text(),
              "Another app already has that Ctrl+Alt+\u2026 key. Pick another.");
    ASSERT_FALSE(announcer->said.empty());
    // The announcement is the recorder's own line, so what is spoken and what is shown come from
    // one text.
    EXPECT_EQ(announcer->said.back().text, *recorder->line());
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_TRUE(host->paused());
}

} // namespace
} // namespace tandro
