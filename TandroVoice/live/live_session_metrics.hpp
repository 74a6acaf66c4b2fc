#pragma once

#include "base/json/writer.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandro::voice {

/// One snapshot of how the session's audio is doing: the body of the session "metrics" message. Every field
/// is optional; absent ones are left out.
struct LiveSessionMetrics {
    /// The message's keys, in the order they are written.
    static constexpr std::array<std::string_view, 22> K = {
        "type",           "scope",          "micHotMs",    "trigger", "standby", "prewarmed",
        "coldLaunch",     "route",          "inRate",      "vp",      "agc",     "aec",
        "speechP50Db",    "speechP90Db",    "noiseDb",     "erleDb",  "gainDb",  "spliceGapMs",
        "overflowBlocks", "sendQueueMaxMs", "aecSwitches", "bt"};

    std::optional<double> micHotMs;
    std::optional<std::string> trigger;
    std::optional<bool> standby;
    std::optional<bool> prewarmed;
    std::optional<bool> coldLaunch;
    std::optional<std::string> route;
    std::optional<double> inRate;
    std::optional<bool> vp;
    std::optional<bool> agc;
    std::optional<std::string> aec;
    std::optional<double> speechP50Db;
    std::optional<double> speechP90Db;
    std::optional<double> noiseDb;
    std::optional<double> erleDb;
    std::optional<double> gainDb;
    std::optional<double> spliceGapMs;
    std::optional<std::int64_t> overflowBlocks;
    std::optional<double> sendQueueMaxMs;
    std::optional<std::int64_t> aecSwitches;
    std::optional<std::string> bt;

    bool operator==(const LiveSessionMetrics&) const = default;

    /// Writes the whole object: "type" "metrics", "scope" "session", then the present fields, the levels
    /// rounded half away from zero (`gainDb` to one decimal). Throws json::EncodeError for a non-finite
    /// value.
    void encode(json::Writer& out) const;
};

} // namespace tandro::voice
