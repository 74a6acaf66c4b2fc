#pragma once

#include "TandroApp/ask/ask_card.hpp"
#include "TandroApp/ask/live_voicing.hpp"
#include "core/json_value.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

// The voice socket's server text frames, read once here:
//
//     if (auto frame = VoiceFrame::parse(text))         // none for anything that is not a known frame
//         if (frame->is<VoiceFrame::ready>()) ...
//
// The client's own texts are LiveVoiceClient's (bye, stop, mark); audio goes both ways as bare PCM16.

namespace tandro {

/// The speaker of a caption.
enum class VoiceWho { you, tandro };
std::string_view rawValue(VoiceWho who);
std::optional<VoiceWho> voiceWho(std::string_view raw);

/// The end codes the server names in its "end" frames; the other six codes are the client's own.
const std::unordered_map<std::string, VoiceEndCode>& serverEndCodes();
/// False for the endings the person need not be told about (bye and the two notices).
bool worthSaying(VoiceEndCode code);

/// The monthly talking allowance as a reply reports it.
struct VoiceReplyAllowance {
    bool reached = false;
    /// Percent used, 0 to 100.
    std::int64_t usedShare = 0;
    std::optional<std::int64_t> left;
    /// Milliseconds since 1970-01-01 UTC.
    std::optional<double> resetsAt;

    bool operator==(const VoiceReplyAllowance&) const = default;
};

/// One server text frame of the voice socket.
struct VoiceFrame {
    struct caption {
        VoiceWho who{};
        std::string id;
        std::string text;
        bool final = false;
        bool cut = false;
        bool operator==(const caption&) const = default;
    };
    struct mark {
        std::string name;
        bool operator==(const mark&) const = default;
    };
    /// Only listening, thinking or speaking.
    struct state {
        VoicePhase phase{};
        bool operator==(const state&) const = default;
    };
    struct ready {
        std::optional<std::string> conversationId;
        std::string lang = "en";
        std::int64_t sampleRate = 24000;
        bool operator==(const ready&) const = default;
    };
    struct reply {
        std::string conversationId;
        std::vector<AskCard> cards;
        std::optional<VoiceReplyAllowance> allowance;
        bool operator==(const reply&) const = default;
    };
    struct card {
        AskCard value;
        bool operator==(const card&) const = default;
    };
    struct end {
        VoiceEndCode code{};
        std::optional<std::string> message;
        bool operator==(const end&) const = default;
    };
    struct clear {
        bool operator==(const clear&) const = default;
    };

    std::variant<caption, mark, state, ready, reply, card, end, clear> value;

    bool operator==(const VoiceFrame&) const = default;
    template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
    template <class C> [[nodiscard]] const C& as() const { return std::get<C>(value); }

    /// One received text message as a frame; none when it is not one. Never throws.
    static std::optional<VoiceFrame> parse(std::string_view text);
    /// The allowance of a reply; none without a numeric "usedShare".
    static std::optional<VoiceReplyAllowance> allowance(const std::optional<JSONValue>& value);
};

/// Card JSON with the voice server's millisecond times rewritten as ISO 8601 text, for the card decoder.
JSONValue isoTimes(const JSONValue& value);

} // namespace tandro
