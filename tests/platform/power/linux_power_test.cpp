// The power service on a private bus with python-dbusmock's UPower, and on power-supply folders made here.
#include "platform/power/power_source.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/session_bus.hpp"
#include "tests/support/wait_until.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace tandro::platform {
namespace {

using namespace std::chrono_literals;

using test::waitUntil;

// A private bus, and (once `startUPower` is called) dbusmock's UPower on it.
class UPowerBus : public ::testing::Test {
protected:
    // The daemon prints its address on descriptor 1, so reading one line both waits for the bus to
    // listen and tells where it is.
    void SetUp() override {
        bus_ = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"dbus-daemon", "--config-file=" + test::sessionBusConfiguration(),
                                     "--nofork", "--print-address=1"},
            test::ChildProcess::Options{.env = {}, .readOutput = true});
        if (bus_->started())
            address_ = bus_->readLine();
        // An empty address covers both a daemon that never started and one that printed nothing.
        // Skipping here leaves `client_` null and the test body unrun, but TearDown still runs.
        if (address_.empty())
            GTEST_SKIP() << "dbus-daemon could not be started";
        // The message-bus flag makes GDBus say Hello to the daemon, without which the bus would
        // not route the calls below. Connecting by address keeps the test off the session bus of
        // whoever runs it.
        client_ = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        ASSERT_NE(client_, nullptr);
    }
    // The mock and the client go first, while the bus they are connected to still runs.
    void TearDown() override {
        mock_.reset();
        if (client_)
            g_object_unref(client_);
        bus_.reset();
    }

    // `parameters` is a JSON object of the properties the mocked UPower begins with. A started
    // process is not yet on the bus, hence the wait until the name has an owner.
    void startUPower(const std::string& parameters) {
        // python-dbusmock is a Debian package: Debian's own interpreter, whatever python3 is first on PATH.
        mock_ = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--session", "--template",
                                     "upower", "-p", parameters},
            test::ChildProcess::Options{.env = {{"DBUS_SESSION_BUS_ADDRESS", address_}}});
        if (!mock_->started() || !waitUntil([&] { return upowerOnBus(); }))
            GTEST_SKIP() << "python3-dbusmock's UPower did not come up";
    }

    bool upowerOnBus() {
        GVariant* reply = g_dbus_connection_call_sync(
            client_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", "org.freedesktop.UPower"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE,
            2000, nullptr, nullptr);
        // A failed call leaves this FALSE, so it counts as "not yet" and the wait asks again.
        // GVariant writes a `gboolean`, which is wider than a C++ `bool`.
        gboolean owned = FALSE;
        if (reply) {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        return owned;
    }

    // Changes the lid the way UPower does: the property, then PropertiesChanged.
    void setLid(bool closed) {
        GVariantBuilder changes;
        g_variant_builder_init(&changes, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&changes, "{sv}", "LidIsClosed", g_variant_new_boolean(closed));
        // The call takes over the floating parameters, and building them ends `changes`, so only
        // the reply is left to free. The reply says that the mock has handled the call, not that a
        // watcher has heard the signal: tests wait for that.
        GVariant* reply = g_dbus_connection_call_sync(
            client_, "org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.DBus.Mock",
            "UpdateProperties", g_variant_new("(sa{sv})", "org.freedesktop.UPower", &changes), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        ASSERT_NE(reply, nullptr);
        g_variant_unref(reply);
    }

    // The default folder does not exist, which keeps the batteries of the machine running the
    // tests out of the results.
    std::shared_ptr<PowerService> power(const std::filesystem::path& supplies = "/nonexistent") {
        return makeLinuxPower({.busAddress = address_, .supplies = supplies});
    }

    std::unique_ptr<test::ChildProcess> bus_;
    std::unique_ptr<test::ChildProcess> mock_;
    std::string address_;
    GDBusConnection* client_ = nullptr;
};

TEST_F(UPowerBus, ReadsTheLidAndMainsFromUPower) {
    startUPower(R"({"LidIsClosed": true, "OnBattery": true})");
    auto service = power();
    EXPECT_TRUE(service->lidClosed());
    ASSERT_TRUE(service->info());
    EXPECT_EQ(service->info()->providingType, std::optional<std::string>(PowerService::batteryPower));

    // The old mock must go before the new one is made: the assignment in `startUPower` starts the
    // second process before it drops the first, and the old owner of the name would end the wait
    // at once. The service stays the same, so it has to answer from the new UPower and not from
    // what it read before.
    mock_.reset();
    startUPower(R"({"LidIsClosed": false, "OnBattery": false})");
    EXPECT_FALSE(service->lidClosed());
    EXPECT_EQ(service->info()->providingType, std::optional<std::string>(PowerService::acPower));
}

// The bus works but the name has no owner. Info is still given, with the providing type left empty
// instead of guessed as mains, and a watch can still be made.
TEST_F(UPowerBus, WithoutUPowerTheLidIsOpenAndMainsUnknown) {
    auto service = power();
    EXPECT_FALSE(service->lidClosed());
    ASSERT_TRUE(service->info());
    EXPECT_EQ(service->info()->providingType, std::nullopt);
    std::atomic<int> calls = 0;
    auto watch = service->watchLid([&] { ++calls; });
    EXPECT_NE(watch, nullptr);
}

TEST_F(UPowerBus, TheWatchHearsTheLidChangeAndNothingAfterItEnds) {
    startUPower(R"({"LidIsClosed": false})");
    auto service = power();
    std::atomic<int> calls = 0;
    std::atomic<bool> closedSeen = false;
    auto watch = service->watchLid([&] {
        // Stored before the count goes up, so a test that sees the new count also sees the lid
        // state belonging to it. Asking the service here also checks that it already knows the new
        // state when it calls.
        closedSeen = service->lidClosed();
        ++calls;
    });
    setLid(true);
    ASSERT_TRUE(waitUntil([&] { return calls.load() >= 1; }));
    EXPECT_TRUE(closedSeen);
    setLid(false);
    ASSERT_TRUE(waitUntil([&] { return calls.load() >= 2; }));
    EXPECT_FALSE(closedSeen);

    // A watch still on hears the next change: once it has, the ended one would have heard it too.
    std::atomic<int> laterCalls = 0;
    auto later = service->watchLid([&] { ++laterCalls; });
    watch.reset();
    // Taken after the watch has ended, so a late call for an earlier change is already counted and
    // cannot fail the comparison.
    const int before = calls;
    setLid(true);
    ASSERT_TRUE(waitUntil([&] { return laterCalls.load() >= 1; }));
    EXPECT_EQ(calls, before);
    EXPECT_TRUE(service->lidClosed());
}

// Power-supply folders as the kernel writes them.
class PowerSupplies : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running side by side apart; the removal below
        // clears what an earlier run with the same id may have left.
        root_ = std::filesystem::temp_directory_path() /
                ("tandro-supplies-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void supply(const std::string& name, const std::map<std::string, std::string>& files) {
        std::filesystem::create_directories(root_ / name);
        for (const auto& [file, text] : files)
            std::ofstream(root_ / name / file) << text << "\n";
    }
    std::filesystem::path root_;
};

