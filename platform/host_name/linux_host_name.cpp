/*
 * Asks the system bus for the pretty host name and falls back to the kernel's host name when that
 * fails or is empty. Bus errors are cleared and treated as no name, so callers see only a name or
 * nothing.
 */
#include "platform/host_name/host_name.hpp"

#include "base/async/blocking.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include <climits>

namespace tandro::platform {

namespace {

std::optional<std::string> prettyHostName() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return std::nullopt;
    }
    // Without auto-start, a service that is not running gives an error instead of being launched;
    // the wait ends after 1000 ms.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.hostname1", "/org/freedesktop/hostname1", "org.freedesktop.DBus.Properties",
        "Get", g_variant_new("(ss)", "org.freedesktop.hostname1", "PrettyHostname"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::optional<std::string> name;
    GVariant* boxed = nullptr;
    // Unpacking the variant gives a reference of our own, released below apart from the reply's.
    g_variant_get(reply, "(v)", &boxed);
    if (boxed && g_variant_is_of_type(boxed, G_VARIANT_TYPE_STRING)) {
        const char* text = g_variant_get_string(boxed, nullptr);
        // An empty pretty name counts as none, which leads to the fallback.
        if (text && *text)
            name = text;
    }
    if (boxed)
        g_variant_unref(boxed);
    g_variant_unref(reply);
    return name;
}

class LinuxHostName final : public HostNaming {
public:
    std::optional<std::string> computerName() override {
        rt::assertBlockingAllowed("host name");
        if (auto pretty = prettyHostName())
            return pretty;
        char buf[HOST_NAME_MAX + 1] = {};
        // The last byte is held back and stays zero, so the text is terminated even if the name
        // was cut.
        if (::gethostname(buf, sizeof buf - 1) == 0 && buf[0] != '\0')
            return std::string(buf);
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<HostNaming> makeLinuxHostName() {
    return std::make_unique<LinuxHostName>();
}

} // namespace tandro::platform
