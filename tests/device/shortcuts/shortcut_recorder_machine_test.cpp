/*
 * Drives the recorder by hand and checks both the effects each call returns and the state it
 * leaves behind. Starting pauses the hotkeys and begins capture; a pressed key is then either
 * settled by the machine itself or put to the check function the test passes in, whose verdict and
 * clash list lead to a save, a refusal or a clash question. Effects are plain values compared in
 * order, so a reordered list fails as surely as a wrong one. The rule running through the tests is
 * that hotkeys stay paused for as long as capture lasts and are resumed once when it ends.
 */
#include "device/shortcuts/shortcut_recorder_machine.hpp"

#include <gtest/gtest.h>

namespace tandro::device {
namespace {

using M = ShortcutRecorderMachine;
using E = M::Effect;
using St = M::State;
using R = ShortcutRules::Reason;
using V = ShortcutRules::Verdict;

constexpr auto kCtrl = ChordModifiers::control;
constexpr auto kOpt = ChordModifiers::option;
constexpr auto kCmd = ChordModifiers::command;
constexpr ChordModifiers kNone{};

const KeyChord kOptSpace{49, kOpt};
const KeyChord kCtrlK{40, kCtrl};

E resume() {
    return E{E::Simple::resumeHotkeys};
}
E pause() {
    return E{E::Simple::pauseHotkeys};
}
E shake() {
    return E{E::Simple::shake};
}
// In the expectations below, high is true for refusals and clashes, and false for prompts and
// results such as a saved key.
E announce(std::string text, bool high) {
    return E{E::Announce{std::move(text), high}};
}

/// A check that counts its calls and answers from what the test sets.
struct FakeCheck {
    // Accepted with no clashes, so by default a new chord is saved at once. Tests replace this
    // between calls to act out rules or clashes that change while the recorder is open.
    M::Check answer{V::ok(), {}};
    int calls = 0;
    M::CheckFunction fn() {
        // The lambda holds a pointer to this object, so the FakeCheck must outlive it and stay in
        // place. The answer is read when the lambda runs, not when fn() is called.
        return [this](const KeyChord&) {
            ++calls;
            return answer;
        };
    }
};

// Hands back a machine that is already capturing and drops the effects of start(), so later
// expectations list only what follows. Pass std::nullopt for an action that has no key yet.
M recording(std::optional<KeyChord> oldKey = kOptSpace, bool canTurnOff = true) {
    auto m = M::make(ShortcutAction::summon, oldKey, canTurnOff);
    m.start();
    return m;
}

TEST(ShortcutRecorderMachine, IdleIgnoresEverythingButStart) {
    FakeCheck check;
    auto m = M::make(ShortcutAction::summon, kOptSpace, true);
    // Comparing with a full copy shows that the ignored calls changed no compared field, which a
    // look at the state alone would miss.
    const auto fresh = m;
    EXPECT_TRUE(m.key(40, kCtrl, check.fn()).empty());
    EXPECT_TRUE(m.flags(kCtrl).empty());
    EXPECT_TRUE(m.choose(ClashChoice::useAnyway).empty());
    EXPECT_TRUE(m.confirmOff(true).empty());
    EXPECT_TRUE(m.cancel().empty());
    EXPECT_TRUE(m.recheck(check.fn()).empty());
    EXPECT_EQ(m, fresh);
    EXPECT_EQ(check.calls, 0);
    EXPECT_FALSE(m.state.isCapturing());

    EXPECT_EQ(m.start(),
              (M::Effects{pause(), announce("Recording. Type the new keys, or Escape to cancel.", false)}));
    EXPECT_TRUE(m.state.isCapturing());
    // A second start during capture returns nothing; another pause here would need a second
    // resume.
    EXPECT_TRUE(m.start().empty());
}

TEST(ShortcutRecorderMachine, Flags) {
    auto m = recording();
    // Function is filtered out before the state is set, so Holding carries control and option
    // alone.
    m.flags(kCtrl | kOpt | ChordModifiers::function);
    EXPECT_EQ(m.state, (St{St::Holding{kCtrl | kOpt}}));
    // Letting go of the modifiers returns to Recording and does not end the capture.
    m.flags(kNone);
    EXPECT_EQ(m.state, St{St::Recording{}});
    // Nothing is left of these two after filtering, so the state stays Recording instead of
    // becoming an empty Holding.
    m.flags(ChordModifiers::function | ChordModifiers::capsLock);
    EXPECT_EQ(m.state, St{St::Recording{}});
}

TEST(ShortcutRecorderMachine, KeysThatEndOrKeepRecording) {
    FakeCheck check;
    {
        auto m = recording();
        m.flags(kOpt);
        // Pressing the present key counts as no change: capture ends without a Save, and the check
        // is not asked.
        EXPECT_EQ(m.key(49, kOpt, check.fn()), M::Effects{resume()}); // the old key again
        EXPECT_TRUE(m.state.is<St::Idle>());
    }
    for (const auto code : {KeyCode::escape, KeyCode::tab}) {
        auto m = recording();
        EXPECT_EQ(m.key(code, kNone, check.fn()), M::Effects{resume()});
    }
    {
        // With no old key there is nothing to turn off, so Delete just ends the capture instead of
        // asking.
        auto m = recording(std::nullopt);
        EXPECT_EQ(m.key(KeyCode::delete_, kNone, check.fn()), M::Effects{resume()});
    }
    {
        // A modifier's own key code arriving as a key press is swallowed, and capture goes on.
        auto m = recording();
        EXPECT_TRUE(m.key(KeyCode::shift, kNone, check.fn()).empty());
        EXPECT_TRUE(m.state.is<St::Recording>());
    }
    // This has to stand before the Caps Lock case: the endings above are decided by the machine
    // alone, while Caps Lock is put to the check and raises the count to one.
    EXPECT_EQ(check.calls, 0);
    {
        auto m = recording();
        check.answer = {V::blocked(R::simple(R::Simple::capsLock)), {}};
        const auto effects = m.key(KeyCode::capsLock, kNone, check.fn());
        EXPECT_EQ(effects, (M::Effects{shake(), announce("Caps Lock can’t be part of a shortcut.", true)}));
        // A refusal keeps the reason and the refused chord. No resume is among the effects,
        // because capture is still running.
        EXPECT_EQ(m.state, (St{St::Invalid{R::simple(R::Simple::capsLock), KeyChord{57, kNone}}}));
        EXPECT_EQ(check.calls, 1);
    }
}

TEST(ShortcutRecorderMachine, FnAndCapsLockNeverJoinTheChord) {
    KeyChord seen;
    auto m = recording();
    // A lambda replaces FakeCheck here in order to see the chord the check receives. Both flags
    // are stripped before that call, so code 96 reaches the check, and later the saved state, with
    // no modifiers.
    m.key(KeyCode::f5, ChordModifiers::function | ChordModifiers::capsLock, [&](const KeyChord& c) {
        seen = c;
        return M::Check{V::ok(), {}};
    });
    EXPECT_EQ(seen, (KeyChord{96, kNone}));
    EXPECT_EQ(m.state, (St{St::Saved{KeyChord{96, kNone}}}));
}

TEST(ShortcutRecorderMachine, DeleteTurnsOffOrRefuses) {
    FakeCheck check;
    auto m = recording();
    EXPECT_EQ(m.key(KeyCode::delete_, kNone, check.fn()),
              M::Effects{announce("Turn off Ask tandro? The key is kept for later.", false)});
    EXPECT_TRUE(m.state.is<St::ConfirmOff>());
    // While the turn-off question is open, a chord that would otherwise be saved is ignored.
    EXPECT_TRUE(m.key(40, kCtrl, check.fn()).empty());
    EXPECT_EQ(m.confirmOff(true),
              (M::Effects{E{E::Simple::turnOff}, resume(), announce("Ask tandro is off", false)}));
    // Turning off leaves oldKey in place. Recording the same chord again therefore counts as no
    // change and gives only a resume.
    EXPECT_EQ(m.oldKey, kOptSpace);
    m.start();
    EXPECT_EQ(m.key(49, kOpt, check.fn()), M::Effects{resume()});

    auto no = recording();
    no.key(KeyCode::delete_, kNone, check.fn());
    EXPECT_EQ(no.confirmOff(false), M::Effects{resume()});

    // With the last argument false, Delete is refused instead of leading to the question. The
    // stored reason holds just the first sentence; the hint about typing a new key is added when
    // the message is built.
    auto required = M::make(ShortcutAction::muteMe, kCtrlK, false);
    required.start();
    EXPECT_EQ(required.key(KeyCode::delete_, kNone, check.fn()),
              (M::Effects{
                  shake(),
                  announce("This one can’t be turned off. Type a new key, or Esc to keep this one.", true)}));
    EXPECT_EQ(required.state,
              (St{St::Invalid{R{R::Required{"This one can’t be turned off."}}, KeyChord{51, kNone}}}));
    EXPECT_EQ(required.key(KeyCode::escape, kNone, check.fn()), M::Effects{resume()});
    EXPECT_EQ(required.oldKey, kCtrlK);

    auto stop = M::make(ShortcutAction::stopTalking, KeyChord::escape, false);
    stop.start();
    // The announcement comes second, after the shake. at() throws if the list is shorter, so the
    // test fails instead of reading past the end.
    const auto effects = stop.key(KeyCode::delete_, kNone, check.fn());
    EXPECT_EQ(effects.at(1),
              announce("Esc always stops tandro talking. Type a new key, or Esc to keep this one.", true));

    // ⌘Delete is an ordinary chord.
    auto cmdDelete = recording();
    cmdDelete.key(KeyCode::delete_, kCmd, check.fn());
    EXPECT_TRUE(cmdDelete.state.is<St::Saved>());
}

TEST(ShortcutRecorderMachine, SavesWithWarningOrNone) {
    FakeCheck check;
    auto m = recording();
    // A warning does not stop the save; its reason travels inside the Save effect.
    check.answer = {V::warn(R::simple(R::Simple::brightnessOrVolume)), {}};
    EXPECT_EQ(m.key(KeyCode::f5, kNone, check.fn()),
              (M::Effects{E{E::Save{KeyChord{96, kNone}, R::simple(R::Simple::brightnessOrVolume)}}, resume(),
                          announce("Ask tandro is now F5", false)}));
    // oldKey changes as soon as the key is saved, while the state is still Saved. savedShown()
    // then moves Saved on to Idle.
    EXPECT_EQ(m.oldKey, (KeyChord{96, kNone}));
    EXPECT_FALSE(m.state.isCapturing());
    m.savedShown();
    EXPECT_TRUE(m.state.is<St::Idle>());
    m.start();
    check.answer = {V::ok(), {}};
    EXPECT_EQ(m.key(49, kCtrl | kOpt, check.fn()).at(0),
              (E{E::Save{KeyChord{49, kCtrl | kOpt}, std::nullopt}}));
    // Saved accepts a start without savedShown() first, and gives the same two effects as Idle:
    // the pause and the announcement.
    EXPECT_EQ(m.start().size(), 2u); // start again from saved
    EXPECT_EQ(m.key(49, kCtrl | kOpt, check.fn()), M::Effects{resume()});
}

TEST(ShortcutRecorderMachine, Clashes) {
    FakeCheck check;
    const ShortcutClash own{ShortcutClash::Own{ShortcutAction::shelf, false}, kCtrlK};
    const ShortcutClash mac{ShortcutClash::SystemShortcut{"Mission Control"}, kCtrlK};
    auto m = recording();
    // Only the first clash in the list is announced and kept in the state, so the order of the
    // list matters.
    check.answer = {V::ok(), {own, mac}};
    EXPECT_EQ(m.key(40, kCtrl, check.fn()), M::Effects{announce("⌃K is already Screenshot shelf", true)});
    EXPECT_EQ(m.state, (St{St::Clash{own, kCtrlK}}));
    // Escape with Command held does nothing here. Plain Escape, further down, goes back to
    // Recording instead of Idle, so it returns no resume.
    EXPECT_TRUE(m.key(KeyCode::escape, kCmd, check.fn()).empty());
    // A clash with another of the app's own actions cannot be forced; it has to be settled by
    // swap, useHere or another key.
    EXPECT_TRUE(m.choose(ClashChoice::useAnyway).empty());
    // Opening the settings leaves the clash in place, so the same chord can be looked at again
    // with recheck().
    EXPECT_EQ(m.choose(ClashChoice::openKeyboardShortcuts), M::Effects{E{E::Simple::openKeyboardShortcuts}});
    EXPECT_TRUE(m.state.is<St::Clash>());
    EXPECT_TRUE(m.key(KeyCode::escape, kNone, check.fn()).empty());
    EXPECT_TRUE(m.state.is<St::Recording>());

    m.key(40, kCtrl, check.fn());
    EXPECT_EQ(m.choose(ClashChoice::swap), (M::Effects{E{E::Swap{kCtrlK, ShortcutAction::shelf}}, resume(),
                                                       announce("Ask tandro is now Control K", false)}));

    auto here = recording();
    here.key(40, kCtrl, check.fn());
    EXPECT_EQ(here.choose(ClashChoice::useHere).at(0), (E{E::UseHere{kCtrlK, ShortcutAction::shelf}}));

    auto other = recording();
    // A system shortcut has no partner action to trade with, so swap and useHere do nothing, while
    // useAnyway gives SaveForced.
    check.answer = {V::ok(), {mac}};
    other.key(40, kCtrl, check.fn());
    EXPECT_TRUE(other.choose(ClashChoice::swap).empty());
    EXPECT_TRUE(other.choose(ClashChoice::useHere).empty());
    EXPECT_EQ(other.choose(ClashChoice::useAnyway).at(0), (E{E::SaveForced{kCtrlK}}));

    auto pick = recording();
    pick.key(40, kCtrl, check.fn());
    EXPECT_TRUE(pick.choose(ClashChoice::pickAnother).empty());
    EXPECT_TRUE(pick.state.is<St::Recording>());
    // Picking another key kept the hotkeys paused, so the resume is still owed and comes with
    // cancel().
    EXPECT_EQ(pick.cancel(), M::Effects{resume()});
}

TEST(ShortcutRecorderMachine, SwapNeedsAnOldKeyTheRulesAllow) {
    FakeCheck check;
    const ShortcutClash own{ShortcutClash::Own{ShortcutAction::shelf, false}, kCtrlK};
    check.answer = {V::ok(), {own}};
    auto noOld = recording(std::nullopt);
    noOld.key(40, kCtrl, check.fn());
    EXPECT_FALSE(noOld.canSwap());
    EXPECT_TRUE(noOld.choose(ClashChoice::swap).empty());
    // Code 12 with Command is a reserved chord. A swap would hand this old key to the other
    // action, so it is refused just as it is when there is no old key.
    auto reservedOld = recording(KeyChord{12, kCmd});
    reservedOld.key(40, kCtrl, check.fn());
    EXPECT_FALSE(reservedOld.canSwap());
    EXPECT_TRUE(reservedOld.choose(ClashChoice::swap).empty());
    auto essential = recording();
    // With the second field of Own set to true, the other action can neither be swapped nor lose
    // its key. The false used above allows both.
    check.answer = {V::ok(), {ShortcutClash{ShortcutClash::Own{ShortcutAction::handsStop, true}, kCtrlK}}};
    essential.key(40, kCtrl, check.fn());
    EXPECT_TRUE(essential.choose(ClashChoice::swap).empty());
    EXPECT_TRUE(essential.choose(ClashChoice::useHere).empty());
}

TEST(ShortcutRecorderMachine, Recheck) {
    FakeCheck check;
    const ShortcutClash mac{ShortcutClash::SystemShortcut{"Mission Control"}, kCtrlK};
    const ShortcutClash app{ShortcutClash::OtherApp{"Magnet", true, std::nullopt}, kCtrlK};
    auto m = recording();
    check.answer = {V::ok(), {mac}};
    m.key(40, kCtrl, check.fn());
    check.answer = {V::ok(), {app}};
    // The chord still clashes, but with something else: the state takes over the new clash
    // silently.
    EXPECT_TRUE(m.recheck(check.fn()).empty());
    EXPECT_EQ(m.state, (St{St::Clash{app, kCtrlK}}));
    check.answer = {V::warn(R::simple(R::Simple::brightnessOrVolume)), {}};
    // recheck() is given no chord; it uses the one kept in the clash, and saves it once no clash
    // is left.
    EXPECT_EQ(m.recheck(check.fn()).at(0), (E{E::Save{kCtrlK, R::simple(R::Simple::brightnessOrVolume)}}));

    // A chord the rules now refuse is refused, never saved as a warning.
    auto refused = recording();
    check.answer = {V::ok(), {mac}};
    refused.key(40, kCtrl, check.fn());
    const R reason{R::Reserved{kCtrlK, "something"}};
    check.answer = {V::blocked(reason), {}};
    EXPECT_EQ(refused.recheck(check.fn()),
              (M::Effects{shake(), announce("⌃K is something. Pick another.", true)}));
    EXPECT_EQ(refused.state, (St{St::Invalid{reason, kCtrlK}}));
    // The refused chord never replaced the old key, and capture is still running, so cancel() has
    // a resume to give.
    EXPECT_EQ(refused.oldKey, kOptSpace);
    EXPECT_EQ(refused.cancel(), M::Effects{resume()});
}

TEST(ShortcutRecorderMachine, PauseAndResumePairUp) {
    // Every way back from capturing to idle or saved resumes exactly once.
    FakeCheck check;
    const std::vector<std::function<M::Effects(M&)>> endings{
        [&](M& m) { return m.cancel(); },
        [&](M& m) { return m.key(KeyCode::escape, kNone, check.fn()); },
        [&](M& m) { return m.key(49, kOpt, check.fn()); },
        [&](M& m) {
            // These effects are dropped without harm to the count: the question contains neither a
            // pause nor a resume.
            m.key(KeyCode::delete_, kNone, check.fn());
            return m.confirmOff(true);
        },
        [&](M& m) { return m.key(40, kCtrl, check.fn()); },
    };
    for (const auto& end : endings) {
        auto m = M::make(ShortcutAction::summon, kOptSpace, true);
        int balance = 0;
        // Adds one for a pause and takes one off for a resume. The first start gives 1, the second
        // adds nothing, the ending brings it to 0, and the late cancel must add nothing. A second
        // resume there would leave -1.
        const auto count = [&](const M::Effects& effects) {
            for (const auto& e : effects) {
                if (e == pause())
                    ++balance;
                if (e == resume())
                    --balance;
            }
        };
        count(m.start());
        count(m.start());
        count(end(m));
        count(m.cancel());
        EXPECT_EQ(balance, 0);
        EXPECT_FALSE(m.state.isCapturing());
    }
}

} // namespace
} // namespace tandro::device
