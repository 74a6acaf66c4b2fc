/*
 * Takes a screenshot of the main display, paints over the windows of apps that must stay out of
 * it, crops it if asked, and returns Base64 JPEG with its size. capture drives the path: it grabs
 * the frame, collects the windows, lets hiddenAreas work out which parts of the excluded ones
 * show, and has paintOut cover those before cropping and encoding. hiddenAreas uses subtract to
 * cut covering windows away. These helpers are static and share no state, and each failure capture
 * detects ends in a DeviceDataError instead of a picture.
 */
#include "device/computer/computer_capture.hpp"

#include "base/codec/base64.hpp"
#include "base/text/platform_words.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_gate.hpp"
#include "device/computer/running_apps.hpp"
#include "device/device_data_error.hpp"
#include "platform/screen/displays.hpp"
#include "platform/screen/screen_capture.hpp"

#include <algorithm>
#include <cmath>

namespace tandro::device {

using platform::DecodedImage;
using platform::DesktopWindow;

JSONValue ComputerShot::toJSON() const {
    JSONObject object;
    object["data"] = JSONValue(data);
    object["width"] = JSONValue(static_cast<double>(width));
    object["height"] = JSONValue(static_cast<double>(height));
    return JSONValue(std::move(object));
}

ComputerCapture::ComputerCapture(Parts parts) : parts_(std::move(parts)) {}

// Returns what is left of `from` as strips that don't overlap: full-width ones above and below the
// cut, then left and right ones only as tall as the overlap. With `from` at 0,0 sized 100x100 and
// `cut` at 20,30 sized 40x40, they are 0,0 100x30; 0,70 100x30; 0,30 20x40; and 60,30 40x40,
// together 8400, which is 10000 less 1600.
std::vector<ScreenRect> ComputerCapture::subtract(const ScreenRect& from, const ScreenRect& cut) {
    const ScreenRect overlap = from.intersection(cut);
    if (overlap.isEmpty()) {
        return from.isEmpty() ? std::vector<ScreenRect>{} : std::vector<ScreenRect>{from};
    }
    std::vector<ScreenRect> out;
    // A cut that reaches an edge yields a strip with no width or height, dropped here, so a cut
    // covering all of `from` returns an empty list.
    const auto add = [&](ScreenRect r) {
        if (!r.isEmpty()) {
            out.push_back(r);
        }
    };
    add({from.minX(), from.minY(), from.width, overlap.minY() - from.minY()});
    add({from.minX(), overlap.maxY(), from.width, from.maxY() - overlap.maxY()});
    add({from.minX(), overlap.minY(), overlap.minX() - from.minX(), overlap.height});
    add({overlap.maxX(), overlap.minY(), from.maxX() - overlap.maxX(), overlap.height});
    return out;
}

std::vector<ScreenRect>
ComputerCapture::hiddenAreas(const std::vector<DesktopWindow>& windows,
                             const std::function<bool(const DesktopWindow&)>& excluded) {
    std::vector<ScreenRect> out;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const auto& w = windows[i];
        if (w.layer != 0 || !excluded(w)) {
            continue;
        }
        // Starts as the whole window and shrinks with each covering window at a smaller index,
        // meaning in front of it. Once nothing is left, the inner loop stops and the window adds
        // no area.
        std::vector<ScreenRect> visible{w.frame};
        for (std::size_t j = 0; j < i && !visible.empty(); ++j) {
            const auto& above = windows[j];
            // A window of another app covers it; an excluded one above is painted out by itself.
            if (above.layer != 0 || above.pid == w.pid || excluded(above)) {
                continue;
            }
            std::vector<ScreenRect> next;
            for (const auto& part : visible) {
                for (const auto& rest : subtract(part, above.frame)) {
                    next.push_back(rest);
                }
            }
            visible = std::move(next);
        }
        out.insert(out.end(), visible.begin(), visible.end());
    }
    return out;
}

void ComputerCapture::paintOut(DecodedImage& frame, platform::ScreenPoint origin,
                               const std::vector<ScreenRect>& areas) {
    for (const auto& area : areas) {
        // Edges round outwards so that a partly covered pixel is painted too: with the origin at
        // 0, 10.4 to 20.2 becomes columns 10 to 20. Clamping keeps the row writes inside the pixel
        // buffer when a window hangs over the display's edge.
        const int x0 = std::clamp(static_cast<int>(std::floor(area.minX() - origin.x)), 0, frame.width);
        const int x1 = std::clamp(static_cast<int>(std::ceil(area.maxX() - origin.x)), 0, frame.width);
        const int y0 = std::clamp(static_cast<int>(std::floor(area.minY() - origin.y)), 0, frame.height);
        const int y1 = std::clamp(static_cast<int>(std::ceil(area.maxY() - origin.y)), 0, frame.height);
        if (x1 <= x0) {
            continue;
        }
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * frame.stride;
            std::fill(row + static_cast<std::ptrdiff_t>(x0) * 4, row + static_cast<std::ptrdiff_t>(x1) * 4,
                      paintGrey);
            // The fill wrote grey into all four bytes of each pixel, so the fourth is set back to
            // 255 to keep the area opaque.
            for (int x = x0; x < x1; ++x) {
                row[static_cast<std::size_t>(x) * 4 + 3] = 255;
            }
        }
    }
}

