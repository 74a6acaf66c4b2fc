/*
 * Answers the desktop queries over one xcb connection, or with empty results where there is no
 * usable X display. makeDesktopWindows picks the implementation from the environment and a trial
 * connection, and hands the connection to the object that will disconnect it. The window, pointer
 * and picture queries check that blocking is allowed, take lock_, then send requests and wait. A
 * window can vanish between two requests, so a missing reply becomes an empty result and not an
 * error.
 */
#include "platform/windows/desktop_windows.hpp"

#include "base/async/blocking.hpp"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace tandro::platform {

namespace {

// Owns one xcb reply, which the caller must release with free. Null means the request failed, so
// test it before using ->. Copying is deleted because two owners would free the same block twice.
template <class T> struct Reply {
    T* p = nullptr;
    explicit Reply(T* reply) : p(reply) {}
    ~Reply() { std::free(p); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    explicit operator bool() const { return p != nullptr; }
    T* operator->() const { return p; }
};

class NoDesktopWindows final : public DesktopWindows {
public:
    bool canCapture() override { return false; }
    std::vector<DesktopWindow> windows() override { return {}; }
    std::optional<std::int32_t> activePid() override { return std::nullopt; }
    std::optional<std::pair<double, double>> pointer() override { return std::nullopt; }
    std::optional<DecodedImage> captureWindow(std::uint32_t) override { return std::nullopt; }
    std::optional<DecodedImage> captureArea(const ScreenRect&) override { return std::nullopt; }
};

class X11DesktopWindows final : public DesktopWindows {
public:
    X11DesktopWindows(xcb_connection_t* connection, int screenNumber) : c_(connection) {
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screenNumber && it.rem; ++i) {
            xcb_screen_next(&it);
        }
        screen_ = it.data;
        root_ = screen_->root;
        // A compositing manager owns a selection named after its screen, _NET_WM_CM_S0 for screen
        // 0, so this name cannot sit in the constant table.
        const std::string cm = "_NET_WM_CM_S" + std::to_string(screenNumber);
        // The order must match the Atom enum, since replies are stored by position: index 1 is
        // _NET_WM_PID here and kPid there. The compositor's atom follows these 12 and lands at
        // index 12, kCompositor. A new name needs an enum entry at the same place and a larger
        // atoms_.
        static constexpr std::array<const char*, 12> names{"_NET_CLIENT_LIST_STACKING",
                                                           "_NET_WM_PID",
                                                           "_NET_WM_WINDOW_TYPE",
                                                           "_NET_WM_WINDOW_TYPE_NORMAL",
                                                           "_NET_WM_WINDOW_TYPE_DIALOG",
                                                           "_NET_WM_STATE",
                                                           "_NET_WM_STATE_HIDDEN",
                                                           "_NET_ACTIVE_WINDOW",
                                                           "_NET_WM_NAME",
                                                           "UTF8_STRING",
                                                           "WM_CLASS",
                                                           "WM_NAME"};
        // The requests all go out before the first reply is awaited, so 13 lookups cost about one
        // round trip instead of 13.
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const char* name : names) {
            // The 0 has the server create a missing atom, so the id also holds for a window
            // manager that starts later.
            cookies.push_back(xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
        }
        cookies.push_back(xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(cm.size()), cm.c_str()));
        for (std::size_t i = 0; i < cookies.size(); ++i) {
            Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c_, cookies[i], nullptr));
            atoms_[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        }
    }
    ~X11DesktopWindows() override { xcb_disconnect(c_); }

    bool canCapture() override { return true; }

    std::vector<DesktopWindow> windows() override {
        rt::assertBlockingAllowed("the window list");
        std::lock_guard hold(lock_);
        auto stacking = cardinals(root_, atom(kStacking), XCB_ATOM_WINDOW);
        std::vector<DesktopWindow> out;
        // The property lists windows bottom first, so walking it backwards gives front to back:
        // {3, 7, 9} is visited as 9, 7, 3. Windows that describe turns down are left out.
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
            if (auto window = describe(*it)) {
                out.push_back(std::move(*window));
            }
        }
        return out;
    }

    std::optional<std::int32_t> activePid() override {
        rt::assertBlockingAllowed("the active window");
        std::lock_guard hold(lock_);
        const auto active = cardinals(root_, atom(kActive), XCB_ATOM_WINDOW);
        if (active.empty() || active[0] == XCB_WINDOW_NONE) {
            return std::nullopt;
        }
        const auto pid = cardinals(active[0], atom(kPid), XCB_ATOM_CARDINAL);
        if (pid.empty()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(pid[0]);
    }

    std::optional<std::pair<double, double>> pointer() override {
        rt::assertBlockingAllowed("the pointer");
        std::lock_guard hold(lock_);
        Reply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
        if (!reply) {
            return std::nullopt;
        }
        return std::pair<double, double>{reply->root_x, reply->root_y};
    }

    std::optional<DecodedImage> captureWindow(std::uint32_t id) override {
        rt::assertBlockingAllowed("a window picture");
        std::lock_guard hold(lock_);
        const auto bounds = boundsOf(id);
        if (!bounds) {
            return std::nullopt;
        }
        // A compositing manager keeps each window's own picture, obscured parts included; without one only
        // what shows on the screen can be read.
        if (compositing()) {
            Reply<xcb_get_geometry_reply_t> geometry(
                xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr));
            if (geometry) {
                // Coordinates are the window's own here, hence 0, 0. If this read fails, the
                // screen area below is tried.
                if (auto image = read(id, 0, 0, geometry->width, geometry->height)) {
                    return image;
                }
            }
        }
        return readArea(*bounds);
    }

    std::optional<DecodedImage> captureArea(const ScreenRect& area) override {
        rt::assertBlockingAllowed("a screen picture");
        std::lock_guard hold(lock_);
        return readArea(area);
    }

