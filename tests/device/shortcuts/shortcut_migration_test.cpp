/*
 * Checks how the shortcut state is loaded from stored settings. load() takes the stored state if
 * there is one and otherwise builds it from the legacy keys, then fills in actions that have no
 * entry and switches off those whose default chord clashes, leaving a notice for each. Other tests
 * cover the way back to legacy values and reading from a SettingsStore. Defaults are plain maps
 * here, so only the last test needs a store.
 */
#include "device/shortcuts/shortcut_migration.hpp"

#include "base/settings/settings_store.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using namespace ShortcutMigration;
using enum ShortcutAction;
using B = ShortcutBinding;

const KeyChord kOptSpace{49, ChordModifiers::option};

/// A snapshot in which every default chord of the actions that are new since the legacy form clashes.
ConflictSnapshot clashingSnapshot() {
    ConflictSnapshot s;
    // These are the default keys of muteMe, endConversation, openMain and cheatSheet.
    for (const auto code : {46, 13, 31, 44}) {
        s.systemHotkeys.push_back({std::nullopt, KeyChord::controlOption(code), true});
    }
    s.systemHotkeys.push_back(
        {std::nullopt, KeyChord::controlOption(1), true}); // shelf: legacy, never checked
    return s;
}

TEST(ShortcutMigration, EmptyDefaultsBuildTheFactoryKeysAndTurnOffNewClashes) {
    const auto loaded = load({}, clashingSnapshot());
    EXPECT_TRUE(loaded.changed);
    EXPECT_FALSE(loaded.unreadable);
    const auto& s = loaded.state;
    EXPECT_EQ(s.holdKey(), ShortcutDefaults::holdKey());
    // pasteShelf is off by default; the other four are off because of their clashes. shelf clashes
    // too but stays on, since the legacy form already had it.
    EXPECT_EQ(s.off, (std::set<ShortcutAction>{pasteShelf, muteMe, endConversation, openMain, cheatSheet}));
    // Switching an action off keeps its default binding, so it can be switched on again with the
    // same key.
    for (const auto action : ShortcutActions::allCases()) {
        EXPECT_EQ(s.bindings.at(action), ShortcutDefaults::bindingsFor(action)) << rawValue(action);
    }
    ASSERT_EQ(s.notices.size(), 4u);
    EXPECT_EQ(s.notices[0].text, "Mute me was left without a key: ⌃⌥M is a macOS shortcut.");
    // The id is made from the action and the text, so the same notice gets the same id on each
    // load.
    EXPECT_EQ(s.notices[0].id, "muteMe:" + s.notices[0].text);
    EXPECT_EQ(s.notices[3].action, cheatSheet);

    // Loading the stored result again adds nothing.
    const auto again = load({{std::string(stateKey), s.json()}}, clashingSnapshot());
    EXPECT_EQ(again.state, s);
    EXPECT_FALSE(again.changed);
    EXPECT_FALSE(again.unreadable);
    EXPECT_EQ(load({}, {}).state, ShortcutDefaults::v1());
}

TEST(ShortcutMigration, StoredStateAsDataOrText) {
    const auto json = ShortcutDefaults::v1().json();
    const Defaults data{{std::string(stateKey), Bytes(json.begin(), json.end())}};
    EXPECT_EQ(load(data, {}), (Loaded{ShortcutDefaults::v1(), false, false}));
    // Covers a wrong type, JSON that is not an object, text that is not JSON, and a value of no
    // supported type.
    for (const DefaultsValue& bad : {DefaultsValue{std::int64_t{5}}, DefaultsValue{std::string("[1]")},
                                     DefaultsValue{std::string("not json")}, DefaultsValue{OtherValue{}}}) {
        // An unreadable state falls back to the legacy keys, which is why pasteShelf comes out on.
        // The result is flagged as unreadable, not as changed.
        const auto loaded = load({{std::string(stateKey), bad}, {std::string(legacyPasteKey), true}}, {});
        EXPECT_FALSE(loaded.changed);
        EXPECT_TRUE(loaded.unreadable);
        EXPECT_FALSE(loaded.state.off.contains(pasteShelf));
    }
}

