#pragma once

#include "TandroVoice/conversation/live_conversation_state.hpp"
#include "TandroVoice/live/live_types.hpp"
#include "TandroVoice/speech/wake_conditions.hpp"
#include "base/async/time.hpp"
#include "device/calls/call_app.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the live voice surfaces show for a conversation: the bubble, the menu-bar pill, the right-now line,
// and the pause reason from this computer's situation. Pure functions of their inputs; the host calls them
// again whenever the state, the wake status or the time changes. Times are instants of the monotonic clock.
namespace tandro::device {

struct DesktopLiveView {
    enum class Tone { blue, orange, gray, red };
    enum class Action {
        resume,
        end,
        checkAgain,
        typeInstead,
        tryAgain,
        chooseMicrophone,
        openSystemSettings,
        tryNow,
        sendAsMessage,
        onDeviceVoice,
        startAgain,
        openChat,
        openInChat,
        keepTalking,
    };

    struct Button {
        std::string label{};
        Action action = Action::end;
        bool primary = false;
        /// Opens a pop-up choice (the microphone).
        bool pop = false;

        Button(std::string label, Action action, bool primary = false, bool pop = false)
            : label(std::move(label)), action(action), primary(primary), pop(pop) {}
        bool operator==(const Button&) const = default;
    };

    struct Aside {
        std::string title{};
        std::string body{};
        Action action = Action::onDeviceVoice;
        bool operator==(const Aside&) const = default;
    };

    struct Card {
        std::string title{};
        std::optional<std::string> body{};
        std::vector<Button> buttons{};
        std::optional<Aside> aside{};
        std::optional<std::string> footnote{};
        Tone tone = Tone::gray;
        bool operator==(const Card&) const = default;
    };

    std::string status{};
    Tone tone = Tone::blue;
    std::optional<std::string> trailing{};
    std::optional<std::string> hint{};
    std::optional<Card> card{};
    bool controls = false;
    std::string capsule{};

    bool operator==(const DesktopLiveView&) const = default;
};

std::string_view rawValue(DesktopLiveView::Tone tone);
std::optional<DesktopLiveView::Tone> liveToneFrom(std::string_view raw);
std::string_view rawValue(DesktopLiveView::Action action);
std::optional<DesktopLiveView::Action> liveActionFrom(std::string_view raw);

namespace DesktopLiveBubble {
/// The bubble for a conversation state at `now`.
DesktopLiveView view(const voice::LiveConversationState& state, const voice::LiveLimits& limits,
                     rt::Instant now, const std::optional<std::string>& micName);
/// "m:ss" of the seconds rounded up; "0:00" for a negative or unusable value.
std::string clock(double seconds);
/// Whole minutes in words: "1 minute", "2 minutes", "0 minutes".
std::string minutes(double milliseconds);
struct SpendNote {
    std::string meter{};
    std::string note{};
    bool operator==(const SpendNote&) const = default;
};
/// The note shown from 80 % of the daily cap on; none below it or without a cap.
std::optional<SpendNote> spendNote(const std::optional<voice::LiveSpend>& spend);
/// The paused card's title and body.
std::pair<std::string, std::string> pausedCopy(voice::LivePauseReason reason);
std::string endedLine(voice::LiveEndReason reason, const voice::LiveLimits& limits);
} // namespace DesktopLiveBubble

namespace DesktopLiveMenuPill {
enum class Style { neutral, live, paused, muted, trouble };
struct Pill {
    std::string text{};
    Style style = Style::neutral;
    bool operator==(const Pill&) const = default;
};
/// None for an ended or idle conversation.
std::optional<Pill> pill(const voice::LiveConversationState& state, std::optional<rt::Instant> startedAt,
                         rt::Instant now);
} // namespace DesktopLiveMenuPill

std::string_view rawValue(DesktopLiveMenuPill::Style style);
std::optional<DesktopLiveMenuPill::Style> pillStyleFrom(std::string_view raw);

namespace DesktopVoiceRightNow {
/// Whether the microphone is open for the wake phrase, in one sentence.
std::string line(const voice::WakeStatus& wake, bool conversationOpen);
} // namespace DesktopVoiceRightNow

namespace DesktopLivePause {
/// Why the live conversation pauses in this computer's situation; none when nothing calls for it.
std::optional<voice::LivePauseReason> reason(const std::optional<CallApp>& callApp, bool callNotes,
                                             bool lidClosed);
} // namespace DesktopLivePause

} // namespace tandro::device
