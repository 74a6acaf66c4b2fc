#include "device/shell/desktop_live_bubble.hpp"

#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/raw_names.hpp"
#include "device/shell/whole_number.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace tandro::device {

namespace {

using voice::LiveConversationPhase;
using voice::LiveErrorKind;
using voice::LivePauseReason;
using voice::LiveProblem;
using Phase = LiveConversationPhase;
using Tone = DesktopLiveView::Tone;
using Action = DesktopLiveView::Action;
using Button = DesktopLiveView::Button;
using Card = DesktopLiveView::Card;

constexpr std::array<std::string_view, 4> kTones{"blue", "orange", "gray", "red"};
constexpr std::array<std::string_view, 14> kActions{"resume",
                                                    "end",
                                                    "checkAgain",
                                                    "typeInstead",
                                                    "tryAgain",
                                                    "chooseMicrophone",
                                                    "openSystemSettings",
                                                    "tryNow",
                                                    "sendAsMessage",
                                                    "onDeviceVoice",
                                                    "startAgain",
                                                    "openChat",
                                                    "openInChat",
                                                    "keepTalking"};
constexpr std::array<std::string_view, 5> kStyles{"neutral", "live", "paused", "muted", "trouble"};

const std::string& name() {
    return KitBrand::current().name;
}

/// Seconds from `from` to `to`, in doubles so that far-apart instants cannot overflow.
double secondsBetween(rt::Instant from, rt::Instant to) {
    return (static_cast<double>(to.time_since_epoch().count()) -
            static_cast<double>(from.time_since_epoch().count())) /
           1e9;
}

std::string decimal(std::int64_t n) {
    return std::to_string(n);
}

/// The muted overlay and the pill's muted case apply to open phases other than connecting.
bool showsMuted(const voice::LiveConversationState& state) {
    return state.muted && state.phase.isOpen() && !state.phase.is<Phase::Connecting>();
}

std::string listeningStatus(const Phase::Listening& listening, rt::Instant now) {
    if (!listening.followUpUntil) {
        return "Listening";
    }
    double left = secondsBetween(now, *listening.followUpUntil);
    if (std::isnan(left) || left < 0) {
        left = 0;
    }
    if (left < 0.5) {
        return "Listening";
    }
    const auto n = wholeNumber(std::round(left));
    if (!n) {
        return "Listening";
    }
    return "Listening · " + decimal(*n) + " s";
}

const std::vector<Button>& stoppedButtons() {
    static const std::vector<Button> buttons{Button("Start again", Action::startAgain, true),
                                             Button("Open chat", Action::openChat)};
    return buttons;
}

DesktopLiveView::Aside onDeviceAside() {
    return {"Or use on-device voice", "One question at a time. No talking over him, no follow-up.",
            Action::onDeviceVoice};
}

DesktopLiveView problemView(const LiveProblem& problem, const std::optional<std::string>& micName) {
    DesktopLiveView v;
    v.controls = true;
    if (problem.is<LiveProblem::Error>()) {
        v.status = "Stopped";
        v.tone = Tone::red;
        v.capsule = "Stopped";
        Card card{.title = "The conversation stopped",
                  .body = "Everything you said is in the chat.",
                  .buttons = stoppedButtons(),
                  .tone = Tone::orange};
        switch (problem.as<LiveProblem::Error>().kind) {
        case LiveErrorKind::server:
            break;
        case LiveErrorKind::signIn:
            card.body = "This Mac isn’t signed in to " + name() + ".";
            break;
        case LiveErrorKind::paused:
            card.title = name() + " is paused";
            break;
        case LiveErrorKind::budget:
            card.title = "Today’s spending limit is reached";
            break;
        }
        v.card = std::move(card);
    } else if (problem.is<LiveProblem::CantHear>()) {
        v.status = "Can’t hear you";
        v.tone = Tone::orange;
        v.capsule = "Can’t hear you";
        Card card{.title = "I can’t hear your microphone",
                  .body = "It sent only silence for the first 3 seconds.",
                  .tone = Tone::orange};
        if (micName) {
            card.buttons.emplace_back(*micName, Action::chooseMicrophone, false, true);
        }
        card.buttons.emplace_back("Check again", Action::checkAgain);
        card.buttons.emplace_back("Type instead", Action::typeInstead);
        v.card = std::move(card);
    } else if (problem.is<LiveProblem::MicBusy>()) {
        v.status = "Not started";
        v.tone = Tone::orange;
        v.capsule = "Not started";
        v.card = Card{.title = "The microphone didn’t start",
                      .body = "Another app may be using it, or it was unplugged.",
                      .buttons = {Button("Try again", Action::tryAgain, true),
                                  Button("Choose microphone", Action::chooseMicrophone, false, true),
                                  Button("Type instead", Action::typeInstead)},
                      .tone = Tone::orange};
    } else {
        v.status = "Off";
        v.tone = Tone::gray;
        v.capsule = "Off";
        v.card = Card{.title = name() + " needs the microphone",
                      .body = "Turn on " + name() + " in System Settings › Privacy & Security › Microphone.",
                      .buttons = {Button("Open System Settings", Action::openSystemSettings, true),
                                  Button("Type instead", Action::typeInstead)},
                      .tone = Tone::orange};
    }
    return v;
}

DesktopLiveView live(std::string status, std::optional<std::string> hint = std::nullopt) {
    return DesktopLiveView{.status = std::move(status),
                           .tone = Tone::blue,
                           .hint = std::move(hint),
                           .controls = true,
                           .capsule = "Live"};
}

DesktopLiveView phaseView(const voice::LiveConversationState& state, const voice::LiveLimits& limits,
                          rt::Instant now, const std::optional<std::string>& micName) {
    const Phase& phase = state.phase;
    if (phase.is<Phase::Connecting>()) {
        return {.status = "Connecting…",
                .tone = Tone::gray,
                .hint = "Keep talking, I’m catching every word. Press ⌥Space again to cancel.",
                .controls = true,
                .capsule = "Connecting"};
    }
    if (phase.is<Phase::Listening>()) {
        std::string hint = state.trigger == voice::LiveTrigger::wake
                               ? "Keep talking, no need to say “" + KitBrand::current().wake.phrase +
                                     "” again. Or say “that’s all”."
                               : std::string("Keep talking, or say “that’s all”.");
        return live(listeningStatus(phase.as<Phase::Listening>(), now), std::move(hint));
    }
    if (phase.is<Phase::Quiet>()) {
        DesktopLiveView v{.status = "Still here · say “" + name() + "”",
                          .tone = Tone::gray,
                          .hint = "Talk that isn’t for " + name() +
                                  " stays faint and is never saved. Ends after " +
                                  DesktopLiveBubble::minutes(limits.quietEndMs) + " quiet.",
                          .controls = true,
                          .capsule = "Quiet"};
        if (const auto& endsAt = phase.as<Phase::Quiet>().endsAt) {
            v.trailing = DesktopLiveBubble::clock(secondsBetween(now, *endsAt)) + " left";
        }
        return v;
    }
    if (phase.is<Phase::Paused>()) {
        auto [title, body] = DesktopLiveBubble::pausedCopy(phase.as<Phase::Paused>().reason);
        return {.status = "Paused",
                .tone = Tone::gray,
                .card =
                    Card{.title = std::move(title),
                         .body = std::move(body),
                         .buttons = {Button("Resume", Action::resume, true), Button("End", Action::end)},
                         .footnote = "Ends by itself after " + DesktopLiveBubble::minutes(limits.pauseEndMs) +
                                     " paused. Jobs keep running.",
                         .tone = Tone::gray},
                .controls = false,
                .capsule = "Paused"};
    }
    if (phase.is<Phase::Reconnecting>()) {
        return {.status = "Reconnecting · " + decimal(phase.as<Phase::Reconnecting>().attempt) + " of 5",
                .tone = Tone::orange,
                .card =
                    Card{.title = "Lost the connection",
                         .body = "Keep talking. I’m holding the last 30 seconds, so nothing you say is lost.",
                         .buttons = {Button("Try now", Action::tryNow)},
                         .tone = Tone::orange},
                .controls = true,
                .capsule = "Reconnecting"};
    }
    if (phase.is<Phase::Offline>()) {
        const auto& unsent = phase.as<Phase::Offline>().unsent;
        Card card{.title = "Couldn’t reconnect", .aside = onDeviceAside(), .tone = Tone::gray};
        if (unsent) {
            card.body = "Tried 5 times. Your last sentence is saved: “" + *unsent + "”";
            card.buttons = {Button("Send as a message", Action::sendAsMessage, true),
                            Button("Try again", Action::tryAgain)};
        } else {
            card.body = "Tried 5 times.";
            card.buttons = {Button("Try again", Action::tryAgain, true)};
        }
        return {.status = "Offline",
                .tone = Tone::gray,
                .card = std::move(card),
                .controls = true,
                .capsule = "Offline"};
    }
    if (phase.is<Phase::Problem>()) {
        return problemView(phase.as<Phase::Problem>().problem, micName);
    }
    if (phase.is<Phase::Ended>()) {
        const auto& info = phase.as<Phase::Ended>().info;
        std::int64_t m = wholeOrZero(std::round(info.minutes));
        if (m < 2) {
            m = 1;
        }
        return {.status = "Conversation ended · " + decimal(m) + " min",
                .tone = Tone::gray,
                .card = Card{.title = DesktopLiveBubble::endedLine(info.reason, limits),
                             .buttons = {Button("Open in chat", Action::openInChat),
                                         Button("Keep talking", Action::keepTalking, true)},
                             .tone = Tone::gray},
                .controls = false,
                .capsule = "Ended"};
    }
    if (phase.is<Phase::Idle>()) {
        return {.status = "Ready", .tone = Tone::blue, .controls = false, .capsule = "Ready"};
    }
    if (phase.is<Phase::Hearing>()) {
        return live("Listening");
    }
    if (phase.is<Phase::Thinking>()) {
        return live("Thinking");
    }
    if (phase.is<Phase::Speaking>()) {
        return live("Speaking");
    }
    return live("Go ahead",
                "His voice dips the moment you speak, and stops if you keep going. He remembers only "
                "what you heard.");
}

} // namespace

