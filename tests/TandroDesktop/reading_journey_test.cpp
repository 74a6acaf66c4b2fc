// A screen reader follows a person through the demo on a real desktop (a private X server with openbox and
// the accessibility bus): two readers at once, on connections of their own, walk the program's tree as a
// screen reader does, child by child by index (the name, role and state of every element), one the whole
// tree and one the window in front, a walk started every 50 ms, while the person opens and closes the
// palette, the chat, the settings, the queue of what needs their OK and a question, by keys, by Escape and by
// the window manager. The program is still running and answering after every round.
#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/home/today_rules.hpp"
#include "tests/TandroDesktop/accessible_reader.hpp"
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using namespace tandro::test;

// Walks a program's tree as a screen reader does, child by child by index (the name, role and state of each
// element), again and again, whatever the program is doing, until it goes: the whole tree, or the window that
// is active (the one a screen reader follows), a walk started every 50 ms (at once after a slower one).
class SteadyReader {
public:
    enum class Walks { wholeTree, activeWindow };
    SteadyReader(pid_t pid, Walks walks)
        : thread_([this, pid, walks](std::stop_token stop) { run(pid, walks, stop); }) {}

    // The whole walks made so far.
    [[nodiscard]] int reads() const { return reads_; }

private:
    void run(pid_t pid, Walks walks, std::stop_token stop) {
        AccessibleReader reader(desktop().busAddress(), 10s);
        // As a screen reader, it asks for the events it follows, which the program then sends as its windows
        // go.
        for (const char* kind : {"object:", "window:", "focus:"})
            reader.listenTo(kind);
        while (!stop.stop_requested()) {
            const auto next = std::chrono::steady_clock::now() + 50ms;
            for (const auto& root : reader.programs(pid))
                if (walks == Walks::wholeTree)
                    (void)reader.walk(root, stop);
                else if (const auto window = reader.activeWindow(root))
                    (void)reader.walk(*window, stop);
            ++reads_;
            std::this_thread::sleep_until(next);
        }
    }

    std::atomic<int> reads_{0};
    std::jthread thread_;
};

struct ReadingJourney : ProgramOnTheTestDesktop {
    static constexpr const char* settingsTitle = "Settings \u2014 tandro";
    static constexpr const char* queueTitle = "Needs your OK \u2014 tandro";
    static constexpr const char* questionTitle = "Sign out of tandro? \u2014 tandro";

    std::optional<ShownWindow> main;

    [[nodiscard]] bool running() { return program && program->pid > 0 && !program->exited(0ms); }
    // How the program ended, for a failure's message; nothing while it runs.
    std::string ended() {
        // An end by a signal is told a moment after the calls found no answer.
        if (!program || (program->pid > 0 && !program->exited(5s)))
            return {};
        const int s = program->status;
        return WIFSIGNALED(s) ? "; the program has ended by signal " + std::to_string(WTERMSIG(s)) +
                                    " (status " + std::to_string(128 + WTERMSIG(s)) + ")"
                              : "; the program has ended with status " + std::to_string(WEXITSTATUS(s));
    }

