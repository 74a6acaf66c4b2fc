#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro::voice {

/// What opened a conversation.
enum class LiveTrigger {
    wake,
    key,
    panel,
    orb,
    bubble,
    chat,
    window,
    shortcut,
    action,
    siri,
    control,
    tap,
    hold,
    doubleTap
};
/// Why the line is paused.
enum class LivePauseReason { call, siri, facetime, meet, callNotes, lid, hold, other };
/// Why a conversation ended.
enum class LiveEndReason { phrase, idle, paused, budget, client, detached, error };
/// What the server says it is doing.
enum class LiveServerState { connecting, listening, thinking, speaking, quiet, paused };

/// Every case of each enumeration, in declaration order; each travels as its case name.
template <class E> struct LiveEnum;

#define TANDRO_LIVE_ENUM(E, ...)                                                                             \
    template <> struct LiveEnum<E> { static constexpr auto allCases = std::to_array<E>({__VA_ARGS__}); };    \
    std::string_view rawValue(E value);

TANDRO_LIVE_ENUM(LiveTrigger, LiveTrigger::wake, LiveTrigger::key, LiveTrigger::panel, LiveTrigger::orb,
                 LiveTrigger::bubble, LiveTrigger::chat, LiveTrigger::window, LiveTrigger::shortcut,
                 LiveTrigger::action, LiveTrigger::siri, LiveTrigger::control, LiveTrigger::tap,
                 LiveTrigger::hold, LiveTrigger::doubleTap)
TANDRO_LIVE_ENUM(LivePauseReason, LivePauseReason::call, LivePauseReason::siri, LivePauseReason::facetime,
                 LivePauseReason::meet, LivePauseReason::callNotes, LivePauseReason::lid,
                 LivePauseReason::hold, LivePauseReason::other)
TANDRO_LIVE_ENUM(LiveEndReason, LiveEndReason::phrase, LiveEndReason::idle, LiveEndReason::paused,
                 LiveEndReason::budget, LiveEndReason::client, LiveEndReason::detached, LiveEndReason::error)
TANDRO_LIVE_ENUM(LiveServerState, LiveServerState::connecting, LiveServerState::listening,
                 LiveServerState::thinking, LiveServerState::speaking, LiveServerState::quiet,
                 LiveServerState::paused)

#undef TANDRO_LIVE_ENUM

/// The case whose name is exactly `text` (case-sensitive); none for anything else.
template <class E>
requires requires {
    LiveEnum<E>::allCases;
}
std::optional<E> from(std::string_view text) {
    for (E value : LiveEnum<E>::allCases) {
        if (rawValue(value) == text) {
            return value;
        }
    }
    return std::nullopt;
}

/// The summary of an ended conversation.
struct LiveEndInfo {
    LiveEndReason reason = LiveEndReason::error;
    double minutes = 0;
    std::int64_t turns = 0;
    bool operator==(const LiveEndInfo&) const = default;
};

/// The conversation stamp of a hello message.
struct LiveHelloConversation {
    LiveTrigger trigger = LiveTrigger::wake;
    bool onScreen = false;
    bool operator==(const LiveHelloConversation&) const = default;
};

/// The server's timing report of one turn, in milliseconds.
struct LiveTiming {
    std::optional<double> stopToEot;
    std::optional<double> eotToText;
    std::optional<double> textToAudio;
    std::optional<double> stopToFirstAudio;
    std::optional<bool> ack;
    std::optional<std::int64_t> frames;
    bool operator==(const LiveTiming&) const = default;
};
BOOST_DESCRIBE_STRUCT(LiveTiming, (), (stopToEot, eotToText, textToAudio, stopToFirstAudio, ack, frames))

/// The limits of a conversation as the server announces them. Read leniently: a missing or ill-typed key
/// keeps its default; only a value that is not an object fails.
struct LiveLimits {
    double followUpMs = 10000;
    double quietEndMs = 120000;
    double pauseEndMs = 600000;
    double dailyCapUsd = 25.0;
    bool operator==(const LiveLimits&) const = default;
};

/// A voice configuration record, read from JSON only.
struct VoiceConfig {
    std::optional<std::string> provider;
    std::optional<std::string> voice;
    std::optional<std::string> model;
    std::optional<bool> live;
    std::optional<std::string> voiceName;
    std::optional<std::vector<std::string>> vocabulary;
    bool operator==(const VoiceConfig&) const = default;
};
BOOST_DESCRIBE_STRUCT(VoiceConfig, (), (provider, voice, model, live, voiceName, vocabulary))

/// Decoders of the three read-only records; each throws json::DecodeError.
LiveTiming decodeLiveTiming(std::string_view json);
LiveLimits decodeLiveLimits(std::string_view json);
VoiceConfig decodeVoiceConfig(std::string_view json);

} // namespace tandro::voice

namespace tandro::json {
template <> void Codec<voice::LiveLimits>::read(const boost::json::value& in, voice::LiveLimits& out);
template <> void Codec<voice::LiveLimits>::write(Writer& out, const voice::LiveLimits& value);
} // namespace tandro::json
