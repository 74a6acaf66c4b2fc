// The program itself, as separate processes: a second start forwarding a link, and the Ask hot key typed on
// a private X server.
#include "tests/base/temp_dir.hpp"
#include "tests/support/x_server.hpp"

#include <xcb/xcb_keysyms.h>
#include <xcb/xproto.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Polls `done` every 50 ms for at most `limit`.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

// A home of its own for the program: its folders, no session bus, and a stand-in for the desktop's link
// opener that writes each link it is given into "opened".
struct Home {
    TempDir dir;
    std::map<std::string, std::string> env;

    Home() {
        for (const char* sub : {"config", "data", "cache", "run", "share", "bin"})
            fs::create_directories(dir.path() / sub);
        ::chmod((dir.path() / "run").c_str(), 0700);
        const fs::path opener = dir.path() / "bin" / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (dir.path() / "opened").string()
                              << "'\n";
        fs::permissions(opener, fs::perms::owner_all);
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const auto eq = entry.find('=');
            if (eq != std::string::npos)
                env[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        env.erase("DBUS_SESSION_BUS_ADDRESS");
        env["HOME"] = dir.path().string();
        env["XDG_CONFIG_HOME"] = (dir.path() / "config").string();
        env["XDG_DATA_HOME"] = (dir.path() / "data").string();
        env["XDG_CACHE_HOME"] = (dir.path() / "cache").string();
        env["XDG_RUNTIME_DIR"] = (dir.path() / "run").string();
        // No desktop files: no browser of the desktop's own, so links go to the opener.
        env["XDG_DATA_DIRS"] = (dir.path() / "share").string();
        env["PATH"] = (dir.path() / "bin").string() + ":" + env["PATH"];
    }
    std::string opened() const {
        std::ifstream in(dir.path() / "opened");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool hasSocket() const {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir.path() / "run", ec))
            if (e.is_socket())
                return true;
        return false;
    }
};

// One run of the program.
struct Program {
    pid_t pid = -1;

    Program(const Home& home, std::vector<std::string> args) {
        args.insert(args.begin(), TANDRO_PROGRAM);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> entries;
        for (const auto& [k, v] : home.env)
            entries.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : entries)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        EXPECT_EQ(::posix_spawn(&pid, TANDRO_PROGRAM, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    // The exit status once it has ended within `limit`; none while it still runs.
    std::optional<int> exited(std::chrono::milliseconds limit) {
        std::optional<int> code;
        waitFor(
            [&] {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) != pid)
                    return false;
                pid = -1;
                code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return true;
            },
            limit);
        return code;
    }
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            if (!exited(5s)) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
        }
    }
};

// Two real processes: a second start with a "tandro:" link hands it to the running one and ends; the
// running one follows it (here a page of the web app, opened in the browser).
TEST(Program, ASecondStartForwardsItsLinkAndEnds) {
    Home home;
    home.env["QT_QPA_PLATFORM"] = "offscreen";
    Program first(home, {"-TandroLaunch", "demo"});
    ASSERT_TRUE(waitFor([&] { return home.hasSocket(); })) << "the first start listens";

    Program second(home, {"tandro://open?to=/settings/team"});
    EXPECT_EQ(second.exited(20s), 0);
    EXPECT_TRUE(waitFor([&] { return home.opened().find("/settings/team") != std::string::npos; }))
        << home.opened();
    EXPECT_FALSE(first.exited(0ms)) << "the first start keeps running";
}

// The windows of the private X server, as a person's window manager would see them.
struct Screen {
    xcb_connection_t* c;
    xcb_key_symbols_t* symbols;

    explicit Screen(const std::string& display)
        : c(xcb_connect(display.c_str(), nullptr)), symbols(xcb_key_symbols_alloc(c)) {}
    ~Screen() {
        xcb_key_symbols_free(symbols);
        xcb_disconnect(c);
    }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

    std::string title(xcb_window_t w) const {
        auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::string out;
        if (reply) {
            out.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                       static_cast<size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return out;
    }
    bool viewable(xcb_window_t w) const {
        auto* reply = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool on = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return on;
    }
    // The shown top-level window whose title holds `text`; 0 when there is none.
    xcb_window_t shown(const std::string& text) const {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr);
        xcb_window_t found = 0;
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
                if (viewable(children[i]) && title(children[i]).find(text) != std::string::npos)
                    found = children[i];
            std::free(tree);
        }
        return found;
    }
    xcb_window_t focus() const {
        auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
        const xcb_window_t w = reply ? reply->focus : 0;
        std::free(reply);
        return w;
    }
    void key(std::uint8_t type, std::uint32_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        xcb_test_fake_input(c, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // The Ask chord of either kind of build: ⌥Space (Alt) and ⌃Space (Super).
    void pressAskChords() {
        for (const std::uint32_t modifier : {XKB_KEY_Alt_L, XKB_KEY_Super_L}) {
            key(XCB_KEY_PRESS, modifier);
            key(XCB_KEY_PRESS, XKB_KEY_space);
            key(XCB_KEY_RELEASE, XKB_KEY_space);
            key(XCB_KEY_RELEASE, modifier);
        }
        xcb_flush(c);
    }
};

tandro::test::XServer& xserver() {
    static tandro::test::XServer s;
    return s;
}

struct HotKeyTest : ::testing::Test {
    Home home;
    std::unique_ptr<Screen> screen;

    void SetUp() override {
        if (xserver().display().empty())
            GTEST_SKIP() << "Xvfb could not be started; the hot-key test needs it";
        home.env["DISPLAY"] = xserver().display();
        home.env["QT_QPA_PLATFORM"] = "xcb";
        screen = std::make_unique<Screen>(xserver().display());
    }
};

// Signed in (the demo), the chord from anywhere opens the Ask panel.
TEST_F(HotKeyTest, SignedInTheChordOpensTheAskPanel) {
    Program program(home, {"-TandroLaunch", "demo"});
    ASSERT_TRUE(waitFor([&] { return screen->shown("tandro") != 0; })) << "the main window shows";
    EXPECT_EQ(screen->shown("Ask tandro"), 0u);
    screen->pressAskChords();
    EXPECT_TRUE(waitFor([&] { return screen->shown("Ask tandro") != 0; }));
}

// Signed out, the chord brings the main window (with the sign-in screen) forward and opens no panel.
TEST_F(HotKeyTest, SignedOutTheChordBringsTheMainWindowForward) {
    Program program(home, {});
    xcb_window_t main = 0;
    ASSERT_TRUE(waitFor([&] { return (main = screen->shown("tandro")) != 0; })) << "the main window shows";
    // Something else has the keyboard.
    const xcb_window_t other = xcb_generate_id(screen->c);
    xcb_create_window(screen->c, XCB_COPY_FROM_PARENT, other, screen->root(), 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(screen->c, other);
    xcb_set_input_focus(screen->c, XCB_INPUT_FOCUS_POINTER_ROOT, other, XCB_CURRENT_TIME);
    xcb_flush(screen->c);
    ASSERT_TRUE(waitFor([&] { return screen->focus() == other; }));

    screen->pressAskChords();
    EXPECT_TRUE(waitFor([&] { return screen->focus() != other; })) << "the program takes the keyboard";
    EXPECT_EQ(screen->shown("Ask tandro"), 0u);
    EXPECT_NE(screen->shown("tandro"), 0u);
}

} // namespace
