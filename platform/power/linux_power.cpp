/*
 * Answers the lid and mains questions by asking UPower for a property over D-Bus at each call, and
 * reads the batteries from the kernel's power-supply folder, which needs no bus. Reads and new
 * watches take a counted reference to one shared bus connection, made on first use under a mutex.
 * Each lid watch runs a thread and a main loop of its own, so its handler may block without
 * holding up the program's other loops. Where the bus, UPower or a file gives no answer, the
 * result is an absent value, an open lid or a watch that stays silent, not an error to the caller.
 */
#include "platform/power/power_source.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

namespace tandro::platform {
namespace {

constexpr const char* upowerName = "org.freedesktop.UPower";
constexpr const char* upowerPath = "/org/freedesktop/UPower";

// Gives the first line without its trailing blanks. A missing, unreadable or empty file gives
// nothing, while a file holding just a line break gives an empty string, so callers that need text
// check for both.
std::optional<std::string> readLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) {
        line.pop_back();
    }
    return line;
}

std::optional<std::int64_t> readNumber(const std::filesystem::path& file) {
    const std::optional<std::string> line = readLine(file);
    if (!line || line->empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(line->data(), line->data() + line->size(), value);
    // The whole line must be the number: "73" gives 73, but "73%" stops early at the "%" and gives
    // nothing, as does a value too large for 64 bits.
    if (error != std::errc{} || end != line->data() + line->size()) {
        return std::nullopt;
    }
    return value;
}

// What a supply reports as charge now and when full: energy (µWh), else charge (µAh), else the percentage.
void readCharge(const std::filesystem::path& supply, PowerSourceDescription& out) {
    for (const auto& [now, full] :
         {std::pair{"energy_now", "energy_full"}, std::pair{"charge_now", "charge_full"}}) {
        std::optional<std::int64_t> current = readNumber(supply / now);
        std::optional<std::int64_t> max = readNumber(supply / full);
        // Both values must come from the same pair, since energy and charge are in different units
        // and a mix would give a meaningless ratio. With energy_now but no energy_full, the loop
        // goes on to the charge pair.
        if (current && max) {
            out.currentCapacity = current;
            out.maxCapacity = max;
            return;
        }
    }
    // A percentage is already a share of 100, so a capacity of 73 becomes 73 of 100. When this is
    // missing too, both fields stay absent.
    if (std::optional<std::int64_t> percent = readNumber(supply / "capacity")) {
        out.currentCapacity = percent;
        out.maxCapacity = 100;
    }
}

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};

// One subscription to UPower's PropertiesChanged, delivered on a loop thread of its own.
class UPowerLidWatch final : public PowerWatch {
public:
    // Takes its own reference to the connection, so the watch can outlive the service that made
    // it.
    UPowerLidWatch(GDBusConnection* connection, std::function<void()> changed)
        : connection_(G_DBUS_CONNECTION(g_object_ref(connection))), changed_(std::move(changed)) {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        // The subscription delivers on the thread-default context at the time of subscribing.
        g_main_context_push_thread_default(context_);
        // The last name is matched against the signal's first argument, the interface whose
        // properties changed, so changes on UPower's other interfaces are not delivered.
        subscription_ = g_dbus_connection_signal_subscribe(
            connection_, upowerName, "org.freedesktop.DBus.Properties", "PropertiesChanged", upowerPath,
            upowerName, G_DBUS_SIGNAL_FLAGS_NONE, &UPowerLidWatch::onSignal, this, nullptr);
        g_main_context_pop_thread_default(context_);
        // The bus takes the subscription's match rule without answering: one call answered on the same
        // connection means it holds the rule, so a change made once the watch is back is heard.
        GVariant* reply = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId",
            nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
        // The answer's content does not matter, and a failed call or one past its two seconds does
        // not stop the watch from starting.
        if (reply)
            g_variant_unref(reply);
        // Started last, when the fields the handler uses are set. A signal that arrives earlier
        // waits in the context until the loop runs.
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(context_);
            g_main_loop_run(loop_);
            g_main_context_pop_thread_default(context_);
        });
    }

    ~UPowerLidWatch() override {
        // The order matters: no new signals first, then the loop ends, then the thread is joined,
        // and just then are the loop, context and connection it used released.
        g_dbus_connection_signal_unsubscribe(connection_, subscription_);
        // Quitting from inside the loop, so that a quit before the loop runs is not lost.
        GSource* quit = g_idle_source_new();
        g_source_set_callback(
            quit,
            [](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            loop_, nullptr);
        g_source_attach(quit, context_);
        g_source_unref(quit);
        // Waits for a handler still running, so none runs once the watch is gone. The handler must
        // therefore not destroy its own watch: the thread would be joining itself.
        thread_.join();
        g_main_loop_unref(loop_);
        g_main_context_unref(context_);
        g_object_unref(connection_);
    }

    // The subscription and the thread both hold this object's address, so it must stay where it
    // was made.
    UPowerLidWatch(const UPowerLidWatch&) = delete;
    UPowerLidWatch& operator=(const UPowerLidWatch&) = delete;

private:
    static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer self) {
        // The expected arguments are the interface name, the changed properties with their values,
        // and the names of properties changed without a value. The child indexes below rely on
        // this shape.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) {
            return;
        }
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        GVariant* lid = g_variant_lookup_value(changed, "LidIsClosed", nullptr);
        bool touched = lid != nullptr;
        if (lid) {
            g_variant_unref(lid);
        }
        g_variant_unref(changed);
        // UPower may name the lid as invalidated instead of sending its new value. Either counts,
        // as the handler is told that something changed and not what.
        if (!touched) {
            const gchar** invalidated = nullptr;
            g_variant_get_child(parameters, 2, "^a&s", &invalidated);
            for (const gchar** name = invalidated; name && *name; ++name) {
                touched = touched || g_strcmp0(*name, "LidIsClosed") == 0;
            }
            // The strings still belong to the message; the array alone is ours to free.
            g_free(invalidated);
        }
        if (touched) {
            static_cast<UPowerLidWatch*>(self)->changed_();
        }
    }

    GDBusConnection* connection_;
    std::function<void()> changed_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    guint subscription_ = 0;
    std::thread thread_;
};

