/*
 * Checks which chords and hold keys may be used, and the reason given when one may not. A chord is
 * judged by the general rules, and naming the lookTalk action adds a limit on held modifiers; hold
 * keys have an overload of their own. Each result is ok, a warning that still allows the key, or a
 * block, and the latter two carry a reason that can be turned into a message.
 */
#include "device/shortcuts/shortcut_rules.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using namespace ShortcutRules;
using S = Reason::Simple;

constexpr auto kCtrl = ChordModifiers::control;
constexpr auto kOpt = ChordModifiers::option;
constexpr auto kShift = ChordModifiers::shift;
constexpr auto kCmd = ChordModifiers::command;
constexpr auto kFn = ChordModifiers::function;
constexpr ChordModifiers kNone{};

TEST(ShortcutRules, Chords) {
    struct Case {
        KeyChord chord;
        Verdict verdict;
    };
    const auto blocked = [](S s) { return Verdict::blocked(Reason::simple(s)); };
    // Neighbouring rows differ in one detail to pin each boundary. Function is dropped on a
    // function key before the lookup: code 96 with Function and Command is refused as {96, kCmd}.
    const Case cases[] = {
        {{49, kOpt}, Verdict::ok()},
        {{36, kOpt}, Verdict::ok()},
        {{123, kOpt | kShift}, Verdict::ok()},
        {{40, kOpt}, blocked(S::optionTypes)},
        {{51, kOpt}, blocked(S::optionEdits)},
        {{96, kNone}, Verdict::warn(Reason::simple(S::brightnessOrVolume))},
        {{105, kNone}, Verdict::ok()},
        {{40, kNone}, blocked(S::noModifier)},
        {{96, kShift}, Verdict::ok()},
        {{40, kShift}, blocked(S::shiftOnly)},
        {{40, kFn}, blocked(S::fnWithoutFunctionKey)},
        {{96, kFn}, Verdict::warn(Reason::simple(S::brightnessOrVolume))},
        {{105, kFn}, Verdict::ok()},
        {{96, kFn | kCmd}, Verdict::blocked(Reason{Reason::Reserved{{96, kCmd}, "VoiceOver"}})},
        {{12, kCmd | ChordModifiers::capsLock}, blocked(S::capsLock)},
        {{57, kCmd}, blocked(S::capsLock)},
        {{55, kNone}, blocked(S::modifiersOnly)},
        {{49, kCtrl | kOpt | kShift}, Verdict::ok()},
        {{40, kCtrl}, Verdict::ok()},
    };
    for (const auto& c : cases) {
        // The loop hides which row failed, so the chord is added to the failure text.
        EXPECT_EQ(validate(c.chord), c.verdict) << c.chord.symbols();
    }
}

TEST(ShortcutRules, MessagesOfTableEntries) {
    EXPECT_EQ(validate(KeyChord{12, kCmd}).reason()->message(), "⌘Q is how every app quits. Pick another.");
    EXPECT_EQ(validate(KeyChord{18, kCmd}).reason()->message(),
              "⌘1 is Go to page 1 in tandro’s windows. Pick another.");
    EXPECT_EQ(validate(KeyChord{25, kCmd}).reason()->message(),
              "⌘9 is Go to page 9 in tandro’s windows. Pick another.");
    EXPECT_EQ(Reason{Reason::Required{"Needed."}}.message(),
              "Needed. Type a new key, or Esc to keep this one.");
    // These pin the sizes of the tables, so adding or removing an entry means changing the count
    // here too.
    EXPECT_EQ(reserved().size(), 49u);
    EXPECT_EQ(ownWindowKeys().size(), 11u);
    EXPECT_FALSE(validate(KeyChord{49, kOpt}).reason());
    EXPECT_FALSE(validate(KeyChord{49, kOpt}).isBlocked());
}

TEST(ShortcutRules, LookTalkHoldsAtMostTwoModifiers) {
    const KeyChord three{49, kCtrl | kOpt | kShift};
    EXPECT_EQ(validate(three, ShortcutAction::summon), Verdict::ok());
    EXPECT_EQ(validate(three, ShortcutAction::lookTalk), Verdict::blocked(Reason::simple(S::holdTooMany)));
    // Caps Lock alone would also block this chord. The expected reason shows that the limit on
    // modifiers is applied first.
    EXPECT_EQ(
        validate(KeyChord{12, ChordModifiers::capsLock | kCtrl | kOpt | kCmd}, ShortcutAction::lookTalk),
        Verdict::blocked(Reason::simple(S::holdTooMany)));
}

TEST(ShortcutRules, HoldKeys) {
    // The number is a set of bits, one for each modifier. 3 has two bits and passes, 8 has one and
    // is too few, 11 is 8 + 2 + 1 and is too many; 12 has two but is a refused pair.
    const auto mods = [](std::int64_t raw) { return HoldKey::modifiers(HeldModifiers{raw}); };
    EXPECT_EQ(validate(mods(3)), Verdict::ok());
    EXPECT_EQ(validate(mods(12)), Verdict::blocked(Reason::simple(S::holdShiftCommand)));
    EXPECT_EQ(validate(mods(8)), Verdict::blocked(Reason::simple(S::holdSingleModifier)));
    EXPECT_EQ(validate(mods(0)), Verdict::blocked(Reason::simple(S::holdSingleModifier)));
    EXPECT_EQ(validate(mods(11)), Verdict::blocked(Reason::simple(S::holdTooMany)));
    EXPECT_EQ(validate(HoldKey::chord(KeyChord{49, kCtrl | kOpt | kCmd})),
              Verdict::blocked(Reason::simple(S::holdTooMany)));
    // A chord used as a hold key must pass the ordinary chord rules as well as the limit above.
    EXPECT_EQ(validate(HoldKey::chord(KeyChord{12, kCmd})).isBlocked(), true);
    ASSERT_EQ(holdChoices().size(), 9u);
    // Each offered choice must pass the same validation, so a new one that the rules refuse fails
    // here.
    for (const auto& key : holdChoices()) {
        EXPECT_EQ(validate(key), Verdict::ok()) << key.symbols();
    }
}

} // namespace
} // namespace tandro::device