TEST(ShortcutMigration, StoredStateGetsNewActionsAndASaneHoldKey) {
    auto old = ShortcutDefaults::v1();
    // A missing entry makes an action new, while an empty list means that it was left without a
    // key and must stay so.
    old.bindings.erase(openMain);
    old.bindings[showMeWhere] = {};
    // 12 is not an accepted hold, so the default hold key replaces it and the forced mark on
    // lookTalk is dropped.
    old.bindings[lookTalk] = {B::hold(HoldKey::modifiers(HeldModifiers{12}))};
    old.forced = {lookTalk};
    const auto loaded = load({{std::string(stateKey), old.json()}}, clashingSnapshot());
    EXPECT_TRUE(loaded.changed);
    EXPECT_EQ(loaded.state.holdKey(), ShortcutDefaults::holdKey());
    EXPECT_TRUE(loaded.state.forced.empty());
    EXPECT_TRUE(loaded.state.off.contains(openMain));
    // openMain alone gives a notice. The other clashing actions have entries already and are not
    // checked again.
    EXPECT_EQ(loaded.state.notices.size(), 1u);
    EXPECT_TRUE(loaded.state.bindings.at(showMeWhere).empty()); // an empty entry is not new

    // A warning does not count as blocked.
    auto chordHold = ShortcutDefaults::v1();
    chordHold.bindings[lookTalk] = {B::hold(HoldKey::chord(KeyChord{96, ChordModifiers{}}))};
    EXPECT_EQ(load({{std::string(stateKey), chordHold.json()}}, {}).state, chordHold);
}

TEST(ShortcutMigration, LegacyKeys) {
    // 0 for the hold means Look & talk is off, and false for a library key means that action is
    // off. Text that can't be parsed and values of the wrong type are ignored, so home and
    // handsStop stay on.
    Defaults d{
        {std::string(legacyHoldKey), std::int64_t{0}},
        {std::string(legacyPasteKey), true},
        {libraryKey(summon), std::string(R"({"carbonKeyCode":49,"carbonModifiers":2048})")},
        {libraryKey(shelf), false},
        {libraryKey(home), std::string("garbage")},
        {libraryKey(handsStop), std::int64_t{1}},
    };
    EXPECT_EQ(libraryKey(home), "KeyboardShortcuts_tandroHome");
    const auto s = fromLegacy(d);
    EXPECT_TRUE(s.off.contains(lookTalk));
    EXPECT_EQ(s.holdKey(), ShortcutDefaults::holdKey());
    EXPECT_FALSE(s.off.contains(pasteShelf));
    EXPECT_EQ(s.bindings.at(summon), std::vector<ShortcutBinding>{B::chord(kOptSpace)});
    EXPECT_TRUE(s.off.contains(shelf));
    // Off keeps the default binding here as well.
    EXPECT_EQ(s.bindings.at(shelf), ShortcutDefaults::bindingsFor(shelf));
    EXPECT_FALSE(s.off.contains(home));
    EXPECT_FALSE(s.off.contains(handsStop));
    // fromLegacy() gives no entry to actions the old form didn't know. load() relies on that gap
    // to find the new ones.
    EXPECT_FALSE(s.bindings.contains(openMain));

    EXPECT_EQ(fromLegacy({{std::string(legacyHoldKey), std::int64_t{10}}}).holdKey(),
              HoldKey::modifiers(HeldModifiers{10}));
    // 8 is not an accepted hold, so the default is used, but unlike 0 it does not switch the
    // action off.
    EXPECT_EQ(fromLegacy({{std::string(legacyHoldKey), std::int64_t{8}}}).holdKey(),
              ShortcutDefaults::holdKey());
    EXPECT_TRUE(fromLegacy({{std::string(legacyPasteKey), std::string("yes")}}).off.contains(pasteShelf));
}

TEST(ShortcutMigration, LibraryChord) {
    const auto chord = [](DefaultsValue v) { return libraryChord(&v); };
    EXPECT_EQ(chord(std::string(R"({"carbonKeyCode":49,"carbonModifiers":2048,"x":[]})")), kOptSpace);
    // 135168 is 0x21000, that is 131072 for Fn plus 4096 for Control.
    EXPECT_EQ(chord(std::string(R"({"carbonKeyCode":96,"carbonModifiers":135168})")),
              (KeyChord{96, ChordModifiers::function | ChordModifiers::control}));
    EXPECT_FALSE(libraryChord(nullptr));
    // The number must be whole and fit the key code: 49.5, 1e300 and 2^64 - 1 are refused rather
    // than rounded or cut.
    for (const DefaultsValue& bad :
         {DefaultsValue{std::int64_t{49}}, DefaultsValue{std::string("not json")},
          DefaultsValue{std::string("[49]")}, DefaultsValue{std::string(R"({"carbonKeyCode":49})")},
          DefaultsValue{std::string(R"({"carbonKeyCode":"49","carbonModifiers":0})")},
          DefaultsValue{std::string(R"({"carbonKeyCode":49.5,"carbonModifiers":0})")},
          DefaultsValue{std::string(R"({"carbonKeyCode":1e300,"carbonModifiers":0})")},
          DefaultsValue{std::string(R"({"carbonKeyCode":18446744073709551615,"carbonModifiers":0})")}}) {
        EXPECT_FALSE(libraryChord(&bad));
    }
    EXPECT_EQ(libraryJSON(kOptSpace), R"({"carbonKeyCode":49,"carbonModifiers":2048})");
    EXPECT_EQ(chord(libraryJSON(KeyChord{40, ChordModifiers{31}})), (KeyChord{40, ChordModifiers{31}}));
}