private:
    enum Atom {
        kStacking,
        kPid,
        kType,
        kTypeNormal,
        kTypeDialog,
        kState,
        kHidden,
        kActive,
        kNetName,
        kUtf8,
        kClass,
        kName,
        kCompositor,
    };
    xcb_atom_t atom(Atom a) const { return atoms_[static_cast<std::size_t>(a)]; }

    // Reads a property as 32-bit values. An absent property comes back with format 0 and one of
    // another type with no value bytes, so both give an empty list. The limit counts 32-bit units,
    // so at most 4096 values are returned.
    std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, 4096), nullptr));
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.p));
        const int n = xcb_get_property_value_length(reply.p) / 4;
        return {values, values + std::max(n, 0)};
    }

    // Reads a byte string; the limit of 16384 units allows 65536 bytes. An empty property counts
    // as none, which lets describe fall back from _NET_WM_NAME to WM_NAME. NULs inside are kept,
    // as the WM_CLASS split needs them.
    std::optional<std::string> text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, window, property, type, 0, 16384), nullptr));
        if (!reply || reply->format != 8) {
            return std::nullopt;
        }
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.p));
        const int n = xcb_get_property_value_length(reply.p);
        if (n <= 0) {
            return std::nullopt;
        }
        return std::string(bytes, static_cast<std::size_t>(n));
    }

    // Asks the server each time, so a compositing manager that starts or stops later is noticed.
    // captureWindow calls this with lock_ held, so taking the lock here would deadlock: std::mutex
    // is not recursive.
    bool compositing() {
        if (atom(kCompositor) == XCB_ATOM_NONE) {
            return false;
        }
        Reply<xcb_get_selection_owner_reply_t> reply(
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atom(kCompositor)), nullptr));
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    std::optional<ScreenRect> boundsOf(xcb_window_t window) {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr));
        if (!geometry) {
            return std::nullopt;
        }
        // Geometry positions are relative to the parent, which is often the window manager's
        // frame. Translating the window's own 0, 0 gives root coordinates: a window at 5, 30 in a
        // borderless frame at 200, 100 is at 205, 130.
        Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr));
        if (!at) {
            return std::nullopt;
        }
        return ScreenRect{static_cast<double>(at->dst_x), static_cast<double>(at->dst_y),
                          static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
    }

    std::optional<DesktopWindow> describe(xcb_window_t window) {
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            return std::nullopt;
        }
        // A window can be marked hidden while it is still mapped, so the map state alone is not
        // enough.
        const auto states = cardinals(window, atom(kState), XCB_ATOM_ATOM);
        if (std::find(states.begin(), states.end(), atom(kHidden)) != states.end()) {
            return std::nullopt;
        }
        const auto bounds = boundsOf(window);
        if (!bounds) {
            return std::nullopt;
        }
        DesktopWindow out;
        out.id = window;
        out.frame = *bounds;
        if (const auto pid = cardinals(window, atom(kPid), XCB_ATOM_CARDINAL); !pid.empty()) {
            out.pid = static_cast<std::int32_t>(pid[0]);
        }
        const auto types = cardinals(window, atom(kType), XCB_ATOM_ATOM);
        // A window that names no type counts as ordinary, and one match anywhere in the list is
        // enough.
        const bool normal = types.empty() ||
                            std::find(types.begin(), types.end(), atom(kTypeNormal)) != types.end() ||
                            std::find(types.begin(), types.end(), atom(kTypeDialog)) != types.end();
        out.layer = normal ? 0 : 1;
        if (auto wmClass = text(window, atom(kClass), XCB_ATOM_STRING)) {
            // "instance\0Class\0"
            const std::size_t split = wmClass->find('\0');
            // For "Navigator\0Firefox-esr\0" split is 9 and the rest is cut at its own NUL, so
            // owner is "Firefox-esr" and appId "firefox-esr". With no NUL or an empty class, both
            // stay unset.
            if (split != std::string::npos) {
                std::string cls = wmClass->substr(split + 1);
                if (const auto end = cls.find('\0'); end != std::string::npos) {
                    cls.resize(end);
                }
                if (!cls.empty()) {
                    out.owner = cls;
                    std::string id = cls;
                    std::transform(id.begin(), id.end(), id.begin(),
                                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
                    out.appId = id;
                }
            }
        }
        out.title = text(window, atom(kNetName), atom(kUtf8));
        if (!out.title) {
            out.title = text(window, atom(kName), XCB_ATOM_STRING);
        }
        return out;
    }

    // Rounds outwards to whole pixels and clips to the screen: x -10.5 with width 100 spans -11 to
    // 90, of which 0 to 90 is read. The picture can thus be smaller than the area asked for, and
    // an area wholly off the screen gives nullopt.
    std::optional<DecodedImage> readArea(const ScreenRect& area) {
        // Only the part on the root window can be read.
        const double x0 = std::max(0.0, std::floor(area.x));
        const double y0 = std::max(0.0, std::floor(area.y));
        const double x1 = std::min<double>(screen_->width_in_pixels, std::ceil(area.x + area.width));
        const double y1 = std::min<double>(screen_->height_in_pixels, std::ceil(area.y + area.height));
        if (!(x1 > x0) || !(y1 > y0)) {
            return std::nullopt;
        }
        return read(root_, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                    static_cast<std::uint16_t>(x1 - x0), static_cast<std::uint16_t>(y1 - y0));
    }

    std::optional<DecodedImage> read(xcb_drawable_t drawable, std::int16_t x, std::int16_t y, std::uint16_t w,
                                     std::uint16_t h) {
        if (w == 0 || h == 0) {
            return std::nullopt;
        }
        Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, x, y, w, h, ~0u), nullptr));
        if (!reply) {
            return std::nullopt;
        }
        const auto* data = xcb_get_image_data(reply.p);
        const std::size_t length = static_cast<std::size_t>(xcb_get_image_data_length(reply.p));
        // For 100 by 50 the stride is 400 and 20000 bytes are needed. A server that packs pixels
        // in three bytes sends 15000, which the length check turns down.
        const std::size_t stride = static_cast<std::size_t>(w) * 4;
        // True-colour screens of 24 or 32 bits keep one 32-bit word per pixel, blue in the low byte.
        if ((reply->depth != 24 && reply->depth != 32) || length < stride * h) {
            return std::nullopt;
        }
        DecodedImage image{w, h, stride, std::vector<std::uint8_t>(stride * h)};
        // Swaps blue and red and makes the pixel opaque, whatever the server's fourth byte holds:
        // 10, 20, 30, 0 becomes 30, 20, 10, 255.
        for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
            image.pixels[i * 4] = data[i * 4 + 2];
            image.pixels[i * 4 + 1] = data[i * 4 + 1];
            image.pixels[i * 4 + 2] = data[i * 4];
            image.pixels[i * 4 + 3] = 255;
        }
        return image;
    }

    xcb_connection_t* c_;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::array<xcb_atom_t, 13> atoms_{};
    // Held for a whole query, so the requests behind one answer do not mix with another caller's.
    // The private helpers rely on their caller holding it.
    std::mutex lock_;
};

} // namespace

std::unique_ptr<DesktopWindows> makeDesktopWindows() {
    // Under Wayland other programs' windows cannot be read, even through XWayland.
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // DISPLAY alone is not enough, as XWayland sets it inside a Wayland session, so either sign of
    // Wayland wins. Empty display variables count as unset.
    if (!display || !*display || (wayland && *wayland) ||
        (session && std::string_view(session) == "wayland")) {
        return std::make_unique<NoDesktopWindows>();
    }
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even when connecting fails, so the error has to be asked for,
    // and the failed object must still be disconnected to free it.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection) {
            xcb_disconnect(connection);
        }
        return std::make_unique<NoDesktopWindows>();
    }
    return std::make_unique<X11DesktopWindows>(connection, screen);
}

} // namespace tandro::platform
