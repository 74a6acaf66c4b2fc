// The reader of a program's accessible tree, walking a tree that changes many times a second while a
// screen reader's events for it stream on the bus.
#include "tests/TandroDesktop/accessible_reader.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>

namespace tandro::test {
namespace {

TEST(AccessibleReading, EveryWalkOfATreeThatNeverRestsEndsWithinItsBound) {
    if (!desktop().missing().empty())
        GTEST_SKIP() << desktop().missing();
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("QT_QPA_PLATFORM=") &&
            !entry.starts_with("DBUS_SESSION_BUS_ADDRESS="))
            env.push_back(entry);
    }
    env.insert(env.end(),
               {"DISPLAY=" + desktop().display(), "QT_QPA_PLATFORM=xcb",
                "DBUS_SESSION_BUS_ADDRESS=" + desktop().busAddress(), "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
    Child probe;
    ASSERT_TRUE(probe.start({TANDRO_CHURN_PROBE}, env));

    AccessibleReader reader(desktop().busAddress(), 10s);
    ASSERT_TRUE(reader.listenTo("object:"));
    std::optional<AccessibleReader::Element> app;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto roots = reader.programs(probe.pid());
            if (!roots.empty())
                app = roots.front();
            return app.has_value();
        },
        60s))
        << "the probe never joined the accessibility bus";

    int whole = 0;
    for (int walk = 0; walk < 100; ++walk) {
        const auto tree = reader.tree(*app);
        EXPECT_EQ(reader.stalled(), "") << "walk " << walk;
        whole += tree && tree->find("push button", "Still") && tree->find("check box", "Box 23");
    }
    EXPECT_EQ(whole, 100);
    EXPECT_TRUE(reader.findShowing(*app, "push button", "Still").has_value());
}

} // namespace
} // namespace tandro::test
