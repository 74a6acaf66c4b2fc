// The Accessibility permission against a private session bus, with at-spi's launcher (org.a11y.Bus) played
// here: running and answering, telling no status or no address, holding its name and never answering, or not
// running at all where the bus could start it.
#include "platform/permissions/desktop_facts.hpp"
#include "platform/permissions/linux_permissions.hpp"
#include "tests/base/temp_dir.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/session_bus.hpp"
#include "tests/support/wait_until.hpp"

#include "base/async/test_world.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace tandro::platform {
namespace {

GDBusConnection* connect(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

constexpr const char* kLauncherXml = R"(<node>
  <interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="readwrite"/>
    <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
  </interface>
</node>)";

// at-spi's launcher as a test plays it: org.a11y.Bus at /org/a11y/bus on a connection of its own, answered by
// a thread of its own, or by none (it holds the name and never answers).
class Launcher {
public:
    struct Says {
        std::string address; // what GetAddress answers
        bool status = true;  // whether it has org.a11y.Status
        bool answers = true; // whether it answers at all
    };

    Launcher(const std::string& bus, Says says) : says_(std::move(says)) {
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        connection_ = connect(bus);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kLauncherXml, nullptr);
        static const GDBusInterfaceVTable vtable{&Launcher::call, &Launcher::get, nullptr, {}};
        for (int i = 0; connection_ && node->interfaces[i]; ++i) {
            const bool status = g_strcmp0(node->interfaces[i]->name, "org.a11y.Status") == 0;
            if (!status || says_.status)
                g_dbus_connection_register_object(connection_, "/org/a11y/bus", node->interfaces[i], &vtable,
                                                  this, nullptr, nullptr);
        }
        g_dbus_node_info_unref(node);
        g_main_context_pop_thread_default(context_);
        if (!connection_)
            return;
        GVariant* owned = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.a11y.Bus", 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        guint32 result = 0;
        if (owned) {
            g_variant_get(owned, "(u)", &result);
            g_variant_unref(owned);
        }
        named_ = result == 1;
        if (says_.answers) {
            loop_ = g_main_loop_new(context_, FALSE);
            thread_ = std::thread([loop = loop_] { g_main_loop_run(loop); });
        }
    }
    ~Launcher() {
        if (loop_) {
            // Quit from inside the loop: a quit before it runs would be undone as it starts.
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
            thread_.join();
            g_main_loop_unref(loop_);
        }
        if (connection_) {
            g_dbus_connection_close_sync(connection_, nullptr, nullptr);
            g_object_unref(connection_);
        }
        g_main_context_unref(context_);
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Whether it holds org.a11y.Bus on the bus.
    [[nodiscard]] bool named() const { return named_; }

private:
    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant*, GDBusMethodInvocation* invocation, gpointer self) {
        if (g_strcmp0(method, "GetAddress") == 0)
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(s)", static_cast<Launcher*>(self)->says_.address.c_str()));
        else
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                       "no such method");
    }
    static GVariant* get(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                         gpointer) {
        return g_variant_new_boolean(FALSE);
    }

    Says says_;
    GMainContext* context_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::thread thread_;
    bool named_ = false;
};

// A private bus of the test's own: its daemon, and the address it listens on (empty when it could not start).
struct OwnBus {
    std::unique_ptr<test::ChildProcess> daemon;
    std::string address;

    OwnBus(const std::filesystem::path& dir, const std::filesystem::path& services) {
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(services);
        daemon = std::make_unique<test::ChildProcess>(
            std::vector<std::string>{"dbus-daemon",
                                     "--config-file=" + test::sessionBusConfigurationFor(dir, services),
                                     "--nofork", "--print-address=1"},
            test::ChildProcess::Options{.env = {}, .readOutput = true});
        if (daemon->started())
            address = daemon->readLine();
    }
};

// A private session bus that could start org.a11y.Bus: its service leaves a mark when the bus starts it
// (and then ends, answering nothing); and a bus standing for the accessibility bus the launcher tells of.
struct AccessibilityBusFacts : ::testing::Test {
    TempDir dir;
    std::filesystem::path mark = dir.path() / "started";
    std::unique_ptr<OwnBus> session;
    std::unique_ptr<OwnBus> accessibility;
    std::string address;