    // The program's window titled so is gone.
    bool gone(const std::string& title) {
        return waitFor([&] { return !titled(title) || !running(); }, 20s) && running();
    }
    // The item the pop-up picker of this name has chosen, read from its list as it opens (the one
    // selected), the list closed again.
    std::string chosenIn(const std::string& picker);
    // Whether the program still answers a screen reader: it lists its roots, and each its windows in time.
    bool answers() {
        AccessibleReader reader(desktop().busAddress(), 10s);
        const auto roots = reader.programs(program->pid);
        return !roots.empty() && std::ranges::all_of(roots, [&](const AccessibleReader::Element& root) {
            (void)reader.activeWindow(root);
            return reader.stalled().empty();
        });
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
    // Opens the window, the test reading the tree until it shows; whether it showed.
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
         [](ReadingJourney& j) { return j.palette("def").has_value(); },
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
    // Two screen readers at once: one reads the whole tree, the other the window in front, as it changes.
    SteadyReader reader(program->pid, SteadyReader::Walks::wholeTree);
    SteadyReader other(program->pid, SteadyReader::Walks::activeWindow);
    main = frontMain();
    ASSERT_TRUE(main) << "the main window shows";
    // The first-run window goes by the window manager.
    if (const auto firstRun = titled(firstRunTitle)) {
        desktop().closeWindow(*firstRun);
        ASSERT_TRUE(gone(firstRunTitle)) << "the first-run window closes";
    }
    for (int round = 1; round <= row.rounds; ++round) {
        ASSERT_TRUE(row.open(*this)) << row.what << ", round " << round << ": it opens" << ended();
        ASSERT_TRUE(row.close(*this)) << row.what << ", round " << round << ": it closes" << ended();
        ASSERT_TRUE(answers() && running())
            << row.what << ", round " << round << ": the program answers" << ended();
    }
    EXPECT_TRUE(readAll()) << "the whole tree is read at the end";
    EXPECT_GT(reader.reads() + other.reads(), row.rounds) << "the tree was read all along";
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

std::string ReadingJourney::chosenIn(const std::string& picker) {
    const auto toggle = [&] {
        return desktop().act(
            program->pid, "combo box", picker,
            [](AccessibleReader& r, const AccessibleReader::Element& e) { return r.press(e, "Press"); });
    };
    // The item of its list shown selected.
    const auto chosen = [&]() -> const AccessibleNode* {
        const AccessibleNode* list = tree ? tree->find("combo box", picker) : nullptr;
        return list ? list->find([](const AccessibleNode& n) {
            return n.showing && n.role == "list item" && n.selected;
        })
                    : nullptr;
    };
    std::string out;
    if (toggle() && waitFor([&] { return (tree = desktop().accessibleTree(program->pid)) && chosen(); }, 10s))
        out = chosen()->name;
    toggle();
    waitFor([&] { return (tree = desktop().accessibleTree(program->pid)) && !chosen(); }, 10s);
    return out;
}

// What showing elements of the tree are called, for a row that did not find its control.
std::string showingNames(const AccessibleNode& n) {
    std::string out;
    if (n.showing && !n.name.empty())
        out += "[" + n.role + "] " + n.name + "\n";
    for (const auto& c : n.children)
        out += showingNames(c);
    return out;
}

// A screen reader's actions over the controls of the first-run window, each pane of the settings and the
// sheets, one of each kind there (toggle, press, choose an item of a picker's list, set a number), each
// read back by what it changes: the autostart entry written and taken away again, the line shown, the
// window closed or opened; and each control is told by its label.
TEST_F(ReadingJourney, AScreenReadersActionsDoWhatTheClickDoes) {
    start({"-TandroLaunch", "demo"});
    ASSERT_TRUE(program && program->pid > 0);
    main = frontMain();
    ASSERT_TRUE(main) << "the main window shows";

    const auto shows = [this](std::string name) {
        return [this, name] {
            return waitNode([&](const AccessibleNode& n) { return n.name == name; }, 1s) != nullptr;
        };
    };
    const auto no = [](std::function<bool()> f) { return [f] { return !f(); }; };
    const auto pane = [this](const char* name) {
        return
            [this, name] { return openSettings(*this) && desktop().press(program->pid, "page tab", name); };
    };
    const auto window = [this](const char* title) {
        return [this, title] { return titled(title).has_value(); };
    };
    const auto nothing = [] { return true; };
    const auto shown = [this](const char* role, const char* name) {
        return [this, role, name] {
            return waitNode([&](const AccessibleNode& n) { return n.role == role && n.name == name; }, 1s) !=
                   nullptr;
        };
    };
    // A section chosen in the main window's sidebar by its row (its name, and a count beside it), the
    // windows over it closed.
    const auto section = [this](const char* name, const char* row = nullptr) {
        return [this, name, row] {
            for (const char* title : {questionTitle, settingsTitle})
                if (const auto over = titled(title))
                    desktop().closeWindow(*over);
            return gone(questionTitle) && gone(settingsTitle) && desktop().activate(*main) &&
                   desktop().press(program->pid, "list item", row ? row : name) &&
                   waitNode([&](const AccessibleNode& n) { return n.role == "frame" && n.name == name; });
        };
    };
    // Whose booking the demo's day shows (the day Home names where the program runs, its visits with whoever
    // works then: a Sunday's all Theo's, a Saturday's all Maya's), and the other of the team, whom the picker
    // is set to so that those bookings go.
    const std::string booked = [&] {
        const tandro::TimeZone zone(home.env["TZ"]);
        const auto now = std::chrono::system_clock::now();
        const auto visits = tandro::BookingsModel::demoDay(
            tandro::demo::Story::bikeShop, tandro::TodayRules::shownDay(now, zone).range.lowerBound, zone,
            now);
        return visits.empty() ? std::string("Maya Lindqvist") : visits.front().host.name;
    }();
    const std::string other = booked == "Theo Okafor" ? "Maya Lindqvist" : "Theo Okafor";
    const auto bookedShown = [this, with = " with " + booked] {
        return waitNode([&](const AccessibleNode& n) { return n.name.ends_with(with); }, 1s) != nullptr;
    };
    // What a row does with its control, as a screen reader does it.
    enum class How { press, toggle, choose, setNumber };
    struct Action {
        const char* where;
        // Brings the control into sight; whether it did.
        std::function<bool()> reach;
        std::vector<const char*> roles;
        const char* name;
        How how;
        // The item chosen, or the number set.
        std::string what;
        // What holds before it, and what it changes.
        std::function<bool()> before;
        std::function<bool()> done;
    };
    // A button that opens the sheet `dialog`, and the sheet's Cancel (or Close) that closes it again.
    const auto opens = [&](const char* where, std::function<bool()> reach, const char* button,
                           const char* dialog) {
        return Action{where,
                      std::move(reach),
                      {"push button"},
                      button,
                      How::press,
                      {},
                      no(shown("dialog", dialog)),
                      shown("dialog", dialog)};
    };
    const auto cancels = [&](const char* where, const char* dialog, const char* button = "Cancel") {
        return Action{where,      nothing, {"push button"}, button,
                      How::press, {},      nothing,         no(shown("dialog", dialog))};
    };
    const std::vector<Action> table{
        {"the first-run window",
         [this] { return waitTitled(firstRunTitle).has_value(); },
         {"push button"},
         "Done",
         How::press,
         {},
         window(firstRunTitle),
         no(window(firstRunTitle))},
        {"Settings \u203a General",
         pane("General"),
         {"check box", "toggle button"},
         "Open tandro when you log in",
         How::toggle,
         {},
         [&] { return autostartEntries(home) == 0; },
         [&] { return autostartEntries(home) == 1; }},
        {"Settings \u203a General",
         pane("General"),
         {"check box", "toggle button"},
         "Open tandro when you log in",
         How::toggle,
         {},
         [&] { return autostartEntries(home) == 1; },
         [&] { return autostartEntries(home) == 0; }},
        {"Settings \u203a Me",
         pane("Me"),
         {"check box", "toggle button"},
         "Notes you text yourself",
         How::toggle,
         {},
         no(shows("Your number and email")),
         shows("Your number and email")},
        // The Ask key's recorder, started and called off again.
        {"Settings \u203a Keyboard",
         pane("Keyboard"),
         {"push button"},
         "Change\u2026",
         How::press,
         {},
         no(shown("push button", "Cancel")),
         shown("push button", "Cancel")},
        {"Settings \u203a Keyboard",
         nothing,
         {"push button"},
         "Cancel",
         How::press,
         {},
         nothing,
         shown("push button", "Change\u2026")},
        {"Settings \u203a General",
         pane("General"),
         {"push button"},
         "Sign out\u2026",
         How::press,
         {},
         no(window(questionTitle)),
         window(questionTitle)},
        {"Bookings",
         section("Bookings"),
         {"combo box"},
         "Whose bookings",
         How::choose,
         other,
         bookedShown,
         no(bookedShown)},
        opens("Bookings", nothing, "New booking", "New booking"),
        cancels("Bookings \u203a New booking", "New booking"),
        opens("Customers", section("Customers"), "Add a customer", "Add a customer"),
        {"Customers \u203a Add a customer",
         nothing,
         {"check box", "radio button"},
         "A business",
         How::toggle,
         {},
         no(shown("text", "Business name")),
         shown("text", "Business name")},
        cancels("Customers \u203a Add a customer", "Add a customer"),
        opens("Inbox", section("Inbox", "Inbox 7"), "New message", "New message"),
        cancels("Inbox \u203a New message", "New message"),
        opens("Products", section("Products"), "Count stock", "Count stock"),
        cancels("Products \u203a Count stock", "Count stock", "Close"),
        {"the space switcher",
         [&] {
             return desktop().activate(*main) &&
                    desktop().press(program->pid, "push button",
                                    "Harbour Bike Repair. Switch business or go to Me");
         },
         {"radio button"},
         "Me",
         How::press,
         {},
         nothing,
         shown("list item", "Calendar")},
        {"Me", nothing, {"list item"}, "Calendar", How::press, {}, nothing, shown("frame", "Calendar")},
        opens("Me \u203a Calendar", nothing, "New event", "New event"),
        {"Me \u203a Calendar \u203a New event",
         nothing,
         {"combo box"},
         "How long",
         How::choose,
         "30 min",
         [&] { return chosenIn("How long") == "1 h"; },
         [&] { return chosenIn("How long") == "30 min"; }},
        cancels("Me \u203a Calendar \u203a New event", "New event"),
        // A section chosen in the sidebar, a row of a list with a selection.
        {"Me",
         nothing,
         {"list item"},
         "Notes",
         How::press,
         {},
         no(shown("frame", "Notes")),
         shown("frame", "Notes")},
    };
    for (const Action& a : table) {
        ASSERT_TRUE(a.reach()) << a.where;
        const AccessibleNode* control = waitNode([&](const AccessibleNode& n) {
            // Told by its label: its title, and what is said under it.
            return std::find(a.roles.begin(), a.roles.end(), n.role) != a.roles.end() &&
                   (n.name == a.name || n.name.starts_with(std::string(a.name) + " "));
        });
        ASSERT_NE(control, nullptr) << a.name << " in " << a.where << ", among:\n"
                                    << (tree ? showingNames(*tree) : std::string());
        const std::string role = control->role;
        const std::string name = control->name;
        ASSERT_TRUE(a.before()) << a.name << " in " << a.where;
        bool took = false;
        switch (a.how) {
        case How::press:
            took = desktop().press(program->pid, role, name);
            break;
        case How::toggle:
            took = desktop().act(
                program->pid, role, name,
                [](AccessibleReader& r, const AccessibleReader::Element& e) { return r.press(e, "Toggle"); });
            break;
        case How::choose:
            // The list opened by the picker's press, then its item pressed once it shows (the items of a
            // closed list offer nothing).
            took = desktop().act(program->pid, role, name,
                                 [](AccessibleReader& r, const AccessibleReader::Element& e) {
                                     return r.press(e, "Press");
                                 }) &&
                   waitNode([&](const AccessibleNode& n) {
                       return n.showing && n.role == "list item" && n.name == a.what;
                   }) &&
                   desktop().press(program->pid, "list item", a.what);
            break;
        case How::setNumber:
            took = desktop().act(program->pid, role, name,
                                 [&a](AccessibleReader& r, const AccessibleReader::Element& e) {
                                     return r.setValue(e, std::stod(a.what));
                                 });
            break;
        }
        ASSERT_TRUE(took) << a.name << " in " << a.where << " takes its action";
        EXPECT_TRUE(waitFor(a.done, 20s))
            << a.name << " in " << a.where << " does what its click does; shown:\n"
            << (tree ? showingNames(*tree) : std::string());
        if (std::getenv("TANDRO_JOURNEY_TREE") && (tree = desktop().accessibleTree(program->pid)))
            std::cerr << a.where << ":\n" << showingNames(*tree);
    }
    EXPECT_TRUE(running());
}

} // namespace
