/*
 * Models the outgoing control messages as one small struct per kind, held in a variant inside
 * LiveClientMessage. A caller fills in a struct, lets it convert to a LiveClientMessage and calls
 * json(), or encode() to write into an existing writer. The alternative held decides the "type"
 * that is written, so no struct stores its own type name. Optional fields stand for keys that may
 * be missing from the JSON, and plain fields mostly go out even at their default value.
 */
#pragma once

#include "TandroVoice/live/live_session_metrics.hpp"
#include "TandroVoice/live/live_turn_metrics.hpp"
#include "TandroVoice/live/live_types.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandro::voice {

/// One JSON control message from the client to the live voice service.
struct LiveClientMessage {
    /// The JSON keys the messages use.
    static constexpr std::array<std::string_view, 32> K = {"type",
                                                           "client",
                                                           "proactive",
                                                           "appVersion",
                                                           "openedBy",
                                                           "micGuard",
                                                           "mark",
                                                           "camera",
                                                           "screen",
                                                           "on",
                                                           "id",
                                                           "action",
                                                           "edits",
                                                           "otherAudio",
                                                           "text",
                                                           "protocol",
                                                           "trigger",
                                                           "onScreen",
                                                           "reason",
                                                           "route",
                                                           "aec",
                                                           "micCheck",
                                                           "send",
                                                           "capabilities",
                                                           "ttlMs",
                                                           "scope",
                                                           "turn",
                                                           "speechEndToAnswerMs",
                                                           "speechEndToAckMs",
                                                           "bargeDuckMs",
                                                           "bargeStopMs",
                                                           "barge"};
    /// The keys of the nested edits object.
    static constexpr std::array<std::string_view, 2> EditKeys = {"subject", "body"};
    /// What the client can do, sent in a conversation hello.
    static constexpr std::array<std::string_view, 4> capabilities = {"stamped-audio", "metrics", "prewarm",
                                                                     "standby"};

    struct Hello {
        std::string client;
        bool proactive = false;
        std::string appVersion;
        std::string openedBy;
        // Its presence switches the hello to the form with "protocol", "trigger", "onScreen" and
        // "capabilities". Leaving it empty gives the short form.
        std::optional<LiveHelloConversation> conversation;
        bool micGuard = false;
        bool operator==(const Hello&) const = default;
    };
    struct Prewarm {
        std::string trigger;
        // Empty leaves the key out. A value that is set goes out unchanged, zero and negative
        // numbers included, because no range is checked here.
        std::optional<std::int64_t> ttlMs;
        bool operator==(const Prewarm&) const = default;
    };
    struct Standby {
        std::string client;
        std::string appVersion;
        bool operator==(const Standby&) const = default;
    };
    // The one kind whose content writes the complete JSON object itself, "type" included, so
    // nothing can be added around it in encode().
    struct SessionMetrics {
        LiveSessionMetrics metrics;
        bool operator==(const SessionMetrics&) const = default;
    };
    // Goes out as type "metrics" with scope "turn", not under a type name of its own.
    struct TurnMetrics {
        LiveTurnMetrics::Report report;
        bool operator==(const TurnMetrics&) const = default;
    };
    struct Played {
        std::string mark;
        bool operator==(const Played&) const = default;
    };
    struct Vision {
        bool camera = false;
        bool screen = false;
        bool operator==(const Vision&) const = default;
    };
    // Has the same shape as Mute and Duck, yet stays a separate struct: the C++ type is what
    // selects the "type" text, so merging them would lose the difference.
    struct Proactive {
        bool on = false;
        bool operator==(const Proactive&) const = default;
    };
    struct Mute {
        bool on = false;
        bool operator==(const Mute&) const = default;
    };
    struct Duck {
        bool on = false;
        bool operator==(const Duck&) const = default;
    };
    /// The person's changes to an approval before approving it.
    struct Edits {
        // An empty optional means the field was not changed, while an empty string is a change to
        // empty text. The two encode differently: the first has no key, the second has "".
        std::optional<std::string> subject;
        std::optional<std::string> body;
        bool operator==(const Edits&) const = default;
    };
    struct ApprovalTap {
        std::string id;
        /// The tap action's case name: "approve", "deny", "edit", "stop", "undo", "read" or "later".
        std::string action;
        // Reaches the JSON only when the action is exactly "approve" and at least one field is
        // set. With "edit" or "deny" it stays in the struct and counts in comparisons, but is not
        // sent.
        std::optional<Edits> edits;
        bool operator==(const ApprovalTap&) const = default;
    };
    struct ApprovalBatch {
        // Free text as far as this type is concerned: it is written as given, without a check
        // against known actions.
        std::string action;
        bool operator==(const ApprovalBatch&) const = default;
    };
    struct AudioEnv {
        bool otherAudio = false;
        bool operator==(const AudioEnv&) const = default;
    };
    struct Say {
        std::string text;
        bool operator==(const Say&) const = default;
    };
    struct Pause {
        bool on = false;
        // Independent of on: a reason left set on a message that ends the pause is sent too.
        std::optional<LivePauseReason> reason;
        bool operator==(const Pause&) const = default;
    };
    // Each field can be reported alone. With only the route set, the JSON has "type" and "route";
    // with none set, it is just {"type":"device"}.
    struct Device {
        std::optional<std::string> route;
        std::optional<std::string> aec;
        std::optional<std::string> micCheck;
        bool operator==(const Device&) const = default;
    };
    struct Ptt {
        bool on = false;
        // Counts only with on false. Two presses that differ in this field compare unequal but
        // give the same JSON.
        bool send = false;
        bool operator==(const Ptt&) const = default;
    };
    // Carries no data, as with End, Listen and Ping: the alternative itself is the message, and
    // two Interrupt values are equal.
    struct Interrupt {
        bool operator==(const Interrupt&) const = default;
    };
    struct End {
        bool operator==(const End&) const = default;
    };
    struct Listen {
        bool operator==(const Listen&) const = default;
    };
    struct Ping {
        bool operator==(const Ping&) const = default;
    };

    using Variant = std::variant<Hello, Prewarm, Standby, SessionMetrics, TurnMetrics, Played, Vision,
                                 Proactive, Mute, Duck, ApprovalTap, ApprovalBatch, AudioEnv, Say, Pause,
                                 Device, Ptt, Interrupt, End, Listen, Ping>;
    // Comparison looks at the alternative first and then at its fields, so Mute{true} and
    // Duck{true} differ although their contents match.
    Variant value;

    // Not explicit, so a message struct can be passed where a LiveClientMessage is expected. The
    // constraint removes this constructor for types the variant cannot be built from, so they are
    // rejected at the call and not inside the initialiser. Since it is the only constructor
    // declared, there is no default one, and a message starts with a chosen kind.
    template <class C>
    requires std::is_constructible_v<Variant, C> LiveClientMessage(C message) : value(std::move(message)) {}
    bool operator==(const LiveClientMessage&) const = default;

    /// The compact JSON text to send; "{}" when the message cannot be written (a non-finite number).
    std::string json() const;
    /// Writes the object, "type" first; throws json::EncodeError for a non-finite number.
    void encode(json::Writer& out) const;
};

} // namespace tandro::voice