    void SetUp() override {
        const auto services = dir.path() / "services";
        std::filesystem::create_directories(services);
        std::ofstream(services / "org.a11y.Bus.service")
            << "[D-BUS Service]\nName=org.a11y.Bus\nExec=/bin/sh -c 'touch " << mark.string() << "'\n";
        session = std::make_unique<OwnBus>(dir.path(), services);
        accessibility = std::make_unique<OwnBus>(dir.path() / "accessibility", dir.path() / "none");
        address = session->address;
        if (address.empty() || accessibility->address.empty())
            GTEST_SKIP() << "dbus-daemon could not be started";
    }
};

// The launcher running and answering its status and the address of a bus that answers is On; telling no
// status, no address, or never answering (the read gives up within its bound) is not.
TEST_F(AccessibilityBusFacts, OnOnlyWhileTheLauncherAnswersItsStatusAndTheAddress) {
    struct Case {
        const char* what;
        Launcher::Says says;
        bool on;
    };
    const Case cases[] = {
        {"answering", {.address = accessibility->address}, true},
        {"without an address", {.address = ""}, false},
        {"without its status", {.address = accessibility->address, .status = false}, false},
        {"not answering", {.address = accessibility->address, .answers = false}, false},
    };
    rt::test::World world;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<DesktopFacts> facts = makeLinuxDesktopFacts(address);
        const Launcher launcher(address, c.says);
        ASSERT_TRUE(launcher.named());
        EXPECT_EQ(facts->accessibilityBus(), c.on);
        auto probe = makeLinuxPermissions(facts, "/nonexistent/chat.db");
        EXPECT_EQ(world.run(probe->status(DesktopPermission::accessibility)),
                  c.on ? PermissionStatus::allowed : PermissionStatus::notAsked);
    }
}

// The launcher answering while the accessibility bus it tells of does not is not On: the bus's daemon
// stopped (it takes the connection and never answers; the read gives up within its bound), or ended.
TEST_F(AccessibilityBusFacts, NotOnWhileTheBusItTellsOfDoesNotAnswer) {
    const Launcher launcher(address, {.address = accessibility->address});
    ASSERT_TRUE(launcher.named());
    rt::test::World world;
    const auto on = [&] {
        std::shared_ptr<DesktopFacts> facts = makeLinuxDesktopFacts(address);
        auto probe = makeLinuxPermissions(facts, "/nonexistent/chat.db");
        const bool told = facts->accessibilityBus();
        EXPECT_EQ(world.run(probe->status(DesktopPermission::accessibility)),
                  told ? PermissionStatus::allowed : PermissionStatus::notAsked);
        return told;
    };
    ASSERT_TRUE(on()) << "the bus answers";
    const pid_t daemon = accessibility->daemon->pid();
    ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(on()) << "the bus's daemon stopped";
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5)) << "the read gives up";
    ::kill(daemon, SIGCONT);
    EXPECT_TRUE(on()) << "the bus answers again";
    accessibility->daemon->stop();
    EXPECT_FALSE(on()) << "the bus's daemon ended";
}

// A launcher that is not running is not On, and the read does not start it, though the bus could.
TEST_F(AccessibilityBusFacts, AStoppedBusIsNotOnAndTheReadDoesNotStartIt) {
    std::shared_ptr<DesktopFacts> facts = makeLinuxDesktopFacts(address);
    rt::test::World world;
    auto probe = makeLinuxPermissions(facts, "/nonexistent/chat.db");
    EXPECT_FALSE(facts->accessibilityBus());
    EXPECT_EQ(world.run(probe->status(DesktopPermission::accessibility)), PermissionStatus::notAsked);
    EXPECT_EQ(world.run(probe->request(DesktopPermission::accessibility)), PermissionStatus::notAsked);
    EXPECT_FALSE(std::filesystem::exists(mark)) << "the read started the launcher";

    // The bus does start it for a question that lets it (so the mark above would have shown a start).
    GDBusConnection* client = connect(address);
    ASSERT_NE(client, nullptr);
    g_dbus_connection_call(client, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
                           G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return std::filesystem::exists(mark); }));
    g_object_unref(client);
}

} // namespace
} // namespace tandro::platform
