/*
 * Tests how the Ask shortcut is chosen, stored, registered at start-up and checked for clashes.
 * AskShortcut supplies the chords and the settings reading, AskHotkey holds the registration, and
 * a FakeGlobalHotkey shared with that host plays the system: a test names the chords to refuse,
 * acts through the host, then counts the grabs. The clash tests fill a ConflictSnapshot by hand,
 * so no real desktop is read.
 */
#include "device/shortcuts/ask_shortcut.hpp"

#include "base/settings/settings_store.hpp"
#include "device/shortcuts/ask_hotkey.hpp"
#include "platform/hotkey/fake_global_hotkey.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using platform::hotkey::FakeGlobalHotkey;
using platform::hotkey::StoredKey;

const auto ctrl = ChordModifiers::control;
const auto opt = ChordModifiers::option;
const auto shift = ChordModifiers::shift;
const auto cmd = ChordModifiers::command;

StoredKey stored(const KeyChord& chord) {
    return {chord.keyCode, chord.modifiers.rawValue};
}

// Vectors compare in order, and start-up walks the alternatives in this order, so moving an entry
// changes the chord a user ends up with. Key 49 is Space and 40 is K; the K chord is offered for
// the non-dev build alone.
TEST(AskShortcut, DefaultsAndAlternativesDependOnTheBuild) {
    EXPECT_EQ(AskShortcut::defaultChord(false).symbols(), "⌥Space");
    EXPECT_EQ(AskShortcut::defaultChord(true).symbols(), "⌃Space");
    EXPECT_EQ(AskShortcut::alternatives(true), (std::vector<KeyChord>{{49, ctrl | opt}, {49, ctrl | shift}}));
    EXPECT_EQ(AskShortcut::alternatives(false),
              (std::vector<KeyChord>{{49, ctrl | opt}, {49, opt | shift}, {40, opt | ctrl}}));
}

TEST(AskShortcut, LoadAndSave) {
    auto store = SettingsStore::inMemory();
    EXPECT_EQ(AskShortcut::load(*store, false), AskShortcut::optionSpace);
    EXPECT_EQ(AskShortcut::load(*store, true), AskShortcut::controlSpace);

    // Valid JSON without the fields, a chord lacking its modifiers and plain text that is not JSON
    // must all load as the default, and loading must not erase or rewrite the bytes.
    for (const std::string bad : {"{}", R"({"keyCode":40})", "nonsense"}) {
        store->setBytes(AskShortcut::chordKey,
                        std::span(reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size()));
        EXPECT_EQ(AskShortcut::load(*store, false), AskShortcut::optionSpace) << bad;
        EXPECT_TRUE(store->getBytes(AskShortcut::chordKey)) << "unreadable data stays";
    }

    const KeyChord chosen{16, cmd | shift};
    AskShortcut::save(chosen, *store);
    EXPECT_EQ(AskShortcut::load(*store, false), chosen);
    // Off is recorded apart from the chord: the bytes stay, yet load gives nullopt. That differs
    // from a store that was never written, which gives the build's default.
    AskShortcut::save(std::nullopt, *store);
    EXPECT_EQ(AskShortcut::load(*store, false), std::nullopt);
    EXPECT_TRUE(store->getBytes(AskShortcut::chordKey)) << "turning off keeps the chord";
    AskShortcut::save(AskShortcut::controlOptionSpace, *store);
    EXPECT_EQ(AskShortcut::load(*store, false), AskShortcut::controlOptionSpace);
    // Saving a chord must also clear the off flag, otherwise the stored chord would stay hidden
    // behind it.
    EXPECT_EQ(store->getBool(AskShortcut::offKey), false);
}

// Start-up registers the loaded chord and tries the alternatives only for a refused default.
TEST(AskShortcut, StartUpTriesTheAlternativesOnlyForTheDefault) {
    struct Case {
        const char* name;
        bool isDev;
        std::optional<KeyChord> loaded;
        std::vector<KeyChord> refused;
        AskShortcut::StartUp expected;
        // Counts attempts, refused ones included. When all four chords are refused the total is 5:
        // the default, its three alternatives, then the default once more to put the host back on
        // it.
        std::size_t grabs;
    };
    // Neither a default nor an alternative, so a refusal stops after one grab and the user's
    // choice is kept instead of being swapped for another chord.
    const KeyChord mine{16, cmd | shift};
    const Case cases[] = {
        {"default free", false, AskShortcut::optionSpace, {}, {AskShortcut::optionSpace, true}, 1},
        {"first alternative",
         false,
         AskShortcut::optionSpace,
         {AskShortcut::optionSpace},
         {AskShortcut::controlOptionSpace, true},
         2},
        {"dev second alternative",
         true,
         AskShortcut::controlSpace,
         {AskShortcut::controlSpace, AskShortcut::controlOptionSpace},
         {KeyChord{49, ctrl | shift}, true},
         3},
        {"own chord refused", false, mine, {mine}, {mine, false}, 1},
        {"off", false, std::nullopt, {}, {std::nullopt, false}, 0},
        // None registers: the host is left on the default, never on the last alternative tried.
        {"all refused",
         false,
         AskShortcut::optionSpace,
         {AskShortcut::optionSpace, AskShortcut::controlOptionSpace, KeyChord{49, opt | shift},
          KeyChord{40, opt | ctrl}},
         {AskShortcut::optionSpace, false},
         5},
    };
    for (const auto& c : cases) {
        auto hotkey = std::make_shared<FakeGlobalHotkey>();
        // Refusals must be in place before startUp, which grabs at once. The fake is new for each
        // case, so neither refusals nor grab counts carry over.
        for (const auto& chord : c.refused)
            hotkey->refuse(stored(chord));
        AskHotkey host(hotkey);
        EXPECT_EQ(AskShortcut::startUp(host, c.loaded, c.isDev), c.expected) << c.name;
        EXPECT_EQ(host.chord(), c.expected.chord) << c.name;
        // The chord and the label answer different questions: a refused chord is still remembered
        // by the host, but a label exists only while something is registered.
        EXPECT_EQ(host.label().has_value(), c.expected.registered) << c.name;
        EXPECT_EQ(hotkey->grabs.size(), c.grabs) << c.name;
    }
}

