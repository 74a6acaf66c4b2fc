#include "device/screen/screen_geometry.hpp"

namespace tandro::device {

std::vector<ScreenRect> displayFrames(const std::vector<platform::screen::Display>& displays) {
    std::vector<ScreenRect> out;
    out.reserve(displays.size());
    for (const auto& d : displays) {
        out.push_back({static_cast<double>(d.x), static_cast<double>(d.y), static_cast<double>(d.width),
                       static_cast<double>(d.height)});
    }
    return out;
}

std::function<std::vector<ScreenRect>()> displayFrames(std::shared_ptr<platform::screen::Displays> displays) {
    return [displays = std::move(displays)] { return displayFrames(displays->all()); };
}

} // namespace tandro::device
