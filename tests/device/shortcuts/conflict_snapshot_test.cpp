/*
 * Tests the plain data a clash check works from: the empty snapshot, the parsers that turn
 * key-equivalent text, menu attributes and system hotkey parameters into a KeyChord, and the fixed
 * tables of hotkeys and known apps. The parsers keep no state and give an empty result when the
 * input names no usable key.
 */
#include "device/shortcuts/conflict_snapshot.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

constexpr auto kCtrl = ChordModifiers::control;
constexpr auto kOpt = ChordModifiers::option;
constexpr auto kShift = ChordModifiers::shift;
constexpr auto kCmd = ChordModifiers::command;

TEST(ConflictSnapshot, EmptySnapshot) {
    const ConflictSnapshot empty;
    EXPECT_TRUE(empty.systemHotkeys.empty() && empty.userKeyEquivalents.empty() && empty.apps.empty() &&
                empty.menus.empty() && empty.registrationFailures.empty());
    EXPECT_EQ(empty.runningAppsScanned, 0);
    EXPECT_FALSE(empty.fnUsage);
    // Hands and side detection start as true, unlike the other flag here, so code that builds a
    // snapshot has to switch them off explicitly.
    EXPECT_TRUE(empty.handsAllowed);
    EXPECT_FALSE(empty.rightControlSeen);
    EXPECT_TRUE(empty.keyboardTellsSides);
}

// The prefixes are ^ control, ~ option, $ shift and @ command, followed by exactly one key
// character. A capital implies shift: "@K" gains it, while "^$A" already has it and equals "^$a".
// A character without a known key code gives nothing.
TEST(UserKeyEquivalent, Parse) {
    struct Case {
        const char* text;
        std::optional<KeyChord> chord;
    };
    const Case cases[] = {
        {"^$a", KeyChord{0, kCtrl | kShift}},
        {"^$A", KeyChord{0, kCtrl | kShift}},
        {"@~k", KeyChord{40, kOpt | kCmd}},
        {"@K", KeyChord{40, kShift | kCmd}},
        {"@", std::nullopt},
        {"", std::nullopt},
        {"@ab", std::nullopt},
        {"@é", std::nullopt},
        {"$", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserKeyEquivalent::parse(c.text), c.chord) << c.text;
    }
    EXPECT_EQ(UserKeyEquivalent::parse("@="), (KeyChord{24, kCmd}));
}

TEST(MenuItemShortcut, ChordFromAccessibilityAttributes) {
    // Command is implied when the modifier value is 0, and the 8 bit takes it away. So 1 | 2 | 4 |
    // 8 gives control, option and shift without command.
    EXPECT_EQ(MenuItemShortcut::chordFrom("K", std::nullopt, 0), (KeyChord{40, kCmd}));
    EXPECT_EQ(MenuItemShortcut::chordFrom("k", std::nullopt, 1 | 2 | 4 | 8),
              (KeyChord{40, kCtrl | kOpt | kShift}));
    // The character has no key code, so the virtual key decides. A virtual key of 0 counts as
    // absent here, although 0 is also the code for A.
    EXPECT_EQ(MenuItemShortcut::chordFrom("é", 96, 0), (KeyChord{96, kCmd}));
    EXPECT_FALSE(MenuItemShortcut::chordFrom("é", 0, 0));
    EXPECT_FALSE(MenuItemShortcut::chordFrom(std::nullopt, std::nullopt, 0));
}

TEST(SystemHotkeyNames, TablesChordsAndIdentities) {
    EXPECT_EQ(SystemHotkeyNames::table().size(), 44u);
    EXPECT_EQ(SystemHotkeyNames::defaultChords().size(), 36u);
    EXPECT_EQ(SystemHotkeyNames::defaultChords().at(121), (KeyChord{21, kCtrl}));
    EXPECT_EQ(SystemHotkeyNames::table().at(80), "Move left a space");
    // The three values are character, key code and modifier flags. The character does not affect
    // the chord, and the 0x800000 flag on key 123 is dropped. A short list, a key code of 65535 or
    // a negative number gives no chord.
    EXPECT_EQ(SystemHotkeyNames::chord({32, 49, 0x40000}), (KeyChord{49, kCtrl}));
    EXPECT_EQ(SystemHotkeyNames::chord({65535, 123, 0x40000 | 0x800000}), (KeyChord{123, kCtrl}));
    EXPECT_EQ(SystemHotkeyNames::chord({0, 4, 0x10000}), (KeyChord{4, ChordModifiers::capsLock}));
    EXPECT_FALSE(SystemHotkeyNames::chord({32, 49}));
    EXPECT_FALSE(SystemHotkeyNames::chord({32, 65535, 0}));
    EXPECT_FALSE(SystemHotkeyNames::chord({32, -1, 0}));
    EXPECT_FALSE(SystemHotkeyNames::chord({32, 49, -1}));

    const KeyChord ctrlSpace{49, kCtrl};
    const KeyChord ctrlOptSpace{49, kCtrl | kOpt};
    EXPECT_EQ(SystemHotkeyNames::identify(ctrlSpace, {}), 60);
    // The second argument overrides the default chords by identifier. Once 60 is moved to another
    // chord it no longer answers for Control-Space, so the match is 61, or nothing if no other
    // entry has it. When 70 and 65 both match, the lower one wins.
    EXPECT_EQ(SystemHotkeyNames::identify(ctrlSpace, {{60, ctrlOptSpace}, {61, ctrlSpace}}), 61);
    EXPECT_FALSE(SystemHotkeyNames::identify(ctrlSpace, {{60, ctrlOptSpace}}));
    EXPECT_EQ(SystemHotkeyNames::identify(ctrlSpace, {{70, ctrlSpace}, {65, ctrlSpace}}), 65);
    EXPECT_EQ((SystemHotkey{64, KeyChord{49, kCmd}, true}.name()), "Show Spotlight search");
    EXPECT_FALSE((SystemHotkey{999, KeyChord{49, kCmd}, true}.name()));
}

TEST(KnownAppShortcuts, InstalledAppsInTableOrderOnce) {
    ASSERT_EQ(KnownAppShortcuts::entries().size(), 15u);
    EXPECT_EQ(KnownAppShortcuts::rectangleRecommended().size(), 19u);
    EXPECT_EQ(KnownAppShortcuts::rectangleSpectacle().size(), 6u);
    EXPECT_EQ(KnownAppShortcuts::entries()[1].keys.size(), 16u);
    EXPECT_FALSE(KnownAppShortcuts::rectangleRecommended().back().meaning);
    // Two Alfred identifiers are reported as installed but give one entry. Results follow the
    // table, not the order of the tests in this predicate, and an app with no known keys is still
    // listed.
    const auto apps = KnownAppShortcuts::installed([](std::string_view id) {
        return id == "com.runningwithcrayons.Alfred-3" || id == "com.runningwithcrayons.Alfred" ||
               id == "com.raycast.macos" || id == "com.anthropic.claudefordesktop";
    });
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0].name, "Raycast");
    EXPECT_TRUE(apps[0].unreadable);
    EXPECT_EQ(apps[1].bundleID, "com.runningwithcrayons.Alfred");
    EXPECT_TRUE(apps[1].byDefault);
    EXPECT_EQ(apps[2].name, "Claude");
    EXPECT_TRUE(apps[2].keys.empty());
    EXPECT_EQ(fnUsageFrom(3), FnUsage::dictation);
    EXPECT_FALSE(fnUsageFrom(4));
    EXPECT_EQ(words(FnUsage::emoji), "show emoji");
}

} // namespace
} // namespace tandro::device
