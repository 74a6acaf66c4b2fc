#pragma once

#include "TandroApp/ask/ask_card.hpp"
#include "TandroApp/ask/live_voicing.hpp"
#include "TandroApp/ask/proposal.hpp"
#include "TandroApp/voice/voice_frame.hpp"
#include "base/time/wall_time.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the voice screen shows of one live conversation, changed only by the pure reducer:
//
//     state = state.reduce(VoiceEvent{VoiceEvent::frame{*VoiceFrame::parse(text)}});

namespace tandro {

/// How the assistant's speech was cut off.
enum class VoiceCutBy { talk, button };

/// One caption line.
struct VoiceLine {
    std::string id;
    VoiceWho who{};
    std::string text;
    bool final = false;
    bool cut = false;

    bool operator==(const VoiceLine&) const = default;
};

struct VoiceEnding {
    VoiceEndCode code{};
    std::optional<std::string> message;

    bool operator==(const VoiceEnding&) const = default;
};

/// What is left of the month's allowance.
struct VoiceLeft {
    std::optional<std::int64_t> questions;
    std::optional<std::int64_t> minutes;

    bool operator==(const VoiceLeft&) const = default;
};

/// Everything happening to a live conversation, in the order it happens.
struct VoiceEvent {
    struct start {
        WallTime at{};
        std::optional<std::string> conversationId;
        bool operator==(const start&) const = default;
    };
    struct frame {
        VoiceFrame value;
        bool operator==(const frame&) const = default;
    };
    struct mute {
        bool on = false;
        bool operator==(const mute&) const = default;
    };
    struct proposal {
        Proposal value;
        bool operator==(const proposal&) const = default;
    };
    struct ended {
        WallTime at{};
        VoiceEndCode code{};
        std::optional<std::string> message;
        bool operator==(const ended&) const = default;
    };
    struct stop {
        bool operator==(const stop&) const = default;
    };
    struct lost {
        bool operator==(const lost&) const = default;
    };
    struct reset {
        bool operator==(const reset&) const = default;
    };

    std::variant<start, frame, mute, proposal, ended, stop, lost, reset> value;

    bool operator==(const VoiceEvent&) const = default;
    template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
    template <class C> [[nodiscard]] const C& as() const { return std::get<C>(value); }
};

/// The state of one live conversation. A value; `reduce` gives the next one.
struct VoiceState {
    VoicePhase phase = VoicePhase::off;
    /// Both speakers' captions, in the order their first caption came.
    std::vector<VoiceLine> lines;
    std::vector<AskCard> cards;
    std::optional<std::string> conversationId;
    std::optional<VoiceReplyAllowance> allowance;
    bool muted = false;
    std::optional<VoiceCutBy> cutBy;
    std::optional<WallTime> startedAt;
    std::optional<WallTime> endedAt;
    std::optional<VoiceEnding> end;
    /// A reply frame has come.
    bool replied = false;

    bool operator==(const VoiceState&) const = default;

    [[nodiscard]] VoiceState reduce(const VoiceEvent& event) const;
    /// Neither off nor ended.
    [[nodiscard]] bool live() const;
    /// The proposals of the pending proposal cards, in card order.
    [[nodiscard]] std::vector<Proposal> pendingCards() const;
    [[nodiscard]] std::optional<VoiceLine> lastLine(VoiceWho who) const;

private:
    static std::vector<VoiceLine> upsert(std::vector<VoiceLine> lines, VoiceLine line);
    static std::vector<VoiceLine> closeLive(std::vector<VoiceLine> lines);
    void apply(const VoiceFrame& frame);
};

/// What is left of the allowance, in words.
struct VoiceMeter {
    /// Whole numbers, then steps of five above 20.
    static std::int64_t about(double value);
    static std::optional<std::string> words(const VoiceLeft& left);
};

} // namespace tandro
