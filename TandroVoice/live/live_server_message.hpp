#pragma once

#include "TandroVoice/live/live_types.hpp"
#include "base/json/value.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro::voice {

/// One JSON control message from the live voice service, read leniently: apart from a missing "type", a
/// missing or ill-typed key takes a fixed default, and a type that matches no case is `Unknown`.
struct LiveServerMessage {
    /// The JSON keys the reader takes.
    static constexpr std::array<std::string_view, 23> K = {
        "type",   "session", "voice",   "frameToken", "state",   "text",   "final",  "id",
        "remark", "heard",   "mark",    "used",       "off",     "reason", "timing", "message",
        "fatal",  "line",    "minutes", "turns",      "usedUsd", "capUsd", "mode"};

    struct Ready {
        std::string session;
        std::string voice;
        std::optional<std::string> frameToken;
        bool operator==(const Ready&) const = default;
    };
    struct State {
        LiveServerState state = LiveServerState::connecting;
        bool operator==(const State&) const = default;
    };
    struct User {
        std::string text;
        bool final = false;
        bool operator==(const User&) const = default;
    };
    struct Assistant {
        std::string id;
        std::string text;
        bool remark = false;
        std::optional<std::string> reason;
        bool operator==(const Assistant&) const = default;
    };
    struct Cut {
        std::string id;
        std::string heard;
        bool operator==(const Cut&) const = default;
    };
    struct Mark {
        std::string mark;
        bool operator==(const Mark&) const = default;
    };
    struct Vision {
        std::optional<std::int64_t> used;
        bool off = false;
        std::optional<std::string> reason;
        bool operator==(const Vision&) const = default;
    };
    struct Timing {
        LiveTiming timing;
        bool operator==(const Timing&) const = default;
    };
    struct Error {
        std::string message;
        bool fatal = false;
        bool operator==(const Error&) const = default;
    };
    /// An approval update: the whole message object, for the approvals layer's own reader.
    struct Approval {
        json::Object message;
        bool operator==(const Approval&) const = default;
    };
    struct ApprovalLine {
        std::string id;
        std::int64_t line = 0;
        bool operator==(const ApprovalLine&) const = default;
    };
    /// A batch approval offer: the whole message object, for the approvals layer's own reader.
    struct ApprovalBatch {
        json::Object message;
        bool operator==(const ApprovalBatch&) const = default;
    };
    struct Ended {
        LiveEndInfo info;
        bool operator==(const Ended&) const = default;
    };
    struct Spend {
        double usedUsd = 0;
        double capUsd = 2.0;
        bool operator==(const Spend&) const = default;
    };
    /// The type that matched no case, or whose body did not read.
    struct Unknown {
        std::string type;
        bool operator==(const Unknown&) const = default;
    };
    struct Clear {
        bool operator==(const Clear&) const = default;
    };
    struct FrameRequest {
        bool operator==(const FrameRequest&) const = default;
    };
    struct SttOpen {
        bool operator==(const SttOpen&) const = default;
    };
    struct AecGuard {
        bool operator==(const AecGuard&) const = default;
    };
    struct Pong {
        bool operator==(const Pong&) const = default;
    };

    using Variant =
        std::variant<Ready, State, User, Assistant, Cut, Mark, Vision, Timing, Error, Approval, ApprovalLine,
                     ApprovalBatch, Ended, Spend, Unknown, Clear, FrameRequest, SttOpen, AecGuard, Pong>;
    Variant value;

    template <class C>
    requires std::is_constructible_v<Variant, C> LiveServerMessage(C message) : value(std::move(message)) {}
    bool operator==(const LiveServerMessage&) const = default;

    template <class C> bool is() const { return std::holds_alternative<C>(value); }
    template <class C> const C& as() const { return std::get<C>(value); }

    /// The message in a text; none when it is not JSON or has no string "type". `assistantWord` is the "type"
    /// under which the service sends the assistant's lines (the brand's word when not given).
    static std::optional<LiveServerMessage>
    parse(std::string_view text, std::optional<std::string_view> assistantWord = std::nullopt);
};

/// The side fields any server message may carry. Read strictly as a whole: one ill-typed key gives the
/// default detail.
struct LiveMessageDetail {
    struct Raw {
        std::optional<std::string> resume;
        std::optional<bool> resumed;
        std::optional<LiveLimits> limits;
        std::optional<double> ms;
        std::optional<std::string> turn;
        std::optional<bool> quiet;
        std::optional<bool> aside;
        std::optional<bool> accepting;
        std::optional<std::string> stt;
        std::optional<std::vector<std::string>> capabilities;
        std::optional<bool> ack;
        bool operator==(const Raw&) const = default;
    };

    std::optional<std::string> resume;
    bool resumed = false;
    std::optional<LiveLimits> limits;
    std::optional<double> ms;
    std::optional<std::string> turn;
    bool quiet = false;
    bool aside = false;
    bool accepting = false;
    bool sttOpen = false;
    std::vector<std::string> capabilities;
    bool ack = false;

    bool operator==(const LiveMessageDetail&) const = default;

    /// Never fails: the default detail when nothing can be read.
    static LiveMessageDetail parse(std::string_view text);
};
BOOST_DESCRIBE_STRUCT(LiveMessageDetail::Raw, (),
                      (resume, resumed, limits, ms, turn, quiet, aside, accepting, stt, capabilities, ack))

} // namespace tandro::voice
