/*
 * Checks the texts, colours and buttons shown for a live voice conversation, from the large bubble
 * to the menu bar pill and the settings line. The view is computed from a state, the limits, the
 * current time and an optional microphone name, so the tests compare plain values against a fixed
 * instant. Small helpers build those inputs and read the product name from the brand. The rest
 * covers number formatting at its extremes and the choice of a reason for pausing.
 */
#include "device/shell/desktop_live_bubble.hpp"

#include "core/kit_brand.hpp"
#include "device/shell/whole_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tandro::device {
namespace {

using voice::LiveConversationPhase;
using voice::LiveConversationState;
using voice::LiveProblem;
using Phase = LiveConversationPhase;
using Tone = DesktopLiveView::Tone;
using Action = DesktopLiveView::Action;
using Button = DesktopLiveView::Button;
using Style = DesktopLiveMenuPill::Style;

// A fixed time that is not zero, so instants before it can be formed as well.
const rt::Instant kNow = rt::Instant(std::chrono::seconds(1000));
// The expected texts with counts in them, such as 3 of 5, are written for these default limits.
const voice::LiveLimits kLimits{};

// A negative number gives an instant that has already passed.
rt::Instant in(double seconds) {
    return kNow + rt::secs(seconds);
}

// Fields that aren't passed keep their defaults. A test that needs a trigger sets it on the
// result.
LiveConversationState state(Phase phase, bool muted = false, bool mutedSpeech = false) {
    LiveConversationState s;
    s.phase = std::move(phase);
    s.muted = muted;
    s.mutedSpeech = mutedSpeech;
    return s;
}

DesktopLiveView view(const LiveConversationState& s, std::optional<std::string> mic = std::nullopt) {
    return DesktopLiveBubble::view(s, kLimits, kNow, mic);
}

// Read from the brand at run time, so the expected texts follow a change of name.
const std::string& name() {
    return KitBrand::current().name;
}

TEST(DesktopLiveBubble, StatusToneControlsAndCapsuleByPhase) {
    // One expected view per phase: status is the long text in the bubble, capsule the short one.
    struct Row {
        Phase phase;
        std::string status;
        Tone tone;
        bool controls;
        std::string capsule;
    };
    // Listening has no deadline here and so shows no countdown. In the Ended row 2.5 minutes round
    // up to 3. Controls are off for Paused, Ended and Idle, and the phases of an ordinary turn
    // share the capsule Live.
    const std::vector<Row> rows{
        {Phase::Connecting{}, "Connecting…", Tone::gray, true, "Connecting"},
        {Phase::Listening{}, "Listening", Tone::blue, true, "Live"},
        {Phase::Quiet{}, "Still here · say “" + name() + "”", Tone::gray, true, "Quiet"},
        {Phase::Paused{}, "Paused", Tone::gray, false, "Paused"},
        {Phase::Reconnecting{3}, "Reconnecting · 3 of 5", Tone::orange, true, "Reconnecting"},
        {Phase::Offline{}, "Offline", Tone::gray, true, "Offline"},
        {Phase::Problem{LiveProblem::Error{voice::LiveErrorKind::budget}}, "Stopped", Tone::red, true,
         "Stopped"},
        {Phase::Problem{LiveProblem::CantHear{}}, "Can’t hear you", Tone::orange, true, "Can’t hear you"},
        {Phase::Problem{LiveProblem::MicBusy{}}, "Not started", Tone::orange, true, "Not started"},
        {Phase::Problem{LiveProblem::Denied{}}, "Off", Tone::gray, true, "Off"},
        {Phase::Ended{{voice::LiveEndReason::phrase, 2.5, 3}}, "Conversation ended · 3 min", Tone::gray,
         false, "Ended"},
        {Phase::Idle{}, "Ready", Tone::blue, false, "Ready"},
        {Phase::Hearing{}, "Listening", Tone::blue, true, "Live"},
        {Phase::Thinking{}, "Thinking", Tone::blue, true, "Live"},
        {Phase::Speaking{}, "Speaking", Tone::blue, true, "Live"},
        {Phase::Yielding{}, "Go ahead", Tone::blue, true, "Live"},
    };
    for (const auto& row : rows) {
        const auto v = view(state(row.phase));
        // The phase name is printed on failure, since a line number inside the loop doesn't tell
        // which row broke.
        EXPECT_EQ(v.status, row.status) << row.phase.name();
        EXPECT_EQ(v.tone, row.tone) << row.phase.name();
        EXPECT_EQ(v.controls, row.controls) << row.phase.name();
        EXPECT_EQ(v.capsule, row.capsule) << row.phase.name();
    }
}

TEST(DesktopLiveBubble, MutedOverlayOnlyOnOpenPhasesOtherThanConnecting) {
    // The whole view is compared, so muting must change nothing at all while connecting.
    const auto connecting = view(state(Phase::Connecting{}, true));
    EXPECT_EQ(connecting, view(state(Phase::Connecting{})));

    const auto listening = view(state(Phase::Listening{}, true));
    EXPECT_EQ(listening.status, "Muted · " + name() + " can’t hear you");
    EXPECT_EQ(listening.tone, Tone::orange);
    EXPECT_EQ(listening.capsule, "Muted");
    // Being muted alone brings no hint. It appears only once speech was noticed while muted, as in
    // the next check.
    EXPECT_EQ(listening.hint, std::nullopt);
    EXPECT_EQ(view(state(Phase::Listening{}, true, true)).hint, "You’re muted · click Unmute to talk");

    // Here only the capsule gives way to the mute; the card about the lost connection must stay
    // visible.
    const auto reconnecting = view(state(Phase::Reconnecting{2}, true));
    EXPECT_EQ(reconnecting.capsule, "Muted");
    ASSERT_TRUE(reconnecting.card);
    EXPECT_EQ(reconnecting.card->title, "Lost the connection");
    EXPECT_TRUE(reconnecting.controls);

    // Of the two problems tried in this test, this one still shows the mute, while a stopped
    // conversation below ignores it.
    EXPECT_EQ(view(state(Phase::Problem{LiveProblem::CantHear{}}, true)).capsule, "Muted");
    for (const Phase& closed : std::vector<Phase>{Phase::Offline{}, Phase::Ended{}, Phase::Idle{},
                                                  Phase::Problem{LiveProblem::Error{}}}) {
        EXPECT_EQ(view(state(closed, true)), view(state(closed))) << closed.name();
    }
}

TEST(DesktopLiveBubble, ListeningCountdownAndHintByTrigger) {
    // The deadline is 7 seconds after kNow, and that distance is the number shown.
    auto s = state(Phase::Listening{in(7)});
    EXPECT_EQ(view(s).status, "Listening · 7 s");
    EXPECT_EQ(view(s).hint, "Keep talking, or say “that’s all”.");
    // Someone who began with the wake phrase is told that it needn't be repeated, so the hint
    // depends on the trigger and not on the phase.
    s.trigger = voice::LiveTrigger::wake;
    EXPECT_EQ(view(s).hint, "Keep talking, no need to say “" + KitBrand::current().wake.phrase +
                                "” again. Or say “that’s all”.");
    // The countdown rounds to the nearest second: 0.49 gives 0 and the suffix is dropped, while
    // 0.5 gives 1. A deadline in the past drops it too.
    EXPECT_EQ(view(state(Phase::Listening{in(0.49)})).status, "Listening");
    EXPECT_EQ(view(state(Phase::Listening{in(0.5)})).status, "Listening · 1 s");
    EXPECT_EQ(view(state(Phase::Listening{in(-4)})).status, "Listening");
}

// A signed 64-bit count of nanoseconds ends near 9223372036.85 seconds. Taking away the 1000
// seconds of kNow leaves 9223371036.85, which rounds to the 9223371037 expected below.
TEST(DesktopLiveBubble, FarAwayInstantsFallBackToTheZeroCase) {
    // Instants far apart are measured without overflowing the nanosecond count.
    EXPECT_EQ(view(state(Phase::Listening{rt::kNever})).status, "Listening · 9223371037 s");
    // Subtracting kNow from the smallest instant as integers would overflow. The remaining time
    // must come out as negative and be shown as zero.
    EXPECT_EQ(view(state(Phase::Quiet{rt::Instant::min()})).trailing, "0:00 left");
    EXPECT_EQ(DesktopLiveBubble::clock(std::numeric_limits<double>::infinity()), "0:00");
    EXPECT_EQ(DesktopLiveBubble::clock(std::nan("")), "0:00");
    // This value is finite but far beyond 64 bits. Converting it to an integer directly would be
    // undefined behaviour in C++, just as for infinity and NaN.
    EXPECT_EQ(DesktopLiveBubble::clock(1e30), "0:00");
    EXPECT_EQ(DesktopLiveBubble::minutes(std::nan("")), "0 minutes");
    EXPECT_EQ(DesktopLiveBubble::minutes(-std::numeric_limits<double>::infinity()), "0 minutes");
    // NaN counts as 0 minutes, and the ended text then raises that to its minimum of 1.
    EXPECT_EQ(view(state(Phase::Ended{{voice::LiveEndReason::idle, std::nan(""), 0}})).status,
              "Conversation ended · 1 min");
    // A start that lies in the future shows 0:00 instead of a negative time.
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Speaking{}), rt::kNever, kNow),
              (DesktopLiveMenuPill::Pill{"Live 0:00", Style::live}));
}