TEST(ShortcutMigration, LegacyValuesAndHoldValue) {
    auto s = ShortcutDefaults::v1();
    const auto values = libraryValues(s);
    EXPECT_EQ(values.size(), 16u);
    EXPECT_EQ(values.at(summon), LegacyValue::of(kOptSpace));
    // An action that is off is written as cleared. One bound to a watched key or a hold has no
    // chord the library could store, so its value is removed.
    EXPECT_EQ(values.at(pasteShelf).case_, LegacyValue::Case::cleared);
    EXPECT_EQ(values.at(stopTalking).case_, LegacyValue::Case::removed);
    EXPECT_EQ(values.at(lookTalk).case_, LegacyValue::Case::removed);
    EXPECT_EQ(legacyHoldValue(s), 3);
    s.setHoldKey(HoldKey::fn());
    // The old form can hold modifiers but not Fn, so Fn becomes 0, the same value as for an action
    // that is off.
    EXPECT_EQ(legacyHoldValue(s), 0);
    s.setHoldKey(HoldKey::modifiers(HeldModifiers{10}));
    s.off.insert(lookTalk);
    EXPECT_EQ(legacyHoldValue(s), 0);
}

TEST(ShortcutMigration, UsedBy) {
    const KeyChord c = kOptSpace;
    // These phrases follow the chord in a notice, as in “⌃⌥M is a macOS shortcut.”
    EXPECT_EQ(usedBy({ShortcutClash::Own{shelf, false}, c}), "is already Screenshot shelf");
    EXPECT_EQ(usedBy({ShortcutClash::AppShortcut{std::string("Mail"), "Send"}, c}), "is your “Send” in Mail");
    // The flag marks a default key, which the user may have changed, hence “may be”.
    EXPECT_EQ(usedBy({ShortcutClash::OtherApp{"Raycast", true, std::nullopt}, c}), "may be used by Raycast");
    EXPECT_EQ(usedBy({ShortcutClash::OtherApp{"Raycast", false, std::nullopt}, c}), "is used by Raycast");
    EXPECT_EQ(usedBy({ShortcutClash::Menu{"Notes", "x"}, c}), "is used by Notes");
    EXPECT_EQ(usedBy({ShortcutClash::RegistrationFailed{}, c}), "is held by another app");
}

TEST(ShortcutMigration, ReadsASettingsStore) {
    auto store = SettingsStore::inMemory();
    store->setString(libraryKey(summon), R"({"carbonKeyCode":49,"carbonModifiers":4096})");
    store->setBool(legacyPasteKey, true);
    store->setInt(legacyHoldKey, 10);
    store->setStringList("unrelated", {"a"});
    const auto defaults = readDefaults(*store);
    // Only keys the migration knows are read, so “unrelated” is skipped and three remain.
    EXPECT_EQ(defaults.size(), 3u);
    const auto loaded = load(defaults, {});
    EXPECT_EQ(loaded.state.chordFor(summon), (KeyChord{49, ChordModifiers::control}));
    EXPECT_EQ(loaded.state.holdKey(), HoldKey::modifiers(HeldModifiers{10}));
    // “[]” is valid JSON but not an object. The bytes are read without complaint, and load() is
    // what reports them as unreadable.
    store->setBytes(stateKey, std::vector<std::uint8_t>{'[', ']'});
    store->setStringList(libraryKey(shelf), {"x"});
    const auto more = readDefaults(*store);
    EXPECT_TRUE(std::holds_alternative<Bytes>(more.at(std::string(stateKey))));
    EXPECT_TRUE(std::holds_alternative<OtherValue>(more.at(libraryKey(shelf))));
    EXPECT_TRUE(load(more, {}).unreadable);
}

} // namespace
} // namespace tandro::device
