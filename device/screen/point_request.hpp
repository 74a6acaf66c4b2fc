#pragma once

#include "core/json_value.hpp"
#include "device/screen/screen_geometry.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the assistant asks to point at: one or more controls named by their labels as the person sees them,
// read from the JSON input of its request with its limits and its clean-up of texts.
namespace tandro::device {

/// One thing to point at.
struct PointStep {
    std::string label;                ///< never empty, at most 80 characters
    std::optional<std::string> hint;  ///< at most 80 characters
    std::optional<std::string> role;  ///< lower case; a key of `PointMatch::roles()` to have an effect
    std::optional<ScreenPoint> point; ///< both coordinates finite and not negative
    bool operator==(const PointStep&) const = default;
};

struct PointRequest {
    static constexpr std::size_t maxSteps = 15;
    static constexpr std::size_t maxTitle = 60;
    static constexpr std::size_t maxText = 80;

    std::optional<std::string> title; ///< at most 60 characters
    std::vector<PointStep> steps;     ///< never empty, at most 15

    /// The steps of "steps" (its objects), else the input itself when it has a "label"; the first 15 objects
    /// are read and those without a label dropped. Throws `DeviceDataError` when no step is left.
    explicit PointRequest(const JSONObject& input);
    PointRequest(std::optional<std::string> title, std::vector<PointStep> steps);

    /// None without a non-empty "label". Line breaks in the label and hint are shown: a carriage return as a
    /// space, a line feed as " ⏎ ".
    static std::optional<PointStep> step(const JSONObject& object);

    bool operator==(const PointRequest&) const = default;
};

} // namespace tandro::device
