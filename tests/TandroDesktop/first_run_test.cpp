/*
 * Checks FirstRun by handing it callbacks that count and record, an in-memory settings store and a
 * fake hot key. A test sets up the chord and the system shortcuts it may clash with, calls check
 * with the signed-in state, then reads the conflict, the counters and the store. What must happen
 * once is remembered by two separate flags in the store, one for the permissions window and one
 * for the clash check. A second FirstRun over the same store therefore plays a later start of the
 * program.
 */
#include "TandroDesktop/chrome/first_run.hpp"

#include "TandroDesktop/chrome/global_shortcut.hpp"
#include "TandroDesktopApp/permissions/permissions_model.hpp"
#include "base/async/test_world.hpp"
#include "base/settings/settings_store.hpp"
#include "device/shortcuts/ask_shortcut.hpp"
#include "platform/hotkey/fake_global_hotkey.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using device::AskShortcut::controlOptionSpace;
using device::AskShortcut::optionSpace;
namespace AskShortcut = device::AskShortcut;

struct FirstRunTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<SettingsStore> defaults = SettingsStore::inMemory();
    std::shared_ptr<platform::hotkey::FakeGlobalHotkey> hotkey =
        std::make_shared<platform::hotkey::FakeGlobalHotkey>();
    // Owned here because FirstRun holds it weakly. A second make replaces it, so a test is done
    // with its earlier FirstRun by then.
    std::shared_ptr<GlobalShortcut> shortcut;
    // Copied out when the clash check asks for it, so it has to be filled before check, not before
    // make.
    device::ConflictSnapshot inUse;
    int snapshots = 0;
    std::vector<std::string> opened;

    // Wires a FirstRun to the fixture's store and counters; std::nullopt as the chord means the
    // Ask key is off.
    std::unique_ptr<FirstRun> make(std::optional<device::KeyChord> chord = optionSpace) {
        shortcut = std::make_shared<GlobalShortcut>(hotkey, chord, [] {});
        return std::make_unique<FirstRun>(
            FirstRun::Parts{defaults, shortcut, false,
                            [this] {
                                ++snapshots;
                                return inUse;
                            },
                            [this] {
                                // The flag is already set when the window opens.
                                EXPECT_EQ(defaults->getBool(PermissionChecklist::firstRunKey), true);
                                opened.push_back("permissions");
                            }});
    }
};

TEST_F(FirstRunTest, ThePermissionsWindowOpensOnceSignedIn) {
    auto firstRun = make();
    // A signed-out check must leave both flags unset, or the signed-in one after it would find its
    // work already done.
    firstRun->check(false);
    EXPECT_TRUE(opened.empty()) << "a start that ends signed out opens nothing";
    EXPECT_EQ(snapshots, 0) << "and checks no key";
    firstRun->check(true);
    EXPECT_EQ(opened, std::vector<std::string>{"permissions"});
    EXPECT_EQ(snapshots, 1);
    firstRun->check(false);
    firstRun->check(true);
    EXPECT_EQ(opened.size(), 1u) << "signing out and in again opens it no more";

    // Shares only the store and the fake hot key with the first, so the stored flags alone keep
    // the counts at 1.
    auto later = make();
    later->check(true);
    EXPECT_EQ(opened.size(), 1u) << "nor does a later start";
    EXPECT_EQ(snapshots, 1) << "the clash check runs once too";
}

TEST_F(FirstRunTest, WithTheKeyOffNothingIsCheckedUntilThereIsAChord) {
    auto firstRun = make(std::nullopt);
    firstRun->check(true);
    EXPECT_EQ(snapshots, 0);
    // An unset flag, not a stored false: the one clash check is still to be spent, and the start
    // with a chord below spends it.
    EXPECT_EQ(defaults->getBool(AskShortcut::firstRunKey), std::nullopt);

    auto later = make(optionSpace);
    later->check(true);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(defaults->getBool(AskShortcut::firstRunKey), true);
}

TEST_F(FirstRunTest, NoClashNoPrompt) {
    auto firstRun = make();
    firstRun->check(true);
    EXPECT_EQ(firstRun->conflict.peek(), std::nullopt);
}

