/*
 * Answers the presence questions on Linux: idle time and keyboard grabs over an X connection, the
 * screen lock through logind on D-Bus. The X connection is opened by the first query that needs it
 * and then kept, with a mutex serialising its use; the lock query uses neither. A query that fails
 * answers 0 seconds or false.
 */
#include "platform/input/desktop_presence.hpp"

#include <gio/gio.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <mutex>

namespace tandro::platform::input {

namespace {

class LinuxDesktopPresence final : public DesktopPresence {
public:
    explicit LinuxDesktopPresence(std::string display) : display_(std::move(display)) {}
    ~LinuxDesktopPresence() override {
        if (c_)
            xcb_disconnect(c_);
    }

    double secondsSinceInput() override {
        std::lock_guard lock(mutex_);
        if (!connect())
            return 0;
        auto* reply = xcb_screensaver_query_info_reply(c_, xcb_screensaver_query_info(c_, root_), nullptr);
        if (!reply)
            return 0;
        const double seconds = reply->ms_since_user_input / 1000.0;
        std::free(reply);
        return seconds;
    }

    bool screenLocked() override {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return false;
        }
        // This call waits at most 500 ms for an answer, and the flag keeps the question from
        // starting the service.
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
            "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.freedesktop.login1.Session", "LockedHint"), G_VARIANT_TYPE("(v)"),
            G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, &error);
        g_object_unref(bus);
        if (!reply) {
            g_clear_error(&error);
            return false;
        }
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        // The type is checked first because g_variant_get_boolean requires a boolean. The unpacked
        // value is a reference of its own, released apart from the reply.
        const bool locked =
            value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
        if (value)
            g_variant_unref(value);
        g_variant_unref(reply);
        return locked;
    }

    bool secureInput() override {
        std::lock_guard lock(mutex_);
        if (!connect())
            return false;
        auto* reply = xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        if (!reply)
            return false;
        const auto status = reply->status;
        std::free(reply);
        // A grab that succeeds must be undone at once, or keys would go on reaching this client
        // alone. The flush sends the ungrab now, as no later reply is awaited that would push it
        // out.
        if (status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
            xcb_flush(c_);
        }
        // Other refusals, such as a frozen keyboard, do not count as a grab.
        return status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    }

private:
    // Call with mutex_ held. A broken connection is replaced, so a query after an X server restart
    // can succeed.
    bool connect() {
        if (c_ && !xcb_connection_has_error(c_))
            return true;
        if (c_)
            xcb_disconnect(c_);
        c_ = xcb_connect(display_.empty() ? nullptr : display_.c_str(), nullptr);
        // xcb_connect returns an object even on failure, and it must still be disconnected.
        // Clearing c_ keeps the destructor from doing so twice.
        if (xcb_connection_has_error(c_)) {
            xcb_disconnect(c_);
            c_ = nullptr;
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        return true;
    }

    std::string display_;
    std::mutex mutex_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
};

} // namespace

std::unique_ptr<DesktopPresence> makeLinuxDesktopPresence(std::string display) {
    return std::make_unique<LinuxDesktopPresence>(std::move(display));
}

} // namespace tandro::platform::input