TEST(WholeNumber, NonFiniteAndOutOfRangeHaveNoValue) {
    EXPECT_EQ(wholeNumber(42), 42);
    // Minus 2 to the power 63 is the smallest 64-bit integer and is exact as a double, so it is
    // accepted.
    EXPECT_EQ(wholeNumber(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    // Plus 2 to the power 63 is one above the largest integer. That largest value itself rounds to
    // this double, so a check that lets equality through would accept it wrongly.
    EXPECT_EQ(wholeNumber(9223372036854775808.0), std::nullopt);
    EXPECT_EQ(wholeNumber(-9.3e18), std::nullopt);
    EXPECT_EQ(wholeNumber(std::nan("")), std::nullopt);
    EXPECT_EQ(wholeNumber(-std::numeric_limits<double>::infinity()), std::nullopt);
    // This variant turns a missing value into 0, which is what the texts above rely on.
    EXPECT_EQ(wholeOrZero(std::numeric_limits<double>::infinity()), 0);
}

TEST(DesktopLiveBubble, QuietTrailingAndEndedMinutes) {
    // Time left is rounded up: 59.2 becomes 60 seconds, shown as 1:00.
    EXPECT_EQ(view(state(Phase::Quiet{in(59.2)})).trailing, "1:00 left");
    EXPECT_EQ(view(state(Phase::Quiet{in(125)})).trailing, "2:05 left");
    // Without a deadline there is nothing to count down, so the text is absent and not 0:00.
    EXPECT_EQ(view(state(Phase::Quiet{})).trailing, std::nullopt);
    EXPECT_EQ(view(state(Phase::Quiet{})).hint,
              "Talk that isn’t for " + name() +
                  " stays faint and is never saved. Ends after 2 minutes quiet.");
    // 0.4 would round to 0 and is raised to 1; 1.4 rounds down to 1.
    for (double minutes : {0.4, 1.4}) {
        EXPECT_EQ(view(state(Phase::Ended{{voice::LiveEndReason::idle, minutes, 1}})).status,
                  "Conversation ended · 1 min");
    }
}

TEST(DesktopLiveBubble, ClockAndMinutes) {
    EXPECT_EQ(DesktopLiveBubble::clock(-3), "0:00");
    // Rounding up keeps a running clock from showing 0:00 before the time is really over. The
    // countdown in the Listening status differs, as it rounds to the nearest second.
    EXPECT_EQ(DesktopLiveBubble::clock(0.2), "0:01");
    EXPECT_EQ(DesktopLiveBubble::clock(59.2), "1:00");
    EXPECT_EQ(DesktopLiveBubble::clock(61), "1:01");
    // There is no hour field, so minutes go on past 59.
    EXPECT_EQ(DesktopLiveBubble::clock(3600), "60:00");
    // The argument is in milliseconds: 90000 is 1.5 minutes and rounds to 2. Exactly 1 takes the
    // singular, and 20000 rounds down to 0 with no minimum, unlike the ended text.
    EXPECT_EQ(DesktopLiveBubble::minutes(90000), "2 minutes");
    EXPECT_EQ(DesktopLiveBubble::minutes(60000), "1 minute");
    EXPECT_EQ(DesktopLiveBubble::minutes(20000), "0 minutes");
}

TEST(DesktopLiveBubble, Cards) {
    const auto cantHear = view(state(Phase::Problem{LiveProblem::CantHear{}}));
    ASSERT_TRUE(cantHear.card);
    EXPECT_EQ(cantHear.card->buttons, (std::vector<Button>{Button("Check again", Action::checkAgain),
                                                           Button("Type instead", Action::typeInstead)}));
    // A known microphone adds a button with its name in front of the two above, which makes three.
    const auto withMic = view(state(Phase::Problem{LiveProblem::CantHear{}}), "USB Mic");
    EXPECT_EQ(withMic.card->buttons.front(), Button("USB Mic", Action::chooseMicrophone, false, true));
    EXPECT_EQ(withMic.card->buttons.size(), 3u);

    // The sentence that wasn't sent is quoted in the body, so the user can see what would go out
    // as a message.
    const auto unsent = view(state(Phase::Offline{"call the bank"}));
    EXPECT_EQ(unsent.card->body, "Tried 5 times. Your last sentence is saved: “call the bank”");
    EXPECT_EQ(unsent.card->buttons,
              (std::vector<Button>{Button("Send as a message", Action::sendAsMessage, true),
                                   Button("Try again", Action::tryAgain)}));
    // The offer of on-device voice sits apart from the buttons, so code that goes through the
    // buttons alone will miss it.
    ASSERT_TRUE(unsent.card->aside);
    EXPECT_EQ(unsent.card->aside->action, Action::onDeviceVoice);
    // With nothing to send, Try again is the only button and takes the flag that Send as a message
    // carries above.
    EXPECT_EQ(view(state(Phase::Offline{})).card->buttons,
              (std::vector<Button>{Button("Try again", Action::tryAgain, true)}));

    // The pause has an instant 30 seconds ahead, yet no remaining time is shown at the end of this
    // block; the limit appears only in the footnote.
    const auto paused = view(state(Phase::Paused{voice::LivePauseReason::lid, in(30)}));
    EXPECT_EQ(paused.card->title, "Paused: the lid is closed");
    EXPECT_EQ(paused.card->body, name() + " can’t hear you with the lid closed. " +
                                     KitBrand::current().pronouns.Subject() +
                                     " picks up where you left off when you open it.");
    EXPECT_EQ(paused.card->footnote, "Ends by itself after 10 minutes paused. Jobs keep running.");
    EXPECT_EQ(paused.trailing, std::nullopt);

    // The kind of error selects the card: signIn is checked by its body and paused by its title.
    EXPECT_EQ(view(state(Phase::Problem{LiveProblem::Error{voice::LiveErrorKind::signIn}})).card->body,
              "This Mac isn’t signed in to " + name() + ".");
    EXPECT_EQ(view(state(Phase::Problem{LiveProblem::Error{voice::LiveErrorKind::paused}})).card->title,
              name() + " is paused");
    const auto ended = view(state(Phase::Ended{{voice::LiveEndReason::paused, 3, 1}}));
    EXPECT_EQ(ended.card->title, "Ended after 10 minutes paused. The summary is in the chat.");
    // The test looks at the last button, so adding one after it would need this check to change.
    EXPECT_TRUE(ended.card->buttons.back().primary);
}

TEST(DesktopLiveBubble, PausedCopyKeepsTheFixedPronoun) {
    // The first part of the pair is the title and the second the body. The pronoun is spelled out
    // here and not read from the brand, so the test holds only while the copy says He.
    EXPECT_EQ(DesktopLiveBubble::pausedCopy(voice::LivePauseReason::meet).second,
              name() + " can’t hear you during your Meet. He picks up where you left off when it ends.");
    // A plain hold gets the bare title, without a cause after a colon as for the lid.
    EXPECT_EQ(DesktopLiveBubble::pausedCopy(voice::LivePauseReason::hold).first, "Paused");
}

TEST(DesktopLiveBubble, SpendNote) {
    // The note begins at four fifths of the daily limit: 4.00 of 5.00 shows it, 3.99 does not.
    const auto note = DesktopLiveBubble::spendNote(voice::LiveSpend{4.0, 5.0});
    ASSERT_TRUE(note);
    EXPECT_EQ(note->meter, "$4.00 of $5.00 used today");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the sentence free.
    EXPECT_EQ(note->note.rfind("At $5.00 for the day ", 0), 0u);
    EXPECT_EQ(DesktopLiveBubble::spendNote(voice::LiveSpend{3.99, 5.0}), std::nullopt);
    // A limit of 0 gives no note, as no share of it can be worked out.
    EXPECT_EQ(DesktopLiveBubble::spendNote(voice::LiveSpend{3, 0}), std::nullopt);
    EXPECT_EQ(DesktopLiveBubble::spendNote(std::nullopt), std::nullopt);
    // Spending above the limit still shows the note.
    EXPECT_TRUE(DesktopLiveBubble::spendNote(voice::LiveSpend{9, 5.0}));
}

TEST(DesktopLiveMenuPill, PillByPhase) {
    using P = DesktopLiveMenuPill::Pill;
    // Once a conversation has ended, or before one starts, there is no pill, even with the mute
    // set.
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Ended{}, true), std::nullopt, kNow), std::nullopt);
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Idle{}, true), std::nullopt, kNow), std::nullopt);
    // Mute hides the running phase here, but Connecting in the next check is shown in spite of it.
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Thinking{}, true), std::nullopt, kNow),
              (P{"Muted", Style::muted}));
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Connecting{}, true), std::nullopt, kNow),
              (P{"Connecting", Style::neutral}));
    // A start 185 seconds ago gives 3 minutes and 5 seconds. Without a start time the pill says
    // Live and leaves out the clock.
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Listening{}), kNow - rt::secs(185), kNow),
              (P{"Live 3:05", Style::live}));
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Listening{}), std::nullopt, kNow),
              (P{"Live", Style::live}));
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Problem{LiveProblem::Denied{}}), std::nullopt, kNow),
              (P{"Microphone off", Style::trouble}));
    EXPECT_EQ(DesktopLiveMenuPill::pill(state(Phase::Paused{}), std::nullopt, kNow),
              (P{"Paused", Style::paused}));
}