// Where the desktop gives the program no key outside its windows (Wayland), a clash would be no question of
// the person's: nothing is asked, and a start where the key works checks it once.
TEST_F(FirstRunTest, WhereTheDesktopGivesNoHotKeyNothingIsAsked) {
    // A real clash is set up, so that the missing question can only come from the unavailable hot
    // key.
    inUse.systemHotkeys = {device::SystemHotkey{std::nullopt, optionSpace, true}};
    // Built by hand, since make would put in the fake hot key, which does register.
    shortcut = std::make_shared<GlobalShortcut>(
        std::shared_ptr<platform::hotkey::GlobalHotkey>(platform::hotkey::makeUnavailableGlobalHotkey()),
        optionSpace, [] {});
    FirstRun onWayland(FirstRun::Parts{defaults, shortcut, false,
                                       [this] {
                                           ++snapshots;
                                           return inUse;
                                       },
                                       [this] { opened.push_back("permissions"); }});
    onWayland.check(true);
    EXPECT_EQ(onWayland.conflict.peek(), std::nullopt) << "no question about the hot key";
    EXPECT_EQ(snapshots, 0) << "nor a look for one";
    EXPECT_EQ(opened, std::vector<std::string>{"permissions"}) << "the first-run window opens as ever";
    EXPECT_EQ(defaults->getBool(AskShortcut::firstRunKey), std::nullopt);

    // The same store and clash with a working hot key: the permissions flag is spent by now, the
    // clash flag is not.
    auto onX11 = make();
    onX11->check(true);
    EXPECT_TRUE(onX11->conflict.peek()) << "a later start where the key works asks once";
}

// The prompt waits while the permissions window the start opens has not drawn; a start that opens none has
// it at once.
TEST_F(FirstRunTest, ThePromptWaitsForThePermissionsWindowThisStartOpens) {
    inUse.systemHotkeys = {device::SystemHotkey{std::nullopt, optionSpace, true}};
    auto firstRun = make();
    firstRun->check(true);
    ASSERT_TRUE(firstRun->conflict.peek());
    // The conflict is already set at this point, so whoever shows the prompt has to look at
    // permissionsComing as well.
    EXPECT_TRUE(firstRun->permissionsComing.peek());
    firstRun->permissionsShown();
    EXPECT_FALSE(firstRun->permissionsComing.peek());
    EXPECT_TRUE(firstRun->conflict.peek()) << "the prompt is still to answer";

    // With only the clash flag gone, the next start finds the clash again but opens no window:
    // opened stays at 1 and nothing is left to wait for.
    defaults->remove(AskShortcut::firstRunKey);
    auto later = make();
    later->check(true);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(later->conflict.peek());
    EXPECT_FALSE(later->permissionsComing.peek()) << "no permissions window to wait for";
}

TEST_F(FirstRunTest, KeepChangesNothingStored) {
    inUse.systemHotkeys = {device::SystemHotkey{std::nullopt, optionSpace, true}};
    auto firstRun = make();
    firstRun->check(true);
    ASSERT_TRUE(firstRun->conflict.peek());
    EXPECT_EQ(firstRun->conflict.peek()->suggestion, controlOptionSpace);
    firstRun->keep();
    EXPECT_EQ(firstRun->conflict.peek(), std::nullopt);
    // The chord would read Option-Space even if keep had stored it; only the missing entry shows
    // that nothing was written.
    EXPECT_FALSE(defaults->contains(AskShortcut::chordKey));
    EXPECT_EQ(shortcut->chord(), optionSpace);
    EXPECT_EQ(shortcut->label(), "⌥Space");
}

// One call to use has to reach three places: the prompt closes, the store holds the new chord and
// the label gains the ⌃.
TEST_F(FirstRunTest, UseStoresRegistersAndShowsTheLabel) {
    inUse.systemHotkeys = {device::SystemHotkey{std::nullopt, optionSpace, true}};
    auto firstRun = make();
    firstRun->check(true);
    firstRun->use(*firstRun->conflict.peek()->suggestion);
    EXPECT_EQ(firstRun->conflict.peek(), std::nullopt);
    EXPECT_EQ(AskShortcut::load(*defaults, false), controlOptionSpace);
    EXPECT_EQ(shortcut->label(), "⌃⌥Space");
}

TEST_F(FirstRunTest, AChosenChordThatIsRefusedIsStoredAndShowsNoLabel) {
    auto firstRun = make();
    // Comes before use, which tries to register the chord at once. No check has run here, so use
    // works without a prompt too.
    hotkey->refuse({controlOptionSpace.keyCode, controlOptionSpace.modifiers.rawValue});
    firstRun->use(controlOptionSpace);
    EXPECT_EQ(AskShortcut::load(*defaults, false), controlOptionSpace);
    // The choice survives in the store, but no label is shown for a key that would not answer.
    EXPECT_EQ(shortcut->label(), std::nullopt);
}

TEST_F(FirstRunTest, WithNoFreeAlternativeThePromptHasNoSuggestion) {
    inUse.systemHotkeys = {device::SystemHotkey{std::nullopt, optionSpace, true}};
    // Takes every chord on the list as well as Option-Space itself. The conflict is still
    // reported, so its reader must cope with an empty suggestion.
    for (const auto& chord : AskShortcut::alternatives(false))
        inUse.systemHotkeys.push_back(device::SystemHotkey{std::nullopt, chord, true});
    auto firstRun = make();
    firstRun->check(true);
    ASSERT_TRUE(firstRun->conflict.peek());
    EXPECT_EQ(firstRun->conflict.peek()->suggestion, std::nullopt);
}

} // namespace
} // namespace tandro
