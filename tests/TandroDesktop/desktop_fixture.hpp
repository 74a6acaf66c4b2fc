#pragma once
// The program on the test's desktop, as a person meets it: started in a home of its own on the private X
// server and session bus, read over AT-SPI, pictured from the X server.
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace tandro::test {

// Readies a program's home for the test desktop (its X server, session bus and accessibility bus), or skips
// the test when the desktop cannot run here.
inline void useTheTestDesktop(Home& home) {
    if (!desktop().missing().empty())
        GTEST_SKIP() << desktop().missing() << "; the desktop tests need Xvfb and openbox";
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing()
                     << "; the desktop tests read the windows' texts over AT-SPI";
    home.env["DISPLAY"] = desktop().display();
    home.env["QT_QPA_PLATFORM"] = "xcb";
    home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
    home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
}

template <class Base = ::testing::Test> struct OnTheTestDesktopOf : Base {
    Home home;

    void SetUp() override {
        useTheTestDesktop(home);
        // The program runs on the real clock, and from 17:00 Home shows tomorrow: run it where it is morning.
        home.env["TZ"] = morningZone();
    }

    // An Etc zone in which it is now about ten in the morning ("Etc/GMT-5" is five hours ahead of UTC).
    static std::string morningZone() {
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        int ahead = (10 - utc.tm_hour + 24) % 24;
        if (ahead > 12)
            ahead -= 24;
        if (ahead == 0)
            return "Etc/GMT";
        return std::string("Etc/GMT") + (ahead > 0 ? "-" : "+") + std::to_string(std::abs(ahead));
    }

    // The program's accessible tree once its windows have joined the accessibility bus with `ready` in it.
    static std::optional<AccessibleNode>
    treeWith(const Program& program, const std::function<bool(const AccessibleNode&)>& ready,
             std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        std::optional<AccessibleNode> tree;
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program.pid);
                return tree && tree->find(ready);
            },
            limit);
        return tree;
    }
};
using OnTheTestDesktop = OnTheTestDesktopOf<>;

} // namespace tandro::test
