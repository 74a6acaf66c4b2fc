#pragma once

#include <gio/gio.h>

#include <QProcess>
#include <QString>

#include <string>

#include "tests/support/session_bus.hpp"

namespace tandro::ui::qt::testing {

inline GDBusConnection* connectTo(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

// A session bus of the test's own that starts the accessibility bus and none of the machine's other services,
// and that accessibility bus, started by its launcher as a desktop starts it.
struct AccessibilityBus {
    QProcess daemon;
    GDBusConnection* session = nullptr;
    std::string sessionAddress;
    std::string address;

    bool start() {
        const QString config =
            QString::fromStdString(tandro::test::sessionBusConfiguration({"org.a11y.Bus"}));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                   QString::fromStdString(tandro::test::busRuntimeFolder()));
        daemon.setProcessEnvironment(env);
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(10000))
            return false;
        while (!daemon.canReadLine() && daemon.waitForReadyRead(10000)) {
        }
        sessionAddress = daemon.readLine().trimmed().toStdString();
        if (sessionAddress.empty() || !(session = connectTo(sessionAddress)))
            return false;
        GVariant* reply = g_dbus_connection_call_sync(
            session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
            G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, nullptr);
        if (!reply)
            return false;
        const gchar* found = nullptr;
        g_variant_get(reply, "(&s)", &found);
        address = found ? found : "";
        g_variant_unref(reply);
        return !address.empty();
    }
    ~AccessibilityBus() {
        if (session)
            g_object_unref(session);
        // The launcher ends with its session bus, and its accessibility bus with it.
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
};

} // namespace tandro::ui::qt::testing
