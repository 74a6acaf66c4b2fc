#include "base/async/blocking.hpp"
#include "platform/audio/output_probe.hpp"
#include "platform/permissions/desktop_facts.hpp"

#include <gio/gio.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace tandro::platform {

namespace {

constexpr int kCallMillis = 1500;

// One synchronous call on the session bus; none when the bus or the call fails.
GVariant* call(const char* destination, const char* path, const char* interface, const char* method,
               GVariant* parameters, const char* replyType) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        if (parameters)
            g_variant_unref(g_variant_ref_sink(parameters));
        return nullptr;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, destination, path, interface, method, parameters,
                                                  G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                                  kCallMillis, nullptr, &error);
    g_clear_error(&error);
    g_object_unref(bus);
    return reply;
}

GVariant* busCall(const char* method, GVariant* parameters, const char* replyType) {
    return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, parameters,
                replyType);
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

class LinuxDesktopFacts final : public DesktopFacts {
public:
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
        GVariant* reply = call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr, "(s)");
        if (!reply)
            return false;
        const gchar* address = nullptr;
        g_variant_get(reply, "(&s)", &address);
        const bool ok = address && *address;
        g_variant_unref(reply);
        return ok;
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
};

} // namespace

std::unique_ptr<DesktopFacts> makeLinuxDesktopFacts() {
    return std::make_unique<LinuxDesktopFacts>();
}

} // namespace tandro::platform