std::string_view rawValue(DesktopLiveView::Tone tone) {
    return kTones[static_cast<std::size_t>(tone)];
}
std::optional<DesktopLiveView::Tone> liveToneFrom(std::string_view raw) {
    return fromRawName<DesktopLiveView::Tone>(kTones, raw);
}
std::string_view rawValue(DesktopLiveView::Action action) {
    return kActions[static_cast<std::size_t>(action)];
}
std::optional<DesktopLiveView::Action> liveActionFrom(std::string_view raw) {
    return fromRawName<DesktopLiveView::Action>(kActions, raw);
}
std::string_view rawValue(DesktopLiveMenuPill::Style style) {
    return kStyles[static_cast<std::size_t>(style)];
}
std::optional<DesktopLiveMenuPill::Style> pillStyleFrom(std::string_view raw) {
    return fromRawName<DesktopLiveMenuPill::Style>(kStyles, raw);
}

namespace DesktopLiveBubble {

DesktopLiveView view(const voice::LiveConversationState& state, const voice::LiveLimits& limits,
                     rt::Instant now, const std::optional<std::string>& micName) {
    DesktopLiveView v = phaseView(state, limits, now, micName);
    if (showsMuted(state)) {
        v.status = "Muted · " + name() + " can’t hear you";
        v.hint = state.mutedSpeech ? std::optional<std::string>("You’re muted · click Unmute to talk")
                                   : std::nullopt;
        v.tone = Tone::orange;
        v.capsule = "Muted";
    }
    return v;
}

std::string clock(double seconds) {
    std::int64_t s = wholeOrZero(std::ceil(seconds));
    if (s < 0) {
        s = 0;
    }
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%lld:%02lld", static_cast<long long>(s / 60),
                  static_cast<long long>(s % 60));
    return text.data();
}

