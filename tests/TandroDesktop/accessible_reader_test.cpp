// The reader of a program's accessible tree, walking a tree that changes many times a second while a
// screen reader's events for it stream on the bus.
#include "tests/TandroDesktop/accessible_reader.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tandro::test {
namespace {

// The probe (a window whose tree never rests) on the test desktop, its tree read as a screen reader does.
std::vector<std::string> probeEnvironment() {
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
    return env;
}

// The probe's root, once it has joined the accessibility bus.
std::optional<AccessibleReader::Element> joined(AccessibleReader& reader, const Child& probe) {
    std::optional<AccessibleReader::Element> app;
    waitFor(
        [&] {
            const auto roots = reader.programs(probe.pid());
            if (!roots.empty())
                app = roots.front();
            return app.has_value();
        },
        60s);
    return app;
}

// The probe, started on the test desktop for each test.
class AccessibleReading : public ::testing::Test {
protected:
    void SetUp() override {
        if (!desktop().missing().empty())
            GTEST_SKIP() << desktop().missing();
        if (!desktop().accessibilityMissing().empty())
            GTEST_SKIP() << desktop().accessibilityMissing();
        ASSERT_TRUE(probe.start({TANDRO_CHURN_PROBE}, probeEnvironment()));
    }
    Child probe;
};

// A screen reader sets the renderer's number box by its value (AT-SPI's: the number, its least and most),
// and the number is stored as one typed is; the date field has no value, a date being no number a screen
// reader could say: it is read and typed as its text.
TEST(AccessibleValues, ANumberBoxSetByItsValueStoresTheNumber) {
    if (!desktop().missing().empty())
        GTEST_SKIP() << desktop().missing();
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing();
    Child probe;
    ASSERT_TRUE(probe.start({TANDRO_NUMBER_PROBE}, probeEnvironment()));
    AccessibleReader reader(desktop().busAddress(), 10s);
    const auto app = joined(reader, probe);
    ASSERT_TRUE(app) << "the probe never joined the accessibility bus";
    const auto showing = [&](const char* role, const char* name) {
        std::optional<AccessibleReader::Element> found;
        waitFor(
            [&] {
                reader.startRead();
                return (found = reader.findShowing(*app, role, name)).has_value();
            },
            30s);
        return found;
    };
    const auto box = showing("spin button", "Copies");
    const auto date = showing("spin button", "Starts");
    ASSERT_TRUE(box && date) << "each is told by its label";
    EXPECT_EQ(reader.value(*box), 2.0);
    EXPECT_EQ(reader.value(*box, "MinimumValue"), 1.0);
    EXPECT_EQ(reader.value(*box, "MaximumValue"), 9.0);
    EXPECT_FALSE(reader.value(*date).has_value());
    ASSERT_TRUE(reader.setValue(*box, 4));
    // The window, named by its title.
    EXPECT_TRUE(waitFor(
        [&] {
            reader.startRead();
            const auto tree = reader.tree(*app);
            return tree && tree->find([](const AccessibleNode& n) { return n.name == "Copies 4"; });
        },
        30s))
        << "the number set is stored";
    EXPECT_EQ(reader.value(*box), 4.0);
    EXPECT_EQ(reader.stalled(), "");
}

TEST_F(AccessibleReading, EveryWalkOfATreeThatNeverRestsEndsWithinItsBound) {

    AccessibleReader reader(desktop().busAddress(), 10s);
    ASSERT_TRUE(reader.listenTo("object:"));
    const auto app = joined(reader, probe);
    ASSERT_TRUE(app) << "the probe never joined the accessibility bus";

    int whole = 0;
    for (int walk = 0; walk < 100; ++walk) {
        reader.startRead();
        const auto tree = reader.tree(*app);
        EXPECT_EQ(reader.stalled(), "") << "walk " << walk;
        whole += tree && tree->find("push button", "Still") && tree->find("check box", "Box 23");
    }
    EXPECT_EQ(whole, 100);
    reader.startRead();
    EXPECT_TRUE(reader.findShowing(*app, "push button", "Still").has_value());
}

// A program that stopped answering (SIGSTOP) is read as none within the bound, naming the call that found
// no answer; the rest of that read (another root of the program, as GTK's) answers none at once and keeps
// that first stall, and the next read, once the program answers again, reads it whole.
TEST_F(AccessibleReading, AProgramThatStoppedAnsweringIsReadAsNoneWithinTheBoundNamingTheCall) {
    constexpr auto bound = 2s;
    AccessibleReader reader(desktop().busAddress(), bound);
    const auto app = joined(reader, probe);
    ASSERT_TRUE(app) << "the probe never joined the accessibility bus";

    ASSERT_EQ(::kill(probe.pid(), SIGSTOP), 0);
    reader.startRead();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.tree(*app).has_value());
    const std::string first = reader.stalled();
    EXPECT_EQ(first, "org.a11y.atspi.Accessible.GetRole of " + app->bus + " " + app->path +
                         " found no answer in 2000 ms");
    // The registry's root answers, but this read is over.
    EXPECT_FALSE(reader.tree({"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"}).has_value());
    EXPECT_FALSE(reader.findShowing(*app, "push button", "Still").has_value());
    EXPECT_EQ(reader.stalled(), first);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3 * bound) << "one call waited its bound, no more";

    ASSERT_EQ(::kill(probe.pid(), SIGCONT), 0);
    reader.startRead();
    const auto tree = reader.tree(*app);
    EXPECT_EQ(reader.stalled(), "");
    EXPECT_TRUE(tree && tree->find("push button", "Still"));
}

// A bus that takes the connection and never answers (a socket no one reads) is named within the bound.
TEST(AccessibleReaderConnection, ABusThatNeverAnswersIsNamedWithinTheBound) {
    TempDir dir;
    const std::string path = (dir.path() / "silent").string();
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(silent, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);

    AccessibleReader reader("unix:path=" + path, 1s);
    EXPECT_TRUE(reader.programs(::getpid()).empty());
    EXPECT_EQ(reader.stalled(),
              "connecting to the session bus unix:path=" + path + " found no answer in 1000 ms");
    ::close(silent);
}

} // namespace
} // namespace tandro::test
