#include "device/computer/computer_session_types.hpp"

#include "platform/screen/displays.hpp"

#include <algorithm>

namespace tandro::device {

std::string_view rawValue(ComputerMode mode) {
    return mode == ComputerMode::drive ? "drive" : "background";
}

std::optional<ComputerMode> computerModeFrom(std::string_view raw) {
    if (raw == "drive")
        return ComputerMode::drive;
    if (raw == "background")
        return ComputerMode::background;
    return std::nullopt;
}

std::optional<ComputerProgress> ComputerProgress::from(const std::optional<JSONValue>& value) {
    if (!value)
        return std::nullopt;
    const auto* object = value->ifObject();
    if (!object)
        return std::nullopt;
    auto found = object->find("step");
    if (found == object->end() || !found->second.ifNumber())
        return std::nullopt;
    // int_() has no value for a number beyond 64 bits: such a report is malformed.
    const auto step = found->second.int_();
    if (!step || *step < 1)
        return std::nullopt;
    ComputerProgress out{*step, std::nullopt, object->string("label")};
    if (auto of = object->find("of"); of != object->end() && of->second.ifNumber()) {
        const auto count = of->second.int_();
        if (!count)
            return std::nullopt;
        out.of = std::max(*count, *step);
    }
    return out;
}

std::string ComputerProgress::words() const {
    std::string out = "step " + std::to_string(step);
    if (of)
        out += " of " + std::to_string(*of);
    return out;
}

namespace ComputerDisplay {

std::optional<ComputerGeometry> geometry(platform::screen::Displays& displays) {
    const auto main = displays.main();
    if (!main)
        return std::nullopt;
    return ComputerGeometry::make({static_cast<double>(main->x), static_cast<double>(main->y)},
                                  static_cast<double>(main->width), static_cast<double>(main->height),
                                  main->scale);
}

} // namespace ComputerDisplay

} // namespace tandro::device
