#include "base/async/serial_queue.hpp"
#include "platform/apps/app_identity.hpp"
#include "platform/workspace/workspace.hpp"
#include "tests/platform/process/started_child.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tandro::platform::makeLinuxWorkspace;

namespace {

// What the openers' watch told, from whichever thread it tells on.
class Told {
public:
    std::function<void(bool)> record() {
        return [this](bool opened) {
            const std::lock_guard lock(mutex_);
            told_.push_back(opened);
            changed_.notify_all();
        };
    }
    /// Once `count` answers came, or the limit passed.
    std::vector<bool> waitFor(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return told_.size() >= count; });
        return told_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> told_;
};

// A private desktop database: one browser that claims https and records what it is asked to open, a mail
// program that claims mailto and records its arguments, and a stand-in for the plain opener that records
// its arguments. All report through one FIFO.
class LinuxWorkspaceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/tandro-workspace-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(root / "data/applications");
        fs::create_directories(root / "config");
        fs::create_directories(root / "empty");
        fifo = root / "report";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

        writeScript(root / "browser", "printf 'browser %s|%s\\n' \"$#\" \"$1\" > " + fifo.string());
        writeScript(root / "mail", "printf 'mail %s|%s\\n' \"$#\" \"$1\" > " + fifo.string());
        writeScript(root / "opener", "printf 'opener %s|%s\\n' \"$#\" \"$1\" > " + fifo.string());
        std::ofstream(root / "data/applications/tandro-test-browser.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test Browser\nExec=" << (root / "browser").string()
            << " %u\nMimeType=x-scheme-handler/https;\n";
        std::ofstream(root / "data/applications/tandro-test-mail.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test Mail\nExec=" << (root / "mail").string()
            << " %u\nMimeType=x-scheme-handler/mailto;\n";
        // Writes where it stands among the processes: its id, its parent's, its group's and its session's.
        writeScript(root / "where",
                    "set -- $(cat /proc/$$/stat); printf 'where %s %s %s %s\\n' \"$1\" \"$4\" "
                    "\"$5\" \"$6\" > " +
                        fifo.string());
        std::ofstream(root / "data/applications/tandro-test-where.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test Where\nExec=" << (root / "where").string()
            << " %u\nMimeType=x-scheme-handler/tandro-where;\n";
        std::ofstream(root / "config/mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/https=tandro-test-browser.desktop\n"
            << "x-scheme-handler/mailto=tandro-test-mail.desktop\n"
            << "x-scheme-handler/tandro-where=tandro-test-where.desktop\n";

        // GLib reads these once per process, so they are set before the first desktop lookup.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root / "empty").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root / "empty").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");

        // Held open for writing too, so reads wait for a report instead of seeing an end of file.
        reader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(reader, 0);
    }

    static void TearDownTestSuite() {
        ::close(reader);
        fs::remove_all(root);
    }

    static void writeScript(const fs::path& path, const std::string& body) {
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    /// The next line a recorder wrote; empty when none came within the limit.
    static std::string nextReport() {
        std::string line;
        pollfd pfd{reader, POLLIN, 0};
        while (line.empty() || line.back() != '\n') {
            if (poll(&pfd, 1, 15'000) <= 0)
                return {};
            char c;
            while (::read(reader, &c, 1) == 1) {
                line += c;
                if (c == '\n')
                    break;
            }
        }
        line.pop_back();
        return line;
    }

    static inline fs::path root;
    static inline fs::path fifo;
    static inline int reader = -1;
};

TEST_F(LinuxWorkspaceTest, FindsTheDefaultHandlerOfTheScheme) {
    auto workspace = makeLinuxWorkspace("tandro.desktop", (root / "opener").string());
    EXPECT_EQ(workspace->applicationToOpen("https://example.com/probe"), "tandro-test-browser.desktop");
    EXPECT_EQ(workspace->applicationToOpen("tandro-none://x"), std::nullopt);
    EXPECT_EQ(workspace->applicationToOpen("no scheme here"), std::nullopt);
    EXPECT_EQ(workspace->ownApplication(), "tandro.desktop");
}

TEST_F(LinuxWorkspaceTest, OpensWithTheApplication) {
    auto workspace = makeLinuxWorkspace("tandro.desktop", (root / "opener").string());
    EXPECT_TRUE(workspace->open("https://example.com/a?b=1&c=2", "tandro-test-browser.desktop"));
    EXPECT_EQ(nextReport(), "browser 1|https://example.com/a?b=1&c=2");
    EXPECT_FALSE(workspace->open("https://example.com/", "missing.desktop")) << "an unknown application";
}

TEST_F(LinuxWorkspaceTest, PlainOpenPassesTheLinkAsOneArgument) {
    auto workspace = makeLinuxWorkspace("tandro.desktop", (root / "opener").string());
    const std::string link = "https://example.com/a b;$(touch x)'\"";
    EXPECT_TRUE(workspace->open(link));
    EXPECT_EQ(nextReport(), "opener 1|" + link);
    EXPECT_FALSE(fs::exists("x"));

    auto missing = makeLinuxWorkspace("tandro.desktop", (root / "no-such-opener").string());
    EXPECT_FALSE(missing->open("https://example.com/"));
}

// The plain opener's first moments tell whether it found a handler: xdg-open fails at once when none opens
// the link, and an opener that is not there opened nothing. The answer is given before the call returns.
TEST_F(LinuxWorkspaceTest, PlainOpenTellsWhetherTheOpenerTookTheLink) {
    writeScript(root / "refusing", "printf 'refusing %s\\n' \"$1\" > " + fifo.string() + "; exit 3");
    struct Case {
        const char* opener;
        bool opened;
    };
    for (const Case c : {Case{"opener", true}, Case{"refusing", false}, Case{"no-such-opener", false}}) {
        // Long enough for a loaded machine to run the stand-in to its end.
        auto workspace =
            makeLinuxWorkspace("tandro.desktop", (root / c.opener).string(), std::chrono::seconds(20));
        Told told;
        workspace->open("https://example.com/", told.record());
        EXPECT_EQ(told.waitFor(1), std::vector<bool>{c.opened}) << c.opener;
        if (std::string_view(c.opener) != "no-such-opener") {
            EXPECT_NE(nextReport(), "") << c.opener << " ran";
        }
    }
}

// The opener starts afresh, whatever this program blocks, ignores or holds open.
TEST_F(LinuxWorkspaceTest, TheOpenerStartsAfresh) {
    const tandro::platform::test::Inheritable inheritable;
    const fs::path program = tandro::platform::test::childReport(root, "fresh-opener");
    auto workspace = makeLinuxWorkspace("tandro.desktop", program.string(), std::chrono::seconds(20));
    Told told;
    workspace->open("https://example.com/fresh", told.record());
    EXPECT_EQ(told.waitFor(1), std::vector<bool>{true});
    const std::string report = tandro::platform::test::reportOf(program);
    EXPECT_TRUE(tandro::platform::test::startedAfresh(report)) << report;
}

// The opener (and the browser it starts) runs in a session of its own: a Ctrl+C or a hang-up in the terminal
// that started this program does not end it.
TEST_F(LinuxWorkspaceTest, TheOpenerRunsInASessionOfItsOwn) {
    writeScript(root / "session-opener",
                "set -- $(cat /proc/$$/stat); printf 'session %s %s\\n' \"$1\" \"$6\" > " + fifo.string());
    auto workspace = makeLinuxWorkspace("tandro.desktop", (root / "session-opener").string());
    ASSERT_TRUE(workspace->open("https://example.com/session"));
    const std::string report = nextReport();
    std::istringstream words(report);
    std::string word;
    pid_t pid = 0;
    pid_t session = 0;
    words >> word >> pid >> session;
    ASSERT_EQ(word, "session") << report;
    EXPECT_EQ(session, pid) << "it leads a session of its own";
    EXPECT_NE(session, ::getsid(0));
}

// Mended: GIO's launches (a link with a named application, a scheme's handler, an application) ran in this
// program's own session and group, so a Ctrl+C or a hang-up in the terminal that started it ended them too.
// Each runs in a session of its own, and is not this program's child.
TEST_F(LinuxWorkspaceTest, GiosLaunchesRunInASessionOfTheirOwn) {
    auto workspace = makeLinuxWorkspace("tandro.desktop", (root / "opener").string());
    auto launcher = tandro::platform::apps::makeGioAppLauncher();
    const struct {
        const char* name;
        std::function<bool()> launch;
    } cases[] = {
        {"a link with a named application",
         [&] { return workspace->open("tandro-where://link", "tandro-test-where.desktop"); }},
        {"the scheme's handler", [&] { return workspace->startHandler("tandro-where"); }},
        {"an application",
         [&] {
             launcher->launch({.id = "tandro-test-where",
                               .name = "Test Where",
                               .file = root / "data/applications/tandro-test-where.desktop"},
                              false);
             return true;
         }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.launch()) << c.name;
        const std::string report = nextReport();
        std::istringstream words(report);
        std::string word;
        pid_t pid = 0, parent = 0, group = 0, session = 0;
        words >> word >> pid >> parent >> group >> session;
        ASSERT_EQ(word, "where") << c.name << ": " << report;
        EXPECT_EQ(session, pid) << c.name << ": it leads a session of its own";
        EXPECT_EQ(group, pid) << c.name;
        EXPECT_NE(session, ::getsid(0)) << c.name;
        EXPECT_NE(group, ::getpgrp()) << c.name;
        EXPECT_NE(parent, ::getpid()) << c.name << ": GIO reaps it";
    }

    // Started afresh too, whatever this program blocks, ignores or holds open.
    const tandro::platform::test::Inheritable inheritable;
    const fs::path program = tandro::platform::test::childReport(root, "fresh-app");
    const fs::path entry = root / "fresh-app.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Fresh\nExec=" << program.string()
                         << "\n";
    launcher->launch({.id = "fresh-app", .name = "Fresh", .file = entry}, false);
    const std::string report = tandro::platform::test::reportOf(program);
    EXPECT_TRUE(tandro::platform::test::startedAfresh(report)) << report;
}

// An opener that runs on (xdg-open running a browser in the foreground) has taken the link once its first
// moments pass. Nothing of the program waits on it, its failure a while later is told to no one, and it is
// reaped when it ends: no child of it is left behind.
TEST_F(LinuxWorkspaceTest, AnOpenerThatRunsOnIsHandedTheLinkAndLeftAlone) {
    const fs::path gate = root / "gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    const int release = ::open(gate.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(release, 0);
    writeScript(root / "running", "printf 'running %s\\n' \"$1\" > " + fifo.string() + "; read line < " +
                                      gate.string() + "; printf 'ended\\n' > " + fifo.string() + "; exit 3");
    auto workspace =
        makeLinuxWorkspace("tandro.desktop", (root / "running").string(), std::chrono::milliseconds(100));
    Told told;
    workspace->open("https://example.com/on", told.record());
    EXPECT_EQ(told.waitFor(1), std::vector<bool>{true});
    EXPECT_EQ(nextReport(), "running https://example.com/on");

    ASSERT_EQ(::write(release, "\n", 1), 1);
    EXPECT_EQ(nextReport(), "ended");
    // Reaped once it ends: this process is left with no child at all.
    int status = 0;
    bool reaped = false;
    for (int i = 0; i < 2000 && !reaped; ++i) {
        errno = 0;
        reaped = waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
        if (!reaped)
            poll(nullptr, 0, 10);
    }
    EXPECT_TRUE(reaped);
    EXPECT_EQ(told.waitFor(1), std::vector<bool>{true}) << "its end is never told";
    ::close(release);
    fs::remove(gate);
}

// Links whose opener runs on hold up nothing: three of them, each watched for an hour, are handed over at
// once, a job behind them on their queue runs at once, and the workspace's end waits for none of them.
TEST_F(LinuxWorkspaceTest, LinksWhoseOpenerRunsOnHoldUpNoJobBehindThem) {
    const fs::path gate = root / "held";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    const int release = ::open(gate.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(release, 0);
    writeScript(root / "sleeping", "read line < " + gate.string());
    auto workspace =
        makeLinuxWorkspace("tandro.desktop", (root / "sleeping").string(), std::chrono::hours(1));
    Told told;
    {
        tandro::rt::SerialQueue queue("workspace");
        for (int i = 0; i < 3; ++i)
            queue.send(
                [&, i] { workspace->open("https://example.com/" + std::to_string(i), told.record()); });
        const auto job = queue.syncFor(std::chrono::seconds(20), [] { return 7; });
        ASSERT_TRUE(job.has_value()) << "the job behind the links ran";
        EXPECT_EQ(*job, 7);
    }
    EXPECT_TRUE(told.waitFor(0).empty()) << "each opener runs on, still within its first moments";
    workspace.reset();
    EXPECT_EQ(told.waitFor(3), (std::vector<bool>{true, true, true})) << "handed over at the end";
    // The openers run on after it; they end when let go.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(::write(release, "\n", 1), 1);
    int status = 0;
    int ended = 0;
    for (int i = 0; i < 2000 && ended < 3; ++i) {
        if (waitpid(-1, &status, WNOHANG) > 0)
            ++ended;
        else
            poll(nullptr, 0, 10);
    }
    EXPECT_EQ(ended, 3);
    ::close(release);
    fs::remove(gate);
}

TEST_F(LinuxWorkspaceTest, StartsTheHandlerOfASchemeWithoutALink) {
    auto workspace = makeLinuxWorkspace("tandro.desktop", (root / "opener").string());
    EXPECT_TRUE(workspace->startHandler("mailto"));
    EXPECT_EQ(nextReport(), "mail 0|");
    EXPECT_FALSE(workspace->startHandler("tandro-none")) << "no handler";
    auto itself = makeLinuxWorkspace("tandro-test-mail.desktop", (root / "opener").string());
    EXPECT_FALSE(itself->startHandler("mailto")) << "the handler is this program";
}

} // namespace
