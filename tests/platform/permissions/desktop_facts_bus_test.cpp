/*
 * Checks the notifications permission against a real session bus, by taking and releasing the
 * notification service's name. One connection plays the server while the facts under test look at
 * the bus on their own, and the probe turns what they see into a status. The order matters: the
 * name must be free at first, then owned, then free again, and the answer must follow at each step
 * without making the facts or the probe anew.
 */
#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"

#include "base/async/test_world.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace tandro::platform {
namespace {

// A second client of the session bus that takes a name and gives it back.
struct BusClient {
    GDBusConnection* connection = nullptr;

    // Opens a connection of its own instead of GLib's shared one, so the name's owner is a
    // separate client. Without an address, or when connecting fails, connection stays null, which
    // the test asserts against before any call.
    BusClient() {
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!address)
            return;
        connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_free(address);
    }
    ~BusClient() {
        if (connection)
            g_object_unref(connection);
    }
    // RequestName takes the name and flags, ReleaseName the name alone, hence the two argument
    // shapes. An error or no reply within two seconds is false; 1 is the success code of both
    // methods.
    bool call(const char* method, const char* name) {
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
            g_strcmp0(method, "RequestName") == 0 ? g_variant_new("(su)", name, 4u)
                                                  : g_variant_new("(s)", name),
            nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        if (!reply)
            return false;
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        g_variant_unref(reply);
        return result == 1;
    }
};

// The notifications probe against the session bus of scripts/test: allowed exactly while some program
// owns org.freedesktop.Notifications.
TEST(DesktopFactsBus, NotificationsFollowTheOwnerOfTheName) {
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus";
    BusClient server;
    ASSERT_NE(server.connection, nullptr);
    std::shared_ptr<DesktopFacts> facts = makeLinuxDesktopFacts();
    // With a server already there, the denied state could not be seen and the name could not be
    // taken.
    if (facts->busNameOwned(PermissionBus::notifications))
        GTEST_SKIP() << "a notification server runs on this bus";
    rt::test::World world;
    auto probe = makeLinuxPermissions(facts, "/nonexistent/chat.db");
    EXPECT_EQ(world.run(probe->status(DesktopPermission::notifications)), PermissionStatus::denied);

    ASSERT_TRUE(server.call("RequestName", PermissionBus::notifications));
    EXPECT_TRUE(facts->busNameOwned(PermissionBus::notifications));
    EXPECT_EQ(world.run(probe->status(DesktopPermission::notifications)), PermissionStatus::allowed);

    ASSERT_TRUE(server.call("ReleaseName", PermissionBus::notifications));
    EXPECT_FALSE(facts->busNameOwned(PermissionBus::notifications));
    // Asking changes nothing here: with the name free again, a request gives the same answer as
    // the status.
    EXPECT_EQ(world.run(probe->request(DesktopPermission::notifications)), PermissionStatus::denied);
    EXPECT_EQ(world.run(probe->status(DesktopPermission::fullDiskAccess)), PermissionStatus::notAsked);
}

} // namespace
} // namespace tandro::platform
