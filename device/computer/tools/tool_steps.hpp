#pragma once

// What the performers of the action tool share (private to the tools).

#include "device/computer/tools/computer_tools.hpp"

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace tandro::device {

struct ComputerTools::StepContext {
    ComputerGeometry geo;
    std::vector<std::string> offLimits;
    std::optional<Approval> approval;
    std::optional<ConsentRule> consent;
    std::string taskId;
    /// A click: the terminal-line record forgets the clicked app.
    bool clicked = false;
};

namespace tools {

/// The value under a key, or null.
inline const JSONValue* valueOf(const JSONObject& object, std::string_view key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}
/// The acting tools' "consent" argument: a rule only when it is an object.
inline std::optional<ConsentRule> consentRuleOf(const JSONObject& args) {
    const auto* value = valueOf(args, "consent");
    return ConsentRule::from(value ? std::optional<JSONValue>(*value) : std::nullopt);
}

/// The message of a DeviceDataError, else the error's description.
std::string errorText(const std::exception& e);
/// A consent stop as a step's result: the app's facts as target.
ComputerTools::ActionResult stepStop(const ComputerTools::ConsentStop& stop, int tier);
/// Held and refused verdicts as a step's result; none to go on.
std::optional<ComputerTools::ActionResult> stepVerdict(const ComputerTools::Verdict& verdict,
                                                       const std::optional<ComputerTargetInfo>& target);

} // namespace tools

} // namespace tandro::device
