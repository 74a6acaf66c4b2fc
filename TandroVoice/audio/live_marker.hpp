#pragma once

#include "base/env/environment.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandro::voice {

/// The live activity file "live.json": which live activities a process of the application holds, since
/// when, when it last confirmed them, its pid and whether a quit-when-idle request is pending. Rules only:
/// times are seconds on one clock shared by writer and reader.
struct LiveMarker {
    enum class Activity { voice, callNotes, remote, task };
    static std::string_view rawValue(Activity activity);
    static std::optional<Activity> activity(std::string_view raw);

    static constexpr double refreshSeconds = 15.0;
    static constexpr double staleAfterSeconds = 90.0;

    std::vector<Activity> live;
    double since = 0;
    double seen = 0;
    std::int32_t pid = 0;
    bool quitRequested = false;

    bool operator==(const LiveMarker&) const = default;

    /// All five keys; throws json::EncodeError for a time that is not finite.
    std::string json() const;
    /// All five keys with their types are required; throws json::DecodeError otherwise.
    static LiveMarker decode(std::string_view json);

    /// `<data>/live.json`, the data folder being $XDG_DATA_HOME/<support folder> of the brand in force.
    static std::filesystem::path filePath();
    static std::filesystem::path filePath(const Environment& env);

    static const std::string& quitWhenIdleNotification();

    static std::vector<Activity> activities(bool voice, bool callNotes, bool remote, bool task);
    static std::optional<LiveMarker> next(const std::optional<LiveMarker>& previous,
                                          std::vector<Activity> live, double now, std::int32_t pid,
                                          bool quitRequested);
    static bool needsWrite(const std::optional<LiveMarker>& previous, const std::optional<LiveMarker>& next);
    bool isFresh(double now) const;
};

/// The rules of a request to quit once nothing is live.
namespace QuitWhenIdle {

inline constexpr double defaultRequestSeconds = 2100.0;
inline constexpr double maxRequestSeconds = 14400.0;

struct WaitForIdle {
    std::vector<LiveMarker::Activity> live;
    bool operator==(const WaitForIdle&) const = default;
};
struct Stay {
    bool operator==(const Stay&) const = default;
};
struct QuitNow {
    bool operator==(const QuitNow&) const = default;
};
using Decision = std::variant<WaitForIdle, Stay, QuitNow>;

const std::string& cancelNotification();
Decision decide(bool requested, const std::vector<LiveMarker::Activity>& live);
Decision decide(std::optional<double> requestedUntil, double now,
                const std::vector<LiveMarker::Activity>& live);
bool isActive(std::optional<double> until, double now);
double deadline(const std::optional<std::string>& object, double now);

} // namespace QuitWhenIdle

} // namespace tandro::voice