std::string minutes(double milliseconds) {
    const std::int64_t n = wholeOrZero(std::round(milliseconds / 60000.0));
    return n == 1 ? std::string("1 minute") : decimal(n) + " minutes";
}

std::optional<SpendNote> spendNote(const std::optional<voice::LiveSpend>& spend) {
    if (!spend || !(spend->capUsd > 0) || !(spend->usedUsd / spend->capUsd >= 0.8)) {
        return std::nullopt;
    }
    const auto& pronouns = KitBrand::current().pronouns;
    std::array<char, 64> cap{};
    std::snprintf(cap.data(), cap.size(), "%.2f", spend->capUsd);
    return SpendNote{.meter = spend->label(),
                     .note = "At $" + std::string(cap.data()) + " for the day " + pronouns.subject +
                             " finishes " + pronouns.possessive +
                             " reply, says so, and stops until tomorrow. The limit is in Settings › Voice."};
}

std::pair<std::string, std::string> pausedCopy(voice::LivePauseReason reason) {
    const std::string picksUp = "He picks up where you left off when it ends.";
    switch (reason) {
    case LivePauseReason::call:
        return {"Paused: you’re on a call", name() + " can’t hear you during your call. " + picksUp};
    case LivePauseReason::facetime:
        return {"Paused: you’re on FaceTime", name() + " can’t hear you during your call. " + picksUp};
    case LivePauseReason::meet:
        return {"Paused: you’re in a Meet", name() + " can’t hear you during your Meet. " + picksUp};
    case LivePauseReason::callNotes:
        return {"Paused: call notes are recording",
                name() + " can’t hear you while call notes record. " + picksUp};
    case LivePauseReason::lid:
        return {"Paused: the lid is closed", name() + " can’t hear you with the lid closed. " +
                                                 KitBrand::current().pronouns.Subject() +
                                                 " picks up where you left off when you open it."};
    case LivePauseReason::siri:
    case LivePauseReason::hold:
    case LivePauseReason::other:
        break;
    }
    return {"Paused", name() + " can’t hear you right now. Click Resume to carry on."};
}

