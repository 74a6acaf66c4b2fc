/*
 * Reads a monitor's rectangle from the X root window and returns it as RGBA pixels, with the
 * pointer blended in on request. Public calls take one lock and connect on demand; the connection,
 * the shared memory segment and the extension flags are then reused by later captures. A capture
 * tries shared memory first, falls back to an ordinary image request, draws the pointer on the
 * copy and drops the connection if it has failed. The private methods rely on the caller holding
 * the lock and, apart from connect() and disconnect(), on a live connection.
 */
#include "platform/screen/screen_capture.hpp"

#include "base/async/blocking.hpp"
#include "platform/screen/xcb_reply.hpp"

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace tandro::platform::screen {

namespace {

using platform::Freed;

// Chosen by the factory when no display is named at all, so callers always get an object and need
// no null test.
class NoScreenCapture final : public ScreenCapture {
public:
    bool available() override { return false; }
    std::optional<DecodedImage> capture(const Display&, bool) override { return std::nullopt; }
};

class X11ScreenCapture final : public ScreenCapture {
public:
    explicit X11ScreenCapture(std::string display) : display_(std::move(display)) {}
    ~X11ScreenCapture() override { disconnect(); }

    bool available() override {
        rt::assertBlockingAllowed("the screen");
        std::lock_guard hold(lock_);
        return connect();
    }

    std::optional<DecodedImage> capture(const Display& display, bool cursor) override {
        rt::assertBlockingAllowed("a screenshot");
        std::lock_guard hold(lock_);
        if (!connect()) {
            return std::nullopt;
        }
        // The monitor is clipped to the root window, because X refuses an image request that
        // reaches outside it. A monitor at x = -100 with width 800 gives x0 = 0 and x1 = 700, so
        // the picture is 700 wide, less than display.width.
        const int x0 = std::max(0, display.x);
        const int y0 = std::max(0, display.y);
        const int x1 = std::min<int>(screen_->width_in_pixels, display.x + display.width);
        const int y1 = std::min<int>(screen_->height_in_pixels, display.y + display.height);
        if (x1 <= x0 || y1 <= y0) {
            return std::nullopt;
        }
        const auto w = static_cast<std::uint16_t>(x1 - x0);
        const auto h = static_cast<std::uint16_t>(y1 - y0);
        std::optional<DecodedImage> image = shmImage(x0, y0, w, h);
        // Also reached when shared memory exists but this one request failed, so a single failure
        // there does not lose the picture.
        if (!image) {
            image = plainImage(x0, y0, w, h);
        }
        if (image && cursor) {
            // The clipped origin is passed, not display.x, since pixel 0 of the image lies at x0.
            drawCursor(*image, x0, y0);
        }
        // connect() takes a non-null c_ as usable, so a broken connection has to be dropped here
        // for the next call to open a new one. The image already made is the caller's own copy and
        // is still returned.
        if (xcb_connection_has_error(c_)) {
            disconnect();
        }
        return image;
    }

private:
    bool connect() {
        if (c_) {
            return true;
        }
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* session = std::getenv("XDG_SESSION_TYPE");
        // Tested before connecting, because a Wayland session often offers an X server too
        // (XWayland), and its root window does not show the native Wayland windows.
        if ((wayland && *wayland) || (session && std::string_view(session) == "wayland")) {
            return false;
        }
        int number = 0;
        c_ = xcb_connect(display_.empty() ? nullptr : display_.c_str(), &number);
        if (!c_ || xcb_connection_has_error(c_)) {
            disconnect();
            return false;
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        // Steps to the screen named in the display string: ":0.1" sets number to 1, so one step is
        // taken.
        for (int i = 0; i < number && it.rem; ++i) {
            xcb_screen_next(&it);
        }
        screen_ = it.data;
        if (!screen_) {
            disconnect();
            return false;
        }
        const auto* shm = xcb_get_extension_data(c_, &xcb_shm_id);
        shm_ = shm && shm->present;
        const auto* fixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
        // xcb closes the whole connection when a request is sent for an extension the server
        // lacks, so presence is checked before the version query.
        if (fixes && fixes->present) {
            // XFixes requires the client to state its version before it uses other requests.
            // Without a reply the pointer is left out and captures still work.
            Freed<xcb_xfixes_query_version_reply_t> version{
                xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 4, 0), nullptr)};
            fixes_ = static_cast<bool>(version);
        }
        return true;
    }

    // Releases whatever exists and may be called at any stage, also after a failed connect. The
    // segment is detached while the connection is still there, and its id is cleared because it
    // means nothing on the next connection.
    void disconnect() {
        if (segment_) {
            if (c_) {
                xcb_shm_detach(c_, segment_);
            }
            segment_ = 0;
        }
        if (memory_) {
            shmdt(memory_);
            memory_ = nullptr;
        }
        if (c_) {
            xcb_disconnect(c_);
        }
        c_ = nullptr;
        screen_ = nullptr;
        size_ = 0;
    }

    // One shared segment, grown when a larger picture is asked for.
    bool segmentFor(std::size_t bytes) {
        // A segment made for 1920 x 1080 holds 8294400 bytes, so a later 1280 x 720 capture
        // (3686400 bytes) reuses it. Both conditions are needed: after a failed growth memory_ is
        // null while size_ still has the old value.
        if (memory_ && size_ >= bytes) {
            return true;
        }
        if (segment_) {
            // The old segment is let go on both sides before a new one is made, so the two never
            // have to exist together.
            xcb_shm_detach(c_, segment_);
            segment_ = 0;
        }
        if (memory_) {
            shmdt(memory_);
            memory_ = nullptr;
        }
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) {
            return false;
        }
        void* at = shmat(id, nullptr, 0);
        // Marked for removal at once: it goes when both sides have detached.
        shmctl(id, IPC_RMID, nullptr);
        // shmat reports failure as -1, not as a null pointer.
        if (at == reinterpret_cast<void*>(-1)) {
            return false;
        }
        segment_ = xcb_generate_id(c_);
        // The checked form waits for the server's verdict, so a refusal is known before any image
        // is requested. Linux lets the server attach by id after the removal mark because this
        // process is still attached.
        Freed<xcb_generic_error_t> error{
            xcb_request_check(c_, xcb_shm_attach_checked(c_, segment_, static_cast<std::uint32_t>(id), 0))};
        if (error) {
            shmdt(at);
            segment_ = 0;
            // A server that refuses once, such as a remote one, is not asked again on this
            // connection; later captures go straight to plainImage().
            shm_ = false;
            return false;
        }
        // The members are set only once both sides are attached, so a non-null memory_ means the
        // segment is ready to use.
        memory_ = static_cast<std::uint8_t*>(at);
        size_ = bytes;
        return true;
    }

    // Copies the pixels out, so the result does not depend on the shared segment or the reply. The
    // caller must have checked that data holds w * h * 4 bytes.
    DecodedImage converted(const std::uint8_t* data, std::uint16_t w, std::uint16_t h) {
        DecodedImage image{w, h, static_cast<std::size_t>(w) * 4, {}};
        image.pixels.resize(image.stride * h);
        const std::size_t n = static_cast<std::size_t>(w) * h;
        std::uint8_t* out = image.pixels.data();
        // True-colour screens keep one 32-bit word per pixel, blue in the low byte.
        for (std::size_t i = 0; i < n; ++i) {
            // Swaps blue and red: the bytes 33 22 11 00 become 11 22 33 FF. The fourth source byte
            // carries no dependable alpha at depth 24, so the output is made opaque.
            out[i * 4] = data[i * 4 + 2];
            out[i * 4 + 1] = data[i * 4 + 1];
            out[i * 4 + 2] = data[i * 4];
            out[i * 4 + 3] = 255;
        }
        return image;
    }

    std::optional<DecodedImage> shmImage(int x, int y, std::uint16_t w, std::uint16_t h) {
        // Depth is tested up front because converted() handles only four-byte pixels, which depths
        // 24 and 32 normally use.
        if (!shm_ || (screen_->root_depth != 24 && screen_->root_depth != 32)) {
            return std::nullopt;
        }
        const std::size_t bytes = static_cast<std::size_t>(w) * h * 4;
        if (!segmentFor(bytes)) {
            return std::nullopt;
        }
        Freed<xcb_shm_get_image_reply_t> reply{xcb_shm_get_image_reply(
            c_,
            xcb_shm_get_image(c_, screen_->root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                              w, h, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
            nullptr)};
        // A reply smaller than the request would leave part of the segment holding an earlier
        // picture.
        if (!reply || reply->size < bytes) {
            return std::nullopt;
        }
        return converted(memory_, w, h);
    }

    std::optional<DecodedImage> plainImage(int x, int y, std::uint16_t w, std::uint16_t h) {
        Freed<xcb_get_image_reply_t> reply{xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), w, h, ~0u),
            nullptr)};
        if (!reply || (reply->depth != 24 && reply->depth != 32)) {
            return std::nullopt;
        }
        const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply.p));
        // Rejects layouts with fewer than four bytes a pixel: packed 24-bit data for 100 x 100 is
        // 30000 bytes, below the 40000 that converted() reads.
        if (length < static_cast<std::size_t>(w) * h * 4) {
            return std::nullopt;
        }
        return converted(xcb_get_image_data(reply.p), w, h);
    }

    // Blends the pointer into an image whose first pixel lies at (originX, originY) on the root
    // window. Without XFixes or a reply the image stays as it was.
    void drawCursor(DecodedImage& image, int originX, int originY) {
        if (!fixes_) {
            return;
        }
        Freed<xcb_xfixes_get_cursor_image_reply_t> cursor{
            xcb_xfixes_get_cursor_image_reply(c_, xcb_xfixes_get_cursor_image(c_), nullptr)};
        if (!cursor) {
            return;
        }
        const std::uint32_t* argb = xcb_xfixes_get_cursor_image_cursor_image(cursor.p);
        // The reported position is that of the hotspot, so the hotspot offset is taken off to find
        // the picture's left edge. With x = 1930, xhot = 4 and originX = 1920 the picture starts
        // at column 6.
        const int left = cursor->x - cursor->xhot - originX;
        const int top = cursor->y - cursor->yhot - originY;
        for (int cy = 0; cy < cursor->height; ++cy) {
            const int y = top + cy;
            // The pointer may lie partly or wholly outside this monitor; clipping each row and
            // column keeps the writes inside the image.
            if (y < 0 || y >= image.height) {
                continue;
            }
            for (int cx = 0; cx < cursor->width; ++cx) {
                const int x = left + cx;
                if (x < 0 || x >= image.width) {
                    continue;
                }
                // Premultiplied ARGB over the opaque frame.
                const std::uint32_t p = argb[static_cast<std::size_t>(cy) * cursor->width + cx];
                const std::uint32_t a = p >> 24;
                if (a == 0) {
                    continue;
                }
                std::uint8_t* out = image.pixels.data() + static_cast<std::size_t>(y) * image.stride +
                                    static_cast<std::size_t>(x) * 4;
                const std::uint32_t src[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
                for (int k = 0; k < 3; ++k) {
                    // The source is already multiplied by its alpha, so only the background is
                    // scaled: src 100 with alpha 128 over 200 gives 100 + 200 * 127 / 255 = 199.
                    // The cap at 255 stops a wrap when a source colour exceeds its alpha.
                    out[k] = static_cast<std::uint8_t>(
                        std::min<std::uint32_t>(255, src[k] + out[k] * (255 - a) / 255));
                }
            }
        }
    }

    std::string display_;
    std::mutex lock_;
    xcb_connection_t* c_ = nullptr;
    // Points into the setup data of c_, so it is valid only as long as that connection.
    xcb_screen_t* screen_ = nullptr;
    bool shm_ = false;
    bool fixes_ = false;
    xcb_shm_seg_t segment_ = 0;
    std::uint8_t* memory_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace

std::unique_ptr<ScreenCapture> makeX11ScreenCapture(std::string display) {
    if (display.empty()) {
        const char* env = std::getenv("DISPLAY");
        // With no name given and DISPLAY unset or empty there is nothing to connect to. Otherwise
        // the empty name is passed on and xcb reads DISPLAY itself when the first call connects.
        if (!env || !*env) {
            return std::make_unique<NoScreenCapture>();
        }
    }
    return std::make_unique<X11ScreenCapture>(std::move(display));
}

} // namespace tandro::platform::screen
