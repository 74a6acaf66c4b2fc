#include "base/async/blocking.hpp"
#include "platform/audio/output_probe.hpp"
#include "platform/permissions/desktop_facts.hpp"

#include <gio/gio.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

namespace tandro::platform {

namespace {

constexpr int kCallMillis = 1500;

// One synchronous call on `bus`, waiting `millis` at most; none when it fails. With `autoStart` false the bus
// starts no program for the name: a service that is not running answers nothing.
GVariant* callOn(GDBusConnection* bus, const char* destination, const char* path, const char* interface,
                 const char* method, GVariant* parameters, const char* replyType, int millis = kCallMillis,
                 bool autoStart = true) {
    if (!bus) {
        if (parameters)
            g_variant_unref(g_variant_ref_sink(parameters));
        return nullptr;
    }
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, destination, path, interface, method, parameters, G_VARIANT_TYPE(replyType),
        autoStart ? G_DBUS_CALL_FLAGS_NONE : G_DBUS_CALL_FLAGS_NO_AUTO_START, millis, nullptr, &error);
    g_clear_error(&error);
    return reply;
}

// Whether the bus at `address` answers within `millis`: reached, and its daemon answering the first call
// of every connection (Hello). A daemon that has stopped takes the connection and never answers: the
// attempt is given up at the bound.
bool busAnswers(const char* address, int millis) {
    if (millis <= 0)
        return false;
    struct Reached {
        GDBusConnection* connection = nullptr;
        bool done = false;
    } reached;
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancel = g_cancellable_new();
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancel,
        [](GObject*, GAsyncResult* result, gpointer into) {
            auto* r = static_cast<Reached*>(into);
            r->connection = g_dbus_connection_new_for_address_finish(result, nullptr);
            r->done = true;
        },
        &reached);
    GSource* bound = g_timeout_source_new(static_cast<guint>(millis));
    g_source_set_callback(
        bound,
        [](gpointer c) {
            g_cancellable_cancel(static_cast<GCancellable*>(c));
            return G_SOURCE_REMOVE;
        },
        cancel, nullptr);
    g_source_attach(bound, context);
    // Until it is answered or given up: a cancelled attempt still reports, soon after.
    while (!reached.done)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(bound);
    g_source_unref(bound);
    g_object_unref(cancel);
    const bool answered = reached.connection != nullptr;
    if (reached.connection) {
        g_dbus_connection_close_sync(reached.connection, nullptr, nullptr);
        g_object_unref(reached.connection);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return answered;
}

// Whether at-spi's launcher answers on `bus` as it runs now, and the accessibility bus it tells of, all
// within `millis`: its status (org.a11y.Status, IsEnabled and ScreenReaderEnabled, whatever they are: the
// program turns them on for an app it works in), the address of the accessibility bus, and that bus itself
// (its daemon may have stopped while the launcher still answers). Neither question starts the launcher.
bool accessibilityBusAnswers(GDBusConnection* bus, int millis) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(millis);
    const auto left = [&until] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        return static_cast<int>(ms);
    };
    GVariant* status = callOn(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                              "GetAll", g_variant_new("(s)", "org.a11y.Status"), "(a{sv})", millis, false);
    if (!status)
        return false;
    GVariant* all = g_variant_get_child_value(status, 0);
    bool told = true;
    for (const char* name : {"IsEnabled", "ScreenReaderEnabled"}) {
        GVariant* value = g_variant_lookup_value(all, name, G_VARIANT_TYPE_BOOLEAN);
        told = told && value;
        if (value)
            g_variant_unref(value);
    }
    g_variant_unref(all);
    g_variant_unref(status);
    if (!told || left() <= 0)
        return false;
    GVariant* reply = callOn(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                             "(s)", left(), false);
    if (!reply)
        return false;
    const gchar* address = nullptr;
    g_variant_get(reply, "(&s)", &address);
    const bool ok = address && *address && busAnswers(address, left());
    g_variant_unref(reply);
    return ok;
}

class LinuxDesktopFacts final : public DesktopFacts {
public:
    explicit LinuxDesktopFacts(std::optional<std::string> address) : address_(std::move(address)) {}
    ~LinuxDesktopFacts() override {
        if (bus_)
            g_object_unref(bus_);
    }
    LinuxDesktopFacts(const LinuxDesktopFacts&) = delete;
    LinuxDesktopFacts& operator=(const LinuxDesktopFacts&) = delete;

    bool busNameOwned(const std::string& name) override {
        rt::assertBlockingAllowed("desktop facts: bus name");
        return hasOwner(name);
    }
    bool busNameReachable(const std::string& name) override {
        rt::assertBlockingAllowed("desktop facts: bus name");
        return hasOwner(name) || activatable(name);
    }
    bool soundSource() override {
        rt::assertBlockingAllowed("desktop facts: sound source");
        return soundServerHasSource();
    }

    bool readable(const std::filesystem::path& file) override {
        rt::assertBlockingAllowed("desktop facts: readable file");
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

    bool accessibilityBus() override {
        rt::assertBlockingAllowed("desktop facts: accessibility bus");
        return accessibilityBusAnswers(bus(), kCallMillis);
    }

    bool x11Session() override {
        const char* type = std::getenv("XDG_SESSION_TYPE");
        if (type && std::string_view(type) == "wayland")
            return false;
        if (type && std::string_view(type) == "x11")
            return true;
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* display = std::getenv("DISPLAY");
        return !(wayland && *wayland) && display && *display;
    }

private:
    // The session bus, or the bus at the address given; made once, none when it cannot be reached.
    GDBusConnection* bus() {
        std::lock_guard hold(lock_);
        if (bus_)
            return bus_;
        GError* error = nullptr;
        if (address_)
            bus_ = g_dbus_connection_new_for_address_sync(
                address_->c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
        else
            bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        g_clear_error(&error);
        return bus_;
    }

    GVariant* busCall(const char* method, GVariant* parameters, const char* replyType) {
        return callOn(bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                      parameters, replyType);
    }

    bool hasOwner(const std::string& name) {
        GVariant* reply = busCall("NameHasOwner", g_variant_new("(s)", name.c_str()), "(b)");
        if (!reply)
            return false;
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        return owned != FALSE;
    }

    bool activatable(const std::string& name) {
        GVariant* reply = busCall("ListActivatableNames", nullptr, "(as)");
        if (!reply)
            return false;
        bool found = false;
        GVariantIter* names = nullptr;
        g_variant_get(reply, "(as)", &names);
        const gchar* each = nullptr;
        while (g_variant_iter_next(names, "&s", &each))
            if (name == each)
                found = true;
        g_variant_iter_free(names);
        g_variant_unref(reply);
        return found;
    }

    std::optional<std::string> address_;
    std::mutex lock_;
    GDBusConnection* bus_ = nullptr;
};

} // namespace

std::unique_ptr<DesktopFacts> makeLinuxDesktopFacts(std::optional<std::string> sessionBusAddress) {
    return std::make_unique<LinuxDesktopFacts>(std::move(sessionBusAddress));
}

} // namespace tandro::platform
