// An announcement reaches a screen reader: the AT-SPI event is seen arriving on a private accessibility bus,
// found as a screen reader finds it, through a private session bus.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "tests/support/session_bus.hpp"
#include "tests/ui/qt/accessibility_bus.hpp"
#include "tests/ui/qt/qt_app.hpp"
#include "ui/qt/accessibility/accessibility.hpp"

namespace tandro::ui::qt {
namespace {

using testing::AccessibilityBus;
using testing::connectTo;

// What heard() keeps of one Announcement signal. The test holds it in an optional, so an empty one
// means nothing has arrived since the last reset.
struct Heard {
    std::string text;
    int politeness = 0;
};

// GDBus calls this for each matching signal, with `data` pointing at the subscriber's
// std::optional<Heard>, which must outlive the subscription. It runs as the GLib main context is
// iterated, so on the test's own thread, and `said` needs no lock.
void heard(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
    auto* out = static_cast<std::optional<Heard>*>(data);
    // g_variant_get needs a format that fits the value, so the type is checked first; a signal of
    // another shape leaves the optional as it was.
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(siiva{sv})")))
        return;
    const gchar* detail = nullptr;
    gint politeness = 0;
    gint second = 0;
    GVariant* value = nullptr;
    GVariant* properties = nullptr;
    // "&s" lends a pointer into `parameters`, so `detail` is not freed; "v" and "@a{sv}" hand over
    // references, which are released below.
    g_variant_get(parameters, "(&siiv@a{sv})", &detail, &politeness, &second, &value, &properties);
    // The announced text travels in the variant, not in `detail`. Heard copies it into a
    // std::string before `value`, which owns the characters, is released.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        *out = Heard{g_variant_get_string(value, nullptr), politeness};
    g_variant_unref(value);
    g_variant_unref(properties);
}

TEST(Announcement, AScreenReaderHearsItOnTheAccessibilityBus) {
    testing::app();
    const bool service = tandro::test::machineHasService("org.a11y.Bus");
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() || !service)
        GTEST_SKIP() << "dbus-daemon and at-spi2-core (the accessibility bus) are not installed";

    AccessibilityBus bus;
    ASSERT_TRUE(bus.start()) << "the session bus starts the accessibility bus";
    const std::string a11yAddress = bus.address;

    // The program's side, on the connection Qt's bridge opens; and a screen reader's, listening.
    const QString name = QStringLiteral("a11y");
    ASSERT_TRUE(QDBusConnection::connectToBus(QString::fromStdString(a11yAddress), name).isConnected());
    GDBusConnection* reader = connectTo(a11yAddress);
    ASSERT_NE(reader, nullptr);
    std::optional<Heard> said;
    // The null sender and null first argument match any program and any detail; only the
    // interface, member and path narrow the match.
    const guint subscription = g_dbus_connection_signal_subscribe(
        reader, nullptr, "org.a11y.atspi.Event.Object", "Announcement", "/org/a11y/atspi/accessible/root",
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE, heard, &said, nullptr);
    // The match rule is in place once a later call on the same connection is answered.
    if (GVariant* id = g_dbus_connection_call_sync(reader, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr))
        g_variant_unref(id);

    // Clears the last announcement, so that an old one can't pass for the new, then turns both
    // loops: Qt's events and GLib's context, where heard() is dispatched. FALSE keeps GLib from
    // blocking, so neither loop starves the other. It returns a copy, empty after ten seconds of
    // silence, so `polite` outlasts the next reset.
    const auto hear = [&](const QString& text, bool high) {
        said.reset();
        EXPECT_TRUE(announce(text, high));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!said && std::chrono::steady_clock::now() < until) {
            QCoreApplication::processEvents();
            g_main_context_iteration(nullptr, FALSE);
        }
        return said;
    };
    const auto polite = hear(QStringLiteral("Recording. Type the new keys, or Escape to cancel."), false);
    ASSERT_TRUE(polite);
    EXPECT_EQ(polite->text, "Recording. Type the new keys, or Escape to cancel.");
    // AT-SPI's politeness: `high` false arrives as 1 (polite), and true, below, as 2 (assertive).
    EXPECT_EQ(polite->politeness, 1);
    const auto assertive = hear(QStringLiteral("Caps Lock can\u2019t be part of a shortcut."), true);
    ASSERT_TRUE(assertive);
    // The curly apostrophe also checks that text beyond ASCII arrives intact as UTF-8.
    EXPECT_EQ(assertive->text, "Caps Lock can\u2019t be part of a shortcut.");
    EXPECT_EQ(assertive->politeness, 2);
    EXPECT_FALSE(announce(QString(), false));

    // Ends the subscription while `said`, which it points to, is still alive.
    g_dbus_connection_signal_unsubscribe(reader, subscription);
    g_object_unref(reader);
    // Qt keeps connections by name: left registered, "a11y" would give a later connectToBus this
    // same connection.
    QDBusConnection::disconnectFromBus(name);
}

// Two test buses beside each other, on one home: each has an accessibility bus of its own, and the first's
// still answers once the second has ended.
TEST(Announcement, EachTestBusHasAnAccessibilityBusOfItsOwn) {
    testing::app();
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
        !tandro::test::machineHasService("org.a11y.Bus"))
        GTEST_SKIP() << "dbus-daemon and at-spi2-core (the accessibility bus) are not installed";
    AccessibilityBus first;
    ASSERT_TRUE(first.start());
    {
        AccessibilityBus second;
        ASSERT_TRUE(second.start());
        EXPECT_NE(second.address, first.address);
    }
    // Connecting only now, after `second` is destroyed, shows that the first bus still takes new
    // connections.
    GDBusConnection* reader = connectTo(first.address);
    ASSERT_NE(reader, nullptr) << "the first accessibility bus is still there at " << first.address;
    GVariant* id = g_dbus_connection_call_sync(reader, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                               "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                               G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
    EXPECT_NE(id, nullptr) << "and answers";
    // A failed call returns null, and EXPECT_NE lets the test go on, so the release is guarded.
    if (id)
        g_variant_unref(id);
    g_object_unref(reader);
}

} // namespace
} // namespace tandro::ui::qt
