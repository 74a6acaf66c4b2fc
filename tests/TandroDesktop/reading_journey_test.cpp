// A screen reader follows a person through the demo on a real desktop (a private X server with openbox and
// the accessibility bus): it reads the program's whole tree (the name, role and state of every element) about
// twenty times a second, on a connection of its own, while the person opens and closes the palette, the chat,
// the settings, the queue of what needs their OK and a question, by keys, by Escape and by the window
// manager. The program is still running after every round.
#include "tests/TandroDesktop/accessible_reader.hpp"
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

// Reads the whole tree of a program again and again, a read started every 50 ms (at once after a slower one),
// until it goes.
class SteadyReader {
public:
    explicit SteadyReader(pid_t pid) : thread_([this, pid] { run(pid); }) {}
    ~SteadyReader() {
        stop_ = true;
        thread_.join();
    }
    SteadyReader(const SteadyReader&) = delete;
    SteadyReader& operator=(const SteadyReader&) = delete;

    // The whole reads made so far.
    [[nodiscard]] int reads() const { return reads_; }

private:
    void run(pid_t pid) {
        AccessibleReader reader(desktop().busAddress(), 10s);
        // As a screen reader, it asks for the events it follows, which the program then sends as its windows
        // go.
        for (const char* kind : {"object:", "window:", "focus:"})
            reader.listenTo(kind);
        while (!stop_) {
            const auto next = std::chrono::steady_clock::now() + 50ms;
            for (const auto& root : reader.programs(pid))
                (void)reader.tree(root);
            ++reads_;
            std::this_thread::sleep_until(next);
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> reads_{0};
    std::thread thread_;
};

struct ReadingJourney : ProgramOnTheTestDesktop {
    static constexpr const char* settingsTitle = "Settings \u2014 tandro";
    static constexpr const char* queueTitle = "Needs your OK \u2014 tandro";
    static constexpr const char* questionTitle = "Sign out of tandro? \u2014 tandro";

    std::optional<ShownWindow> main;

    [[nodiscard]] bool running() { return program && program->pid > 0 && !program->exited(0ms); }

    // The program's window titled so is gone.
    bool gone(const std::string& title) {
        return waitFor([&] { return !titled(title) || !running(); }, 20s) && running();
    }
    // Reads the whole tree once more, as the test itself; whether the program answered.
    bool readAll() {
        tree = desktop().accessibleTree(program->pid);
        return tree.has_value();
    }
    // The palette open with its field holding the keyboard, and `typed` typed into it.
    std::optional<ShownWindow> palette(const std::string& typed) {
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_k);
        const auto window = waitTitled("Ask tandro");
        if (!window || !desktop().focus(*window) ||
            !desktop().waitFocusedField(
                program->pid, [](const AccessibleNode& n) { return n.name == "Ask tandro or search"; }))
            return std::nullopt;
        desktop().type(typed);
        if (!waitNode([&](const AccessibleNode& n) { return n.role == "text" && n.text == typed; }))
            return std::nullopt;
        return window;
    }
};

// One row of the journey: a window the person opens and closes again.
struct Row {
    const char* what;
    int rounds;
    // Opens the window, then reads the tree whole once; whether it showed.
    std::function<bool(ReadingJourney&)> open;
    // Closes it; whether it went.
    std::function<bool(ReadingJourney&)> close;
};

bool openSettings(ReadingJourney& j) {
    if (!j.titled(ReadingJourney::settingsTitle)) {
        if (!desktop().activate(*j.main))
            return false;
        desktop().chord({XKB_KEY_Control_L}, XKB_KEY_comma);
    }
    const auto settings = j.waitTitled(ReadingJourney::settingsTitle);
    return settings && desktop().activate(*settings) &&
           j.waitNode([](const AccessibleNode& n) { return n.role == "page tab"; });
}

const std::vector<Row>& rows() {
    static const std::vector<Row> all{
        {"the palette, typed into and closed by Escape", 20,
         [](ReadingJourney& j) { return j.palette("def") && j.readAll(); },
         [](ReadingJourney& j) {
             desktop().chord({}, XKB_KEY_Escape);
             return j.gone("Ask tandro");
         }},
        {"the chat, asked from the palette and closed by the window manager", 5,
         [](ReadingJourney& j) {
             if (!j.palette("hello"))
                 return false;
             desktop().chord({XKB_KEY_Control_L}, XKB_KEY_Return);
             return j.waitNode([](const AccessibleNode& n) { return n.name == "You asked: hello"; }) &&
                    j.readAll();
         },
         [](ReadingJourney& j) {
             if (const auto chat = j.titled("Ask tandro"))
                 desktop().closeWindow(*chat);
             return j.gone("Ask tandro");
         }},
        {"the settings, opened by Ctrl+, and closed by the window manager", 5,
         [](ReadingJourney& j) { return openSettings(j) && j.readAll(); },
         [](ReadingJourney& j) {
             if (const auto settings = j.titled(ReadingJourney::settingsTitle))
                 desktop().closeWindow(*settings);
             return j.gone(ReadingJourney::settingsTitle);
         }},
        {"the queue, opened from the tray and closed by Escape", 5,
         [](ReadingJourney& j) {
             if (!desktop().chooseTrayItem("Needs your OK\u2026"))
                 return false;
             const auto queue = j.waitTitled(ReadingJourney::queueTitle);
             return queue && desktop().waitReady(*queue) && j.waitNode([](const AccessibleNode& n) {
                 return n.role == "heading" && n.name == "Needs your OK";
             }) && j.readAll();
         },
         [](ReadingJourney& j) {
             desktop().chord({}, XKB_KEY_Escape);
             return j.gone(ReadingJourney::queueTitle);
         }},
        {"the sign-out question, from the settings and closed by Escape", 5,
         [](ReadingJourney& j) {
             if (!openSettings(j))
                 return false;
             const AccessibleNode* signOut = j.waitNode([](const AccessibleNode& n) {
                 return (n.role == "push button" || n.role == "list item") && n.name == "Sign out\u2026";
             });
             if (!signOut)
                 return false;
             j.click(*signOut);
             const auto question = j.waitTitled(ReadingJourney::questionTitle);
             return question && desktop().waitReady(*question) && j.readAll();
         },
         [](ReadingJourney& j) {
             desktop().chord({}, XKB_KEY_Escape);
             return j.gone(ReadingJourney::questionTitle);
         }},
    };
    return all;
}

struct ReadingRows : ReadingJourney, ::testing::WithParamInterface<std::size_t> {};

// The rounds of a row (twenty of the palette) while the tree is read under it: the program answers after
// each.
TEST_P(ReadingRows, TheTreeReadWhileAWindowClosesUnderItKeepsTheProgramRunning) {
    const Row& row = rows()[GetParam()];
    if (const std::string why = desktop().showTray(); !why.empty())
        GTEST_SKIP() << why;
    // The C library fills what is freed, so that what is read after it went shows as a crash.
    home.env["MALLOC_CHECK_"] = "3";
    home.env["MALLOC_PERTURB_"] = "68";
    start({"-TandroLaunch", "demo"});
    ASSERT_TRUE(program && program->pid > 0);
    SteadyReader reader(program->pid);
    main = frontMain();
    ASSERT_TRUE(main) << "the main window shows";
    // The first-run window goes by the window manager.
    if (const auto firstRun = titled(firstRunTitle)) {
        desktop().closeWindow(*firstRun);
        ASSERT_TRUE(gone(firstRunTitle)) << "the first-run window closes";
    }
    for (int round = 1; round <= row.rounds; ++round) {
        ASSERT_TRUE(row.open(*this)) << row.what << ", round " << round << ": it opens"
                                     << (running() ? "" : "; the program has ended");
        ASSERT_TRUE(row.close(*this)) << row.what << ", round " << round << ": it closes"
                                      << (running() ? "" : "; the program has ended");
        ASSERT_TRUE(readAll() && running()) << row.what << ", round " << round << ": the program answers";
    }
    EXPECT_GT(reader.reads(), row.rounds) << "the tree was read all along";
}

std::string rowName(const ::testing::TestParamInfo<std::size_t>& info) {
    static const char* const names[] = {"Palette", "Chat", "Settings", "Queue", "Question"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Windows, ReadingRows, ::testing::Range<std::size_t>(0, 5), rowName);

// The entries the program put in the desktop's autostart folder.
std::size_t autostartEntries(const Home& home) {
    std::error_code ec;
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(home.dir.path() / "config" / "autostart", ec))
        n += e.path().extension() == ".desktop" ? 1 : 0;
    return n;
}

// A screen reader's actions over the switches and buttons of the settings and the first-run window, each
// read back by what it changes: the autostart entry written and taken away again, the window closed.
TEST_F(ReadingJourney, AScreenReadersActionsDoWhatTheClickDoes) {
    start({"-TandroLaunch", "demo"});
    ASSERT_TRUE(program && program->pid > 0);
    main = frontMain();
    ASSERT_TRUE(main) << "the main window shows";
    const auto firstRun = waitTitled(firstRunTitle);
    ASSERT_TRUE(firstRun) << "the first-run window shows";
    ASSERT_TRUE(
        waitNode([](const AccessibleNode& n) { return n.role == "push button" && n.name == "Done"; }));
    ASSERT_TRUE(desktop().press(program->pid, "push button", "Done"));
    EXPECT_TRUE(gone(firstRunTitle)) << "Done closes the first-run window";

    // Each control by its name, in the pane of the settings whose tab is named so.
    struct Action {
        const char* pane;
        const char* name;
        // What holds before it, and what it changes.
        std::function<bool()> before;
        std::function<bool()> done;
    };
    const auto shows = [&](const char* name) {
        return [this, name] {
            return waitNode([&](const AccessibleNode& n) { return n.name == name; }, 1s) != nullptr;
        };
    };
    const std::vector<Action> table{
        {"General", "Open tandro when you log in", [&] { return autostartEntries(home) == 0; },
         [&] { return autostartEntries(home) == 1; }},
        {"General", "Open tandro when you log in", [&] { return autostartEntries(home) == 1; },
         [&] { return autostartEntries(home) == 0; }},
        {"Me", "Notes you text yourself", [&] { return !shows("Your number and email")(); },
         shows("Your number and email")},
    };
    ASSERT_TRUE(openSettings(*this)) << "Ctrl+, opens the settings";
    for (const Action& a : table) {
        ASSERT_TRUE(desktop().press(program->pid, "page tab", a.pane)) << a.pane;
        const AccessibleNode* control = waitNode([&](const AccessibleNode& n) {
            return (n.role == "check box" || n.role == "toggle button") && n.name == a.name;
        });
        ASSERT_NE(control, nullptr) << a.name << " in " << a.pane;
        const std::string role = control->role;
        ASSERT_TRUE(a.before()) << a.name;
        ASSERT_TRUE(desktop().press(program->pid, role, a.name)) << a.name << " takes its action";
        EXPECT_TRUE(waitFor(a.done, 20s)) << a.name << " does what its click does";
    }
    EXPECT_TRUE(running());
}

} // namespace
