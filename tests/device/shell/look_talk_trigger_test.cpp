/*
 * Drives LookTalkTrigger with key events and explicit times, and compares the outputs it returns.
 * Modifier changes go in through flags, and a Schedule output asks the caller to come back with
 * tick at that time, which is when a hold becomes a talk. A chord hold key uses comboDown and
 * comboUp instead. Since the trigger keeps state between calls, the order of calls in a test
 * matters, and a new case usually starts with a new trigger.
 */
#include "device/shell/look_talk_trigger.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using Out = LookTalkTrigger::Output;
using Outs = std::vector<Out>;
using Gates = LookTalkTrigger::Gates;

constexpr std::uint64_t kHeld = 0x40000 | 0x80000; // control and option, the default hold key
constexpr std::int64_t kEscape = 53;
constexpr std::int64_t kCheatSheet = 44;
// The first gate says that secure input is on, the second that a hold is allowed.
const Gates kOpen{false, true};

ShortcutSettings settings() {
    ShortcutSettings s;
    s.cheatSheetKeyCode = kCheatSheet;
    return s;
}

// With a chord as the hold key, talks start through comboDown and not through flags.
ShortcutSettings chordSettings(LookTalkMode mode = LookTalkMode::hold) {
    ShortcutSettings s = settings();
    s.holdKey = HoldKey::chord(KeyChord::controlOption(1));
    s.lookTalkMode = mode;
    return s;
}

/// Holds the key past the threshold with the given gates.
Outs hold(LookTalkTrigger& t, Gates gates) {
    // The press at 10.0 starts nothing yet. It asks for a tick 0.3 seconds later, and what that
    // tick returns depends on the gates.
    Outs first = t.flags(kHeld, 10.0, gates);
    EXPECT_EQ(first, (Outs{Out::schedule(10.3)}));
    return t.tick(10.3, gates);
}

TEST(LookTalkTrigger, HoldTalksAndReleaseSends) {
    LookTalkTrigger t(settings());
    EXPECT_EQ(hold(t, kOpen), (Outs{Out::talkBegan()}));
    EXPECT_TRUE(t.talking());
    // The flag in talkEnded tells a talk that is to be sent (true) from one that is dropped
    // (false).
    EXPECT_EQ(t.flags(0, 11.0, kOpen), (Outs{Out::talkEnded(true)}));
    EXPECT_FALSE(t.talking());
}

TEST(LookTalkTrigger, GatesRefuseAHold) {
    LookTalkTrigger secure(settings());
    // Secure input is reported to the caller, while a hold that is merely not allowed ends without
    // any output.
    EXPECT_EQ(hold(secure, Gates{true, true}), (Outs{Out::secureInputBlocked()}));
    EXPECT_FALSE(secure.talking());
    LookTalkTrigger notAllowed(settings());
    EXPECT_EQ(hold(notAllowed, Gates{false, false}), Outs{});
    EXPECT_FALSE(notAllowed.talking());
}

TEST(LookTalkTrigger, DoubleTapIgnoresAllowedButNotSecureInput) {
    for (const auto& [gates, expected] : std::vector<std::pair<Gates, Out>>{
             {Gates{false, false}, Out::handsFree()}, {Gates{true, true}, Out::secureInputBlocked()}}) {
        LookTalkTrigger t(settings());
        Outs all;
        // Two short taps, with the second press 0.2 seconds after the first release. Both are
        // released before the 0.3 second hold threshold, so no talk starts in between.
        for (const auto& [flags, at] :
             std::vector<std::pair<std::uint64_t, double>>{{kHeld, 1.0}, {0, 1.1}, {kHeld, 1.3}, {0, 1.35}}) {
            for (const auto& out : t.flags(flags, at, gates)) {
                // Requests for a later tick are left out, so that what remains is the result of
                // the double tap.
                if (!std::holds_alternative<Out::Schedule>(out.value)) {
                    all.push_back(out);
                }
            }
        }
        EXPECT_EQ(all, (Outs{expected}));
    }
}

TEST(LookTalkTrigger, EscapeAndTheCheatSheetKey) {
    LookTalkTrigger held(settings());
    hold(held, kOpen);
    EXPECT_EQ(held.key(kEscape, true), (Outs{Out::talkEnded(false)}));

    LookTalkTrigger idle(settings());
    // With no talk to cancel, Escape asks for speech to stop, unless the setting for watching
    // Escape is off.
    EXPECT_EQ(idle.key(kEscape, true), (Outs{Out::stopTalking()}));
    auto quiet = settings();
    quiet.stopTalkingWatchesEscape = false;
    LookTalkTrigger ignoring(quiet);
    EXPECT_EQ(ignoring.key(kEscape, true), Outs{});

    LookTalkTrigger sheet(settings());
    hold(sheet, kOpen);
    // The modifiers of the hold key are also part of this shortcut, so the hold has already begun
    // a talk. It is dropped first, and then the sheet opens.
    EXPECT_EQ(sheet.key(kCheatSheet, false), (Outs{Out::talkEnded(false), Out::cheatSheet()}));
    LookTalkTrigger nothing(settings());
    EXPECT_EQ(nothing.key(kCheatSheet, false), Outs{});
}

