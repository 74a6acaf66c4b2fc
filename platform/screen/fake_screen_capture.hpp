/*
 * Stands in for a real screen in tests: each capture is recorded, then answered with a failure, a
 * fixed picture or a flat fill, in that order of precedence.
 */
#pragma once

#include "platform/screen/screen_capture.hpp"

#include <mutex>
#include <vector>

namespace tandro::platform::screen {

/// A screen of one colour (or the test's own picture); keeps what was asked of it.
class FakeScreenCapture final : public ScreenCapture {
public:
    bool can = true;
    bool fails = false;
    std::optional<DecodedImage> picture;
    std::uint8_t grey = 200;

    bool available() override { return can; }
    std::optional<DecodedImage> capture(const Display& display, bool cursor) override {
        std::lock_guard hold(lock_);
        // Recorded before the outcome is chosen, so failed captures are listed too.
        asked.push_back({display, cursor});
        if (fails)
            return std::nullopt;
        if (picture)
            return picture;
        DecodedImage out{display.width, display.height, static_cast<std::size_t>(display.width) * 4, {}};
        // The fill covers all four bytes of a pixel, the last one included.
        out.pixels.assign(out.stride * static_cast<std::size_t>(display.height), grey);
        return out;
    }

    struct Asked {
        Display display;
        bool cursor = false;
    };
    std::vector<Asked> asked;

private:
    std::mutex lock_;
};

} // namespace tandro::platform::screen
