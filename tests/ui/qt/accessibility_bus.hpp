#pragma once

#include <gio/gio.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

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

// A screen reader's ear on the accessibility bus of this program's session bus: every event of AT-SPI's
// object interface that reaches the bus, as the bus delivers it (not as the program hands it to its bridge),
// and each element the program's cache says it removed (member "RemoveAccessible", the element's path its
// `about`).
// It asks the registry for the object events first, as a screen reader does, so that the bridge sends them.
class HeardOnTheBus {
public:
    struct Event {
        std::string member; // "StateChanged", "SelectionChanged"...
        std::string detail; // "selected", "checked"...
        int detail1 = 0;
        std::string path;
        std::string about; // the path of the element its value refers to, if it refers to one
    };

    HeardOnTheBus() {
        const char* session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        GDBusConnection* bus = session ? connectTo(session) : nullptr;
        if (!bus)
            return;
        if (GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, nullptr)) {
            const gchar* address = nullptr;
            g_variant_get(reply, "(&s)", &address);
            if (address)
                ear_ = connectTo(address);
            g_variant_unref(reply);
        }
        g_object_unref(bus);
        if (!ear_)
            return;
        subscription_ =
            g_dbus_connection_signal_subscribe(ear_, nullptr, "org.a11y.atspi.Event.Object", nullptr, nullptr,
                                               nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &heard, this, nullptr);
        removals_ = g_dbus_connection_signal_subscribe(ear_, nullptr, "org.a11y.atspi.Cache",
                                                       "RemoveAccessible", nullptr, nullptr,
                                                       G_DBUS_SIGNAL_FLAGS_NONE, &removed, this, nullptr);
        if (GVariant* done = g_dbus_connection_call_sync(
                ear_, "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry",
                "RegisterEvent", g_variant_new("(s@ass)", "object:", g_variant_new_strv(nullptr, 0), ""),
                nullptr, G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, nullptr)) {
            g_variant_unref(done);
            registered_ = true;
        }
    }
    ~HeardOnTheBus() {
        if (!ear_)
            return;
        g_dbus_connection_signal_unsubscribe(ear_, subscription_);
        g_dbus_connection_signal_unsubscribe(ear_, removals_);
        g_object_unref(ear_);
    }
    HeardOnTheBus(const HeardOnTheBus&) = delete;
    HeardOnTheBus& operator=(const HeardOnTheBus&) = delete;

    // Whether it listens, the registry told.
    [[nodiscard]] bool listening() const { return ear_ && registered_; }

    // Runs the program's loop until `until` holds (20 seconds at most); whether it came to hold.
    bool waitFor(const std::function<bool()>& until) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!until()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        }
        return true;
    }
    // Runs `send`, which ends by sending an event that is `marker`, until that event is heard: all the bridge
    // sent before it has then reached the bus (one connection's messages keep their order).
    bool through(const std::function<void()>& send, const std::string& marker) {
        send();
        return waitFor([&] {
            return std::any_of(events.begin(), events.end(),
                               [&](const Event& e) { return e.member == marker; });
        });
    }
    [[nodiscard]] std::size_t count(const std::string& member, const std::string& detail,
                                    const std::string& path) const {
        return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) {
            return e.member == member && e.detail == detail && e.path == path;
        }));
    }

    std::vector<Event> events;

private:
    static void heard(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* member,
                      GVariant* parameters, gpointer self) {
        if (g_variant_n_children(parameters) < 3)
            return;
        Event e{member, {}, 0, path, {}};
        GVariant* detail = g_variant_get_child_value(parameters, 0);
        GVariant* detail1 = g_variant_get_child_value(parameters, 1);
        if (g_variant_is_of_type(detail, G_VARIANT_TYPE_STRING))
            e.detail = g_variant_get_string(detail, nullptr);
        if (g_variant_is_of_type(detail1, G_VARIANT_TYPE_INT32))
            e.detail1 = g_variant_get_int32(detail1);
        g_variant_unref(detail);
        g_variant_unref(detail1);
        if (g_variant_n_children(parameters) > 3) {
            GVariant* value = g_variant_get_child_value(parameters, 3);
            GVariant* inner =
                g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT) ? g_variant_get_variant(value) : nullptr;
            if (inner && g_variant_is_of_type(inner, G_VARIANT_TYPE("(so)"))) {
                const gchar* about = nullptr;
                g_variant_get(inner, "(s&o)", nullptr, &about);
                e.about = about ? about : "";
            }
            if (inner)
                g_variant_unref(inner);
            g_variant_unref(value);
        }
        static_cast<HeardOnTheBus*>(self)->events.push_back(std::move(e));
    }

    static void removed(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* member,
                        GVariant* parameters, gpointer self) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("((so))")))
            return;
        const gchar* about = nullptr;
        g_variant_get(parameters, "((s&o))", nullptr, &about);
        static_cast<HeardOnTheBus*>(self)->events.push_back(Event{member, {}, 0, path, about ? about : ""});
    }

    GDBusConnection* ear_ = nullptr;
    guint subscription_ = 0;
    guint removals_ = 0;
    bool registered_ = false;
};

} // namespace tandro::ui::qt::testing