// Handed out when there is no bus connection, so that callers get a watch to hold in either case.
struct NoWatch final : PowerWatch {};

class LinuxPower final : public PowerService {
public:
    explicit LinuxPower(LinuxPowerOptions options) : options_(std::move(options)) {}

    ~LinuxPower() override {
        if (connection_) {
            g_object_unref(connection_);
        }
    }

    bool lidClosed() override { return property("LidIsClosed").value_or(false); }

    // The two halves are independent: without UPower the providing type is absent, but the
    // batteries are still listed.
    std::optional<PowerInfo> info() override {
        PowerInfo out;
        if (std::optional<bool> onBattery = property("OnBattery")) {
            out.providingType = *onBattery ? batteryPower : acPower;
        }
        out.sources = readPowerSupplies(options_.supplies);
        return out;
    }

    std::unique_ptr<PowerWatch> watchLid(std::function<void()> changed) override {
        GDBusConnection* connection = connect();
        if (!connection) {
            return std::make_unique<NoWatch>();
        }
        auto watch = std::make_unique<UPowerLidWatch>(connection, std::move(changed));
        // Gives back the reference from connect(); the watch holds its own.
        g_object_unref(connection);
        return watch;
    }

private:
    // The bus connection, made again after it closed (the bus restarted); a new reference, or null.
    GDBusConnection* connect() {
        // Held while connecting too, so threads that come at once wait and share one connection
        // instead of each making one.
        std::lock_guard lock(mutex_);
        if (connection_ && g_dbus_connection_is_closed(connection_)) {
            g_object_unref(connection_);
            connection_ = nullptr;
        }
        if (!connection_) {
            GError* raw = nullptr;
            if (options_.busAddress) {
                connection_ = g_dbus_connection_new_for_address_sync(
                    options_.busAddress->c_str(),
                    static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                      G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                    nullptr, nullptr, &raw);
            } else {
                connection_ = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &raw);
            }
            std::unique_ptr<GError, GErrorFree> error(raw);
            if (!connection_) {
                return nullptr;
            }
            // The program goes on when the bus goes away.
            g_dbus_connection_set_exit_on_close(connection_, FALSE);
        }
        // The caller's own reference keeps the connection alive even if another thread finds it
        // closed and replaces it meanwhile.
        return G_DBUS_CONNECTION(g_object_ref(connection_));
    }

    // Reads one boolean property of UPower. No connection, an error, a timeout or a value of
    // another type all give nothing. The call is made outside the mutex, so a slow answer does not
    // hold up other callers, and it does not make the bus start UPower.
    std::optional<bool> property(const char* name) {
        GDBusConnection* connection = connect();
        if (!connection) {
            return std::nullopt;
        }
        GError* raw = nullptr;
        GVariant* reply =
            g_dbus_connection_call_sync(connection, upowerName, upowerPath, "org.freedesktop.DBus.Properties",
                                        "Get", g_variant_new("(ss)", upowerName, name), G_VARIANT_TYPE("(v)"),
                                        G_DBUS_CALL_FLAGS_NO_AUTO_START, options_.timeoutMs, nullptr, &raw);
        std::unique_ptr<GError, GErrorFree> error(raw);
        g_object_unref(connection);
        if (!reply) {
            return std::nullopt;
        }
        std::optional<bool> out;
        GVariant* value = nullptr;
        g_variant_get(reply, "(v)", &value);
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
            out = g_variant_get_boolean(value) != FALSE;
        }
        g_variant_unref(value);
        g_variant_unref(reply);
        return out;
    }

    LinuxPowerOptions options_;
    std::mutex mutex_;
    // Guarded by mutex_ and null until the first connect() that succeeds; a failed attempt leaves
    // it null, so the next call tries again.
    GDBusConnection* connection_ = nullptr;
};

} // namespace

std::vector<PowerSourceDescription> readPowerSupplies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> supplies;
    std::error_code error;
    // Errors go to the error code instead of being thrown: a missing folder gives an empty list,
    // and a failure midway keeps the entries found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        supplies.push_back(it->path());
    }
    // The folder is listed in no set order, so sorting keeps results comparable from one read to
    // the next.
    std::sort(supplies.begin(), supplies.end());
    std::vector<PowerSourceDescription> out;
    for (const std::filesystem::path& supply : supplies) {
        const std::optional<std::string> type = readLine(supply / "type");
        PowerSourceDescription description;
        if (type == "Battery") {
            // A device's battery (a mouse, a headset) says so in its scope.
            description.type =
                readLine(supply / "scope") == "Device" ? "Accessory" : PowerService::internalBattery;
        } else if (type == "UPS") {
            description.type = "UPS";
        } else {
            continue;
        }
        // A battery that reports no charge is still listed, with its capacities absent.
        readCharge(supply, description);
        out.push_back(std::move(description));
    }
    return out;
}

std::shared_ptr<PowerService> makeLinuxPower(LinuxPowerOptions options) {
    return std::make_shared<LinuxPower>(std::move(options));
}

} // namespace tandro::platform