std::string endedLine(voice::LiveEndReason reason, const voice::LiveLimits& limits) {
    switch (reason) {
    case voice::LiveEndReason::phrase:
        return "Ended when you said “that’s all”. The summary is in the chat.";
    case voice::LiveEndReason::idle:
        return "Ended after " + minutes(limits.quietEndMs) + " quiet. The summary is in the chat.";
    case voice::LiveEndReason::paused:
        return "Ended after " + minutes(limits.pauseEndMs) + " paused. The summary is in the chat.";
    case voice::LiveEndReason::budget:
        return "Ended at the spend limit for a conversation. The summary is in the chat.";
    case voice::LiveEndReason::client:
    case voice::LiveEndReason::detached:
    case voice::LiveEndReason::error:
        break;
    }
    return "The summary is in the chat.";
}

} // namespace DesktopLiveBubble

namespace DesktopLiveMenuPill {

std::optional<Pill> pill(const voice::LiveConversationState& state, std::optional<rt::Instant> startedAt,
                         rt::Instant now) {
    const Phase& phase = state.phase;
    if (phase.is<Phase::Ended>() || phase.is<Phase::Idle>()) {
        return std::nullopt;
    }
    if (showsMuted(state)) {
        return Pill{"Muted", Style::muted};
    }
    if (phase.is<Phase::Connecting>()) {
        return Pill{"Connecting", Style::neutral};
    }
    if (phase.is<Phase::Listening>() || phase.is<Phase::Hearing>() || phase.is<Phase::Thinking>() ||
        phase.is<Phase::Speaking>() || phase.is<Phase::Yielding>()) {
        std::string text = "Live";
        if (startedAt) {
            text += " " + DesktopLiveBubble::clock(secondsBetween(*startedAt, now));
        }
        return Pill{std::move(text), Style::live};
    }
    if (phase.is<Phase::Quiet>()) {
        return Pill{"Quiet", Style::neutral};
    }
    if (phase.is<Phase::Paused>()) {
        return Pill{"Paused", Style::paused};
    }
    if (phase.is<Phase::Reconnecting>()) {
        return Pill{"Reconnecting", Style::trouble};
    }
    if (phase.is<Phase::Offline>()) {
        return Pill{"Offline", Style::trouble};
    }
    const LiveProblem& problem = phase.as<Phase::Problem>().problem;
    if (problem.is<LiveProblem::CantHear>()) {
        return Pill{"Can’t hear you", Style::trouble};
    }
    if (problem.is<LiveProblem::MicBusy>()) {
        return Pill{"Not started", Style::trouble};
    }
    if (problem.is<LiveProblem::Denied>()) {
        return Pill{"Microphone off", Style::trouble};
    }
    return Pill{"Stopped", Style::trouble};
}

} // namespace DesktopLiveMenuPill

namespace DesktopVoiceRightNow {

std::string line(const voice::WakeStatus& wake, bool conversationOpen) {
    const auto* paused = std::get_if<voice::WakeStatus::Paused>(&wake.value);
    if (conversationOpen || (paused && paused->reason == voice::WakePauseReason::inConversation)) {
        return "Right now: in a conversation (the dot stays on until it ends).";
    }
    if (wake.is<voice::WakeStatus::Listening>()) {
        return "Right now: listening.";
    }
    if (wake.is<voice::WakeStatus::Off>()) {
        return "Right now: off, so the microphone is closed.";
    }
    return "Right now: " + text::lowercasedFirst(voice::wake_pause_reason::label(paused->reason)) +
           ", so the microphone is closed.";
}

} // namespace DesktopVoiceRightNow

namespace DesktopLivePause {

std::optional<voice::LivePauseReason> reason(const std::optional<CallApp>& callApp, bool callNotes,
                                             bool lidClosed) {
    if (lidClosed) {
        return LivePauseReason::lid;
    }
    if (callNotes) {
        return LivePauseReason::callNotes;
    }
    if (!callApp) {
        return std::nullopt;
    }
    if (callApp->id == "facetime") {
        return LivePauseReason::facetime;
    }
    return callApp->isBrowser ? LivePauseReason::meet : LivePauseReason::call;
}

} // namespace DesktopLivePause

} // namespace tandro::device