TEST(AskHotkey, AChordTakenWhilePausedIsRegisteredOnResumeAndARefusalIsReported) {
    auto hotkey = std::make_shared<FakeGlobalHotkey>();
    AskHotkey host(hotkey);
    ASSERT_TRUE(host.useShortcut(AskShortcut::optionSpace));
    EXPECT_EQ(host.label(), "⌥Space");

    // Pausing releases the key but keeps the chord, so the label goes while the choice survives
    // for resumeShortcut.
    host.pauseShortcut();
    EXPECT_FALSE(hotkey->held);
    EXPECT_EQ(host.label(), std::nullopt);
    const KeyChord taken{40, cmd | opt};
    hotkey->refuse(stored(taken));
    EXPECT_TRUE(host.useShortcut(taken)) << "paused: only recorded";
    // The one grab is still optionSpace. A true result while paused therefore says nothing about
    // whether the system will accept the chord; that answer comes from resumeShortcut.
    EXPECT_TRUE(hotkey->grabs.size() == 1);
    EXPECT_FALSE(host.resumeShortcut());
    EXPECT_EQ(host.chord(), taken);
    EXPECT_EQ(host.label(), std::nullopt);

    // The refused resume still ended the pause, so the host is paused again to have the next chord
    // recorded without a grab.
    host.pauseShortcut();
    host.useShortcut(AskShortcut::controlSpace);
    EXPECT_TRUE(host.resumeShortcut());
    EXPECT_EQ(host.label(), "⌃Space");
    EXPECT_TRUE(host.resumeShortcut()) << "already registered";
    // Three grabs in all: optionSpace, the refused chord and controlSpace. The second resume finds
    // the key registered and adds none.
    EXPECT_EQ(hotkey->grabs.size(), 3u);
}

TEST(AskHotkey, RefusesWhatCannotBeGrabbed) {
    auto hotkey = std::make_shared<FakeGlobalHotkey>();
    AskHotkey host(hotkey);
    EXPECT_FALSE(host.useShortcut(KeyChord{103, ChordModifiers::function}));
    // Must be refused, not cut down: the low 32 bits of this key code are 0, which is the code for
    // A, so truncation would register a different key.
    EXPECT_FALSE(host.useShortcut(KeyChord{std::int64_t{1} << 40, opt})) << "does not fit a registration";
    // Turning the shortcut off needs no grab, so it succeeds even though nothing is held
    // afterwards.
    EXPECT_TRUE(host.useShortcut(std::nullopt));
    EXPECT_EQ(host.label(), std::nullopt);
    EXPECT_FALSE(hotkey->held);
}

TEST(AskShortcut, FirstRunClashAndSuggestion) {
    ConflictSnapshot snapshot;
    EXPECT_EQ(AskShortcut::firstRunClash(AskShortcut::optionSpace, snapshot), std::nullopt);
    snapshot.systemHotkeys = {SystemHotkey{std::nullopt, AskShortcut::optionSpace, true}};
    EXPECT_TRUE(AskShortcut::firstRunClash(AskShortcut::optionSpace, snapshot));
    // The suggestion is the first alternative with no clash, here Control-Option-Space, as only
    // the default is occupied.
    EXPECT_EQ(AskShortcut::suggestion(false, snapshot), AskShortcut::controlOptionSpace);

    for (const auto& alternative : AskShortcut::alternatives(false))
        snapshot.systemHotkeys.push_back(SystemHotkey{std::nullopt, alternative, true});
    // With the default and its three alternatives all taken there is nothing left to offer, and
    // the result is empty rather than a clashing chord.
    EXPECT_EQ(AskShortcut::suggestion(false, snapshot), std::nullopt);
}

TEST(AskShortcut, CheckRunsTheRulesAndTheClashesForSummon) {
    ConflictSnapshot snapshot;
    snapshot.systemHotkeys = {SystemHotkey{std::nullopt, KeyChord{49, ctrl}, true}};
    const auto clashing = AskShortcut::check(KeyChord{49, ctrl}, AskShortcut::optionSpace, snapshot);
    EXPECT_FALSE(clashing.clashes.empty());
    const auto free = AskShortcut::check(AskShortcut::controlOptionSpace, AskShortcut::optionSpace, snapshot);
    EXPECT_TRUE(free.clashes.empty());
    EXPECT_FALSE(free.verdict.isBlocked());
    // A turned-off shortcut gives no binding entry at all, not an entry for summon with an empty
    // list.
    EXPECT_EQ(AskShortcut::state(std::nullopt).bindings.size(), 0u);
    EXPECT_EQ(AskShortcut::state(AskShortcut::optionSpace).bindings.at(ShortcutAction::summon),
              std::vector{ShortcutBinding::chord(AskShortcut::optionSpace)});
}

TEST(AskShortcut, CheckedLine) {
    ConflictSnapshot snapshot;
    EXPECT_EQ(AskShortcut::checkedLine(snapshot), "Checked against macOS’s own keys.");
    snapshot.apps = {InstalledAppKeys{"a.id", "A", {}}, InstalledAppKeys{"b.id", "B", {}}};
    EXPECT_EQ(AskShortcut::checkedLine(snapshot), "Checked against macOS and A and B.");
}

} // namespace
} // namespace tandro::device
