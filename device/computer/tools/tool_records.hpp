#pragma once

#include "core/json_value.hpp"
#include "device/computer/computer_consent.hpp"
#include "device/computer/computer_gate.hpp"
#include "device/computer/tools/tool_readers.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandro::device::tools {

/// The answer of a session that begins.
struct SessionInfo {
    int width = 0;
    int height = 0;
    double pointsWidth = 0;
    double pointsHeight = 0;
    double scale = 1;
    std::optional<std::string> frontApp;
    std::optional<std::string> mode;
    std::optional<std::string> targetApp;
};

/// The outcome of one step of an action call.
struct ActionResult {
    std::string id;
    std::string status;
    std::optional<std::string> text;
    std::optional<ComputerShot> image;
    std::optional<ComputerTargetInfo> target;
    std::optional<int> tier;
    std::optional<std::string> reason;
};

struct ActionOutput {
    std::vector<ActionResult> results;
    std::optional<ComputerShot> screenshot;
    std::optional<std::string> frontApp;
    std::optional<OwnerPresence> presence;
};

/// The answer of the structured and background tools. Made only through `make`.
struct StructuredOutput {
    std::string status;
    std::string text;
    std::optional<ComputerTargetInfo> target;
    std::optional<int> tier;
    std::optional<std::string> reason;
    std::optional<ComputerShot> image;
    std::optional<OwnerPresence> presence;

    /// No reason for "ok"; the presence, read now, exactly for "consent".
    static StructuredOutput make(std::string status, std::string text,
                                 std::optional<ComputerTargetInfo> target, std::optional<int> tier,
                                 std::optional<std::string> reason, std::optional<ComputerShot> image,
                                 const std::function<OwnerPresence()>& presenceNow);
};

// Compact JSON with "/" written "\/"; throws json::EncodeError for a number that is not finite.
std::string encode(const SessionInfo& record);
std::string encode(const OwnerPresence& record);
std::string encode(const ActionOutput& record);
std::string encode(const StructuredOutput& record);
std::string encode(const ComputerShot& record);
/// The action answer with "/" left as it is: only to measure what the escaping costs.
std::string encodeUnescaped(const ActionOutput& record);

inline constexpr const char* recordedAnswer = "{\"recorded\":true}";
inline constexpr const char* endedAnswer = "{\"ended\":true}";

/// The numbers of an array in order, other elements skipped; none for anything but an array.
std::optional<std::vector<double>> numbers(const JSONValue& value);

/// A JSON number as a whole number, truncated toward zero; beyond 64 bits (or infinite) the nearest end.
/// None for anything but a number, and for a NaN.
std::optional<std::int64_t> wholeNumber(const JSONValue* value);
/// `wholeNumber` of the value under the key, limited to lo...hi; `fallback` when it has none.
std::int64_t clampedNumber(const JSONObject& args, std::string_view key, std::int64_t fallback,
                           std::int64_t lo, std::int64_t hi);

} // namespace tandro::device::tools
