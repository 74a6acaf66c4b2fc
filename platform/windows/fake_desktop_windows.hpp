/*
 * Answers the desktop queries from public fields that a test fills in, and records the capture
 * requests for it to check. Setting capture to false changes only what canCapture says; pictures
 * are still returned.
 */
#pragma once

#include "platform/windows/desktop_windows.hpp"

namespace tandro::platform {

/// A desktop set up by the test: its windows, the active process, the pointer and plain grey pictures.
class FakeDesktopWindows final : public DesktopWindows {
public:
    bool capture = true;
    std::vector<DesktopWindow> list;
    std::optional<std::int32_t> active;
    std::optional<std::pair<double, double>> at;
    std::vector<std::uint32_t> capturedWindows;
    std::vector<ScreenRect> capturedAreas;

    bool canCapture() override { return capture; }
    std::vector<DesktopWindow> windows() override { return list; }
    std::optional<std::int32_t> activePid() override { return active; }
    std::optional<std::pair<double, double>> pointer() override { return at; }
    std::optional<DecodedImage> captureWindow(std::uint32_t id) override {
        // Recorded before the lookup, so an id that is not in list shows up here as well.
        capturedWindows.push_back(id);
        for (const auto& w : list) {
            if (w.id == id) {
                return grey(static_cast<int>(w.frame.width), static_cast<int>(w.frame.height));
            }
        }
        return std::nullopt;
    }
    std::optional<DecodedImage> captureArea(const ScreenRect& area) override {
        capturedAreas.push_back(area);
        return grey(static_cast<int>(area.width), static_cast<int>(area.height));
    }

    static DecodedImage grey(int width, int height) {
        DecodedImage image{width, height, static_cast<std::size_t>(width) * 4, {}};
        // All four bytes of a pixel are 128, the last included: 10 by 5 gives a stride of 40 and
        // 200 bytes.
        image.pixels.assign(image.stride * static_cast<std::size_t>(height), 128);
        return image;
    }
};

} // namespace tandro::platform
