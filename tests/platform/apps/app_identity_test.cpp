/*
 * Checks how a program is given its application id. appId chooses among facts handed to it and
 * asks a passed-in function what is installed, so its tests don't depend on the machine.
 * scopeDesktopId reads an id out of cgroup text, and appIdOf is tried on a live process, the test
 * itself.
 */
#include "platform/apps/app_identity.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace tandro::platform::apps {
namespace {

TEST(AppIdentity, TheOneRuleInOrder) {
    const auto none = [](std::string_view) { return std::optional<std::string>(); };
    // Knows two ids, both matched exactly, so a window class such as "Firefox-esr" is found only
    // once it has been lowercased.
    const auto installed = [](std::string_view id) -> std::optional<std::string> {
        if (id == "org.gnome.Terminal" || id == "firefox-esr")
            return std::string(id);
        return std::nullopt;
    };
    struct Case {
        AppFacts facts;
        std::optional<std::string> id;
    };
    // The first fact wins, then the second. The third counts next, lowercased, if that id is
    // installed: "Unknown" is not, so "unknown-bin" is taken. With no fourth fact either, the
    // lowercased third is used anyway, as "xterm" shows.
    for (const auto& c : std::vector<Case>{
             {{"org.signal.Signal", "org.gnome.Terminal", "Signal", "signal-desktop"}, "org.signal.Signal"},
             {{std::nullopt, "org.gnome.Terminal", "Gnome-terminal", "gnome-terminal-server"},
              "org.gnome.Terminal"},
             {{std::nullopt, std::nullopt, "Firefox-esr", "firefox-esr-bin"}, "firefox-esr"},
             {{std::nullopt, std::nullopt, "Unknown", "unknown-bin"}, "unknown-bin"},
             {{std::nullopt, std::nullopt, "Xterm", std::nullopt}, "xterm"},
             {{}, std::nullopt},
         })
        EXPECT_EQ(appId(c.facts, installed), c.id);
    // The second fact is taken as it stands, even when the lookup finds nothing installed under
    // it.
    EXPECT_EQ(appId({std::nullopt, "org.example.Gone", std::nullopt, "x"}, none), "org.example.Gone");
}

TEST(AppIdentity, TheDesktopIdOfASystemdScope) {
    EXPECT_EQ(scopeDesktopId("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                             "app-gnome-org.gnome.Terminal-4242.scope\n"),
              "org.gnome.Terminal");
    EXPECT_EQ(scopeDesktopId("0::/user.slice/user@1000.service/app.slice/app-org.kde.konsole-77.scope"),
              "org.kde.konsole");
    // systemd writes a dash inside a name as \x2d. It has to be decoded after the name is split at
    // its real dashes, or the id would be cut short.
    EXPECT_EQ(scopeDesktopId(
                  "0::/user.slice/user@1000.service/app.slice/app-gnome-org.gnome.Nautilus\\x2dx-5.scope"),
              "org.gnome.Nautilus-x");
    // Tilix started from GNOME's launcher is known by its reverse-DNS id, not by "tilix".
    EXPECT_EQ(
        scopeDesktopId("0::/user.slice/user@1000.service/app.slice/app-gnome-com.gexperts.Tilix-9.scope"),
        "com.gexperts.Tilix");
    EXPECT_EQ(scopeDesktopId("0::/user.slice/app.slice/app-flatpak-org.signal.Signal-99.scope"),
              std::nullopt);
    EXPECT_EQ(scopeDesktopId("0::/user.slice/user@1000.service/session.slice/dbus.service"), std::nullopt);
    // A name without a dot is no reverse-DNS id, so the scope gives no answer.
    EXPECT_EQ(scopeDesktopId("0::/user.slice/app.slice/app-gnome-xterm-5.scope"), std::nullopt);
}

TEST(AppIdentity, ThisTestItselfIsKnownByItsExecutable) {
    std::ifstream cgroup("/proc/self/cgroup");
    // A desktop id from the scope would come before the executable's name and change the answer
    // expected below.
    if (scopeDesktopId(std::string(std::istreambuf_iterator<char>(cgroup), {})))
        GTEST_SKIP() << "the test runs in an application's scope";
    EXPECT_EQ(appIdOf(static_cast<std::int32_t>(::getpid()), std::nullopt), "tests_platform");
}

} // namespace
} // namespace tandro::platform::apps