TEST(LookTalkTrigger, AnyOtherKeyLeavesAToggledTalkOn) {
    auto s = settings();
    s.lookTalkMode = LookTalkMode::toggle;
    s.doubleTapEnabled = false;
    LookTalkTrigger t(s);
    Outs all;
    // In toggle mode a tap is enough: the key is up again at 1.1 and the talk stays on. Outputs
    // are gathered so that their number can be shown if it did not start.
    for (const auto& [flags, at] : std::vector<std::pair<std::uint64_t, double>>{{kHeld, 1.0}, {0, 1.1}}) {
        for (const auto& out : t.flags(flags, at, kOpen)) {
            all.push_back(out);
        }
    }
    for (const auto& out : t.tick(2.0, kOpen)) {
        all.push_back(out);
    }
    ASSERT_TRUE(t.talking()) << all.size();
    EXPECT_EQ(t.key(12, false), Outs{});
    EXPECT_TRUE(t.talking());
    EXPECT_EQ(t.key(kEscape, true), (Outs{Out::talkEnded(false)}));
    EXPECT_FALSE(t.talking());
}

TEST(LookTalkTrigger, ChordHoldKey) {
    LookTalkTrigger t(chordSettings());
    EXPECT_EQ(t.comboDown(kOpen), (Outs{Out::talkBegan()}));
    // A second press without a release, as key repeat produces, must not begin another talk, and a
    // second release must not end one twice.
    EXPECT_EQ(t.comboDown(kOpen), Outs{});
    EXPECT_EQ(t.comboUp(), (Outs{Out::talkEnded(true)}));
    EXPECT_EQ(t.comboUp(), Outs{});

    EXPECT_EQ(t.comboDown(kOpen), (Outs{Out::talkBegan()}));
    EXPECT_EQ(t.key(kEscape, true), (Outs{Out::talkEnded(false)}));
    // Escape has to clear this flag as well. Otherwise the next press would be taken for a repeat
    // and the gates would not be looked at.
    EXPECT_FALSE(t.comboTalking);
    EXPECT_EQ(t.comboDown(Gates{true, true}), (Outs{Out::secureInputBlocked()}));
    EXPECT_EQ(t.comboDown(Gates{false, false}), Outs{});

    LookTalkTrigger toggle(chordSettings(LookTalkMode::toggle));
    EXPECT_EQ(toggle.comboDown(kOpen), (Outs{Out::talkBegan()}));
    // In toggle mode the release does nothing, and the second press is what sends.
    EXPECT_EQ(toggle.comboUp(), Outs{});
    EXPECT_EQ(toggle.comboDown(kOpen), (Outs{Out::talkEnded(true)}));

    LookTalkTrigger modifiers(settings());
    // The default hold key is made of modifiers, so chord events mean nothing to this trigger.
    EXPECT_EQ(modifiers.comboDown(kOpen), Outs{});
    auto off = chordSettings();
    off.holdEnabled = false;
    LookTalkTrigger disabled(off);
    EXPECT_EQ(disabled.comboDown(kOpen), Outs{});
}

TEST(LookTalkTrigger, SettingsChanges) {
    auto s = settings();
    s.doubleTapGap = 0.3;
    LookTalkTrigger t(s);
    hold(t, kOpen);
    s.doubleTapGap = 0.35;
    EXPECT_EQ(t.settingsChanged(s), (Outs{Out::talkEnded(false)}));
    EXPECT_FALSE(t.talking());

    s.doubleTapGap = 0.6;
    LookTalkTrigger clamped(s);
    hold(clamped, kOpen);
    // Changes are compared after the gap is limited. 0.6 and 0.7 come out the same, so the talk
    // goes on, while 0.3 to 0.35 is a real change and drops it.
    s.doubleTapGap = 0.7;
    EXPECT_EQ(clamped.settingsChanged(s), Outs{});
    EXPECT_TRUE(clamped.talking());

    LookTalkTrigger chord(chordSettings());
    chord.comboDown(kOpen);
    EXPECT_EQ(chord.settingsChanged(chordSettings(LookTalkMode::toggle)), (Outs{Out::talkEnded(false)}));
    EXPECT_FALSE(chord.comboTalking);
}

TEST(LookTalkTrigger, ChordsPointerAndReset) {
    LookTalkTrigger t(settings());
    hold(t, kOpen);
    EXPECT_EQ(t.chord(), (Outs{Out::talkEnded(false)}));
    // The chord has already ended the talk, so the pointer event has nothing left to cancel.
    EXPECT_EQ(t.pointer(), Outs{});
    LookTalkTrigger r(settings());
    hold(r, kOpen);
    EXPECT_EQ(r.tapReset(), (Outs{Out::talkEnded(false)}));
    // The reset must also return the gesture to idle, or the key still being held could carry on
    // the old hold.
    EXPECT_EQ(r.gesture.state, HoldGesture::State::simple(HoldGesture::State::Simple::idle));
    EXPECT_EQ(r.tapReset(), Outs{});
}

} // namespace
} // namespace tandro::device