std::optional<std::vector<std::uint8_t>> ComputerCapture::jpeg(const platform::ImageCodec& codec,
                                                               const DecodedImage& image, double quality) {
    return codec.jpegFrame(image, image.width, image.height, quality);
}

ComputerShot ComputerCapture::capture(const ComputerGeometry& geometry,
                                      const std::vector<std::string>& offLimits,
                                      const std::optional<ScreenRect>& region,
                                      const std::optional<std::pair<int, int>>& size) {
    const auto& name = KitBrand::current().name;
    if (!parts_.screen || !parts_.screen->available()) {
        throw DeviceDataError(
            name + text::platformWords(" needs Screen Recording on this Mac (Settings, Permissions)."));
    }
    const auto display = parts_.displays ? parts_.displays->main() : std::nullopt;
    if (!display || display->width <= 0 || display->height <= 0) {
        throw DeviceDataError("No display to capture.");
    }
    auto frame = parts_.screen->capture(*display, true);
    if (!frame) {
        throw DeviceDataError("Couldn't take a screenshot: the display server didn't give the picture.");
    }
    // The apps left out: this program, the hard-blocked apps and the off-limits ones.
    std::vector<DesktopWindow> windows = parts_.apps      ? parts_.apps->windows()
                                         : parts_.windows ? parts_.windows->windows()
                                                          : std::vector<DesktopWindow>{};
    const std::int32_t own = parts_.ownPid;
    const auto excluded = [&](const DesktopWindow& w) {
        // The test for a positive pid keeps windows that report pid 0 from matching an ownPid left
        // at its default of 0.
        if (w.pid > 0 && w.pid == own) {
            return true;
        }
        return w.appId && !w.appId->empty() &&
               ComputerGate::appBlocked(w.appId, offLimits, false).has_value();
    };
    // Painting must come before the crop: the areas are in global coordinates, and the display's
    // corner is the right origin only for the full frame.
    paintOut(*frame, {static_cast<double>(display->x), static_cast<double>(display->y)},
             hiddenAreas(windows, excluded));
    if (region) {
        const ScreenRect bounds{0, 0, static_cast<double>(frame->width), static_cast<double>(frame->height)};
        const ScreenRect part = bounds.intersection(*region);
        if (part.isEmpty()) {
            throw DeviceDataError(
                "Couldn't take a screenshot: that part of the screen is outside the display.");
        }
        // Rounded outwards as in paintOut: 10.5 to 12.2 gives x0 10 and width 3. The bounds are
        // whole numbers, so rounding can't step past the frame and the row copies stay in range.
        const int x0 = static_cast<int>(std::floor(part.minX()));
        const int y0 = static_cast<int>(std::floor(part.minY()));
        const int w = std::max(1, static_cast<int>(std::ceil(part.maxX())) - x0);
        const int h = std::max(1, static_cast<int>(std::ceil(part.maxY())) - y0);
        DecodedImage cropped{w, h, static_cast<std::size_t>(w) * 4, {}};
        cropped.pixels.resize(cropped.stride * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            // Rows are copied one at a time because the crop is packed while the frame's stride
            // may be wider.
            const std::uint8_t* from = frame->pixels.data() +
                                       static_cast<std::size_t>(y0 + y) * frame->stride +
                                       static_cast<std::size_t>(x0) * 4;
            std::copy(from, from + cropped.stride,
                      cropped.pixels.data() + static_cast<std::size_t>(y) * cropped.stride);
        }
        frame = std::move(cropped);
    }
    // The same two numbers go to the encoder and into the result. A region alone doesn't change
    // them: without `size`, a crop is still requested at the geometry's size.
    const int width = size ? size->first : geometry.width;
    const int height = size ? size->second : geometry.height;
    auto bytes = parts_.codec ? parts_.codec->jpegFrame(*frame, width, height, quality) : std::nullopt;
    if (!bytes) {
        throw DeviceDataError("Couldn't encode the screenshot.");
    }
    return ComputerShot{base64Encode(*bytes), width, height};
}

} // namespace tandro::device
