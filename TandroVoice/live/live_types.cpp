/*
 * Gives the live enumerations their wire names and reads the three server records from JSON. The
 * rawValue tables also serve the header's from(), which finds a case by comparing its name.
 * LiveLimits has a hand-written lenient codec, while the other two records use the codec macro at
 * the end.
 */
#include "TandroVoice/live/live_types.hpp"

#include "base/json/codec.hpp"

namespace tandro::voice {

std::string_view rawValue(LiveTrigger value) {
    // The enumerator's number is the index, so the names must stand in declaration order: wake is
    // 0, doubleTap is 13. A case added to the enumeration without a name here would read past the
    // table.
    static constexpr std::string_view names[] = {"wake",    "key",    "panel",    "orb",      "bubble",
                                                 "chat",    "window", "shortcut", "action",   "siri",
                                                 "control", "tap",    "hold",     "doubleTap"};
    return names[static_cast<int>(value)];
}

std::string_view rawValue(LivePauseReason value) {
    static constexpr std::string_view names[] = {"call",      "siri", "facetime", "meet",
                                                 "callNotes", "lid",  "hold",     "other"};
    return names[static_cast<int>(value)];
}

std::string_view rawValue(LiveEndReason value) {
    static constexpr std::string_view names[] = {"phrase", "idle",     "paused", "budget",
                                                 "client", "detached", "error"};
    return names[static_cast<int>(value)];
}

std::string_view rawValue(LiveServerState value) {
    static constexpr std::string_view names[] = {"connecting", "listening", "thinking",
                                                 "speaking",   "quiet",     "paused"};
    return names[static_cast<int>(value)];
}

LiveTiming decodeLiveTiming(std::string_view json) {
    return json::decode<LiveTiming>(json);
}

LiveLimits decodeLiveLimits(std::string_view json) {
    return json::decode<LiveLimits>(json);
}

VoiceConfig decodeVoiceConfig(std::string_view json) {
    return json::decode<VoiceConfig>(json);
}

} // namespace tandro::voice

namespace tandro::json {

// Each limit on its own: a key that is missing, null or not a number keeps its default.
template <> void Codec<voice::LiveLimits>::read(const boost::json::value& in, voice::LiveLimits& out) {
    const auto& object = detail::expectObject(in);
    // Starting from the defaults keeps values of an earlier read out of the result.
    out = voice::LiveLimits{};
    const auto take = [&](std::string_view key, double& field) {
        const auto* found = detail::find(object, key);
        // With {"dailyCapUsd": "5"} the text is passed over and 25 stays; with 5 the field becomes
        // 5.0.
        if (found != nullptr && found->is_number()) {
            try {
                detail::readDouble(*found, field); // leaves the default for a number beyond the double range
            } catch (const DecodeError&) {
            }
        }
    };
    take("followUpMs", out.followUpMs);
    take("quietEndMs", out.quietEndMs);
    take("pauseEndMs", out.pauseEndMs);
    take("dailyCapUsd", out.dailyCapUsd);
}

// Writes all four limits, defaults included, under the same keys that read looks up.
template <> void Codec<voice::LiveLimits>::write(Writer& w, const voice::LiveLimits& value) {
    w.beginObject();
    w.key("followUpMs");
    w.number(value.followUpMs);
    w.key("quietEndMs");
    w.number(value.quietEndMs);
    w.key("pauseEndMs");
    w.number(value.pauseEndMs);
    w.key("dailyCapUsd");
    w.number(value.dailyCapUsd);
    w.endObject();
}

} // namespace tandro::json

// LiveLimits must stay out of this list, as its Codec is specialised by hand above.
TANDRO_JSON_CODEC(tandro::voice::LiveTiming)
TANDRO_JSON_CODEC(tandro::voice::VoiceConfig)