TEST(DesktopVoiceRightNow, Lines) {
    using voice::WakeStatus;
    // The second argument wins over the status: the wake listener reports listening, but the line
    // tells of the conversation.
    EXPECT_EQ(DesktopVoiceRightNow::line(WakeStatus::listening(), true),
              "Right now: in a conversation (the dot stays on until it ends).");
    // The pause reason alone leads to the same line, so the two signals may arrive in either order
    // without the text changing.
    EXPECT_EQ(DesktopVoiceRightNow::line(WakeStatus::paused(voice::WakePauseReason::inConversation), false),
              "Right now: in a conversation (the dot stays on until it ends).");
    EXPECT_EQ(DesktopVoiceRightNow::line(WakeStatus::listening(), false), "Right now: listening.");
    EXPECT_EQ(DesktopVoiceRightNow::line(WakeStatus::off(), false),
              "Right now: off, so the microphone is closed.");
    EXPECT_EQ(DesktopVoiceRightNow::line(WakeStatus::paused(voice::WakePauseReason::lidClosed), false),
              "Right now: paused while the lid is closed, so the microphone is closed.");
}

// The order of the checks matters: a closed lid comes before call notes, and call notes before the
// app that is in a call. With none of them there is no reason to pause.
TEST(DesktopLivePause, ReasonFromTheSituation) {
    const CallApp browser{"meet", "Google Meet", {}, {}, true};
    const CallApp facetime{"facetime", "FaceTime", {}, {}, true};
    const CallApp zoom{"zoom", "Zoom", {}, {}, false};
    using R = voice::LivePauseReason;
    EXPECT_EQ(DesktopLivePause::reason(zoom, true, true), R::lid);
    EXPECT_EQ(DesktopLivePause::reason(zoom, true, false), R::callNotes);
    EXPECT_EQ(DesktopLivePause::reason(std::nullopt, false, false), std::nullopt);
    // Both this app and the browser one have the last flag set, so the id must be looked at before
    // the flag, or this would come out as meet.
    EXPECT_EQ(DesktopLivePause::reason(facetime, false, false), R::facetime);
    EXPECT_EQ(DesktopLivePause::reason(browser, false, false), R::meet);
    EXPECT_EQ(DesktopLivePause::reason(zoom, false, false), R::call);
}

TEST(DesktopLiveView, RawValues) {
    EXPECT_EQ(liveToneFrom("orange"), Tone::orange);
    // Names are matched with exact case, and an unknown one gives no value instead of a default.
    EXPECT_EQ(liveToneFrom("Orange"), std::nullopt);
    EXPECT_EQ(rawValue(Action::openSystemSettings), "openSystemSettings");
    EXPECT_EQ(liveActionFrom("keepTalking"), Action::keepTalking);
    EXPECT_EQ(pillStyleFrom("trouble"), Style::trouble);
    EXPECT_EQ(pillStyleFrom("x"), std::nullopt);
}

} // namespace
} // namespace tandro::device