// Energy or charge wins over capacity: BAT0 gives 25000000 of 50000000, not 7 of 100. Capacity
// alone is taken out of 100, as BAT2's 64, and text that is no number leaves both values empty.
// Device scope turns a battery into an accessory. The vectors are compared in order, so the
// sources must come sorted by folder name.
TEST_F(PowerSupplies, ListsBatteriesWithTheirChargeAndLeavesMainsOut) {
    supply("AC", {{"type", "Mains"}, {"online", "1"}});
    supply("BAT0",
           {{"type", "Battery"}, {"energy_now", "25000000"}, {"energy_full", "50000000"}, {"capacity", "7"}});
    supply("BAT1", {{"type", "Battery"}, {"charge_now", "1"}, {"charge_full", "3"}});
    supply("BAT2", {{"type", "Battery"}, {"capacity", "64"}});
    supply("BAT3", {{"type", "Battery"}, {"capacity", "full"}});
    supply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "90"}});
    supply("ups", {{"type", "UPS"}, {"capacity", "100"}});
    const std::vector<PowerSourceDescription> want{{"InternalBattery", 25000000, 50000000},
                                                   {"InternalBattery", 1, 3},
                                                   {"InternalBattery", 64, 100},
                                                   {"InternalBattery", std::nullopt, std::nullopt},
                                                   {"Accessory", 90, 100},
                                                   {"UPS", 100, 100}};
    EXPECT_EQ(readPowerSupplies(root_), want);
    // No bus answers at this address, so the sources have to come from the folders alone.
    EXPECT_EQ(makeLinuxPower({.busAddress = "unix:path=/nonexistent", .supplies = root_})->info()->sources,
              want);
}

TEST_F(PowerSupplies, AMissingFolderListsNothing) {
    EXPECT_TRUE(readPowerSupplies(root_ / "missing").empty());
    EXPECT_TRUE(readPowerSupplies(root_).empty());
}

} // namespace
} // namespace tandro::platform
