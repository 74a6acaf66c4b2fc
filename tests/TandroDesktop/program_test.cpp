// The program itself, as separate processes: a second start forwarding a link, quitting the demo, and the
// Ask hot key typed on a private X server.
#include "tests/TandroDesktop/program_support.hpp"
#include "tests/support/x_server.hpp"

#include <xcb/xcb_keysyms.h>
#include <xcb/xproto.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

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

using namespace std::chrono_literals;
using tandro::test::Home;
using tandro::test::Program;
using tandro::test::waitFor;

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

// The demo (signed in, so the permissions window opens and reads the desktop's permissions) quits cleanly
// once it has drawn, while those reads may still be running. The C library checks the heap and fills what
// is freed, so that a late wake-up of the main queue after it has gone shows as a crash.
TEST(Program, TheDemoQuitsCleanlyAfterItsFirstPaint) {
    for (const char* fill : {"17", "34", "68", "119"}) {
        Home home;
        home.env["QT_QPA_PLATFORM"] = "offscreen";
        home.env["TANDRO_EXIT_AFTER_FIRST_PAINT"] = "1";
        home.env["MALLOC_CHECK_"] = "3";
        home.env["MALLOC_PERTURB_"] = fill;
        Program program(home, {"-TandroLaunch", "demo"});
        EXPECT_EQ(program.exited(60s), 0) << "with freed memory filled with " << fill;
    }
}

// Quitting ends every thread the program started: no task is left holding the platform's queues once the
// platform has gone (the program lists the threads still running then), also while the photo queue prepares
// a photo over and over for the runtime profile.
TEST(Program, QuittingEndsEveryThreadItStarted) {
    for (const bool photo : {false, true}) {
        Home home;
        home.env["QT_QPA_PLATFORM"] = "offscreen";
        home.env["TANDRO_EXIT_AFTER_FIRST_PAINT"] = "1";
        home.env["TANDRO_THREADS_AT_EXIT"] = "1";
        if (photo) {
            const std::string file = (home.dir.path() / "photo.jpg").string();
            QImage picture(3000, 2000, QImage::Format_RGB32);
            picture.fill(QColor(200, 180, 90));
            ASSERT_TRUE(picture.save(QString::fromStdString(file), "JPEG"));
            home.env["TANDRO_PREPARE_PHOTO"] = file;
        }
        const std::string output = (home.dir.path() / "output").string();
        Program program(home, {"-TandroLaunch", "demo"}, output);
        ASSERT_EQ(program.exited(60s), 0) << (photo ? "with a photo prepared" : "");
        std::ifstream in(output);
        std::string line;
        std::optional<std::string> threads;
        while (std::getline(in, line))
            if (line.starts_with("threads at exit:"))
                threads = line;
        ASSERT_TRUE(threads) << "the program lists its threads at exit";
        // The program's own threads: its queues ("tandro.…", the default main queue and pool), the HTTP
        // engine's and the owner check's.
        for (const std::string own : {"[tandro", "[main]", "[pool]", "[http-io]", "[owner-check]"})
            EXPECT_EQ(threads->find(own), std::string::npos) << *threads;
    }
}

// The settings files a run left, each with what it holds.
std::map<std::string, std::string> settingsOf(const Home& home) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home.dir.path() / "config", ec))
        if (e.is_regular_file()) {
            std::stringstream bytes;
            bytes << std::ifstream(e.path()).rdbuf();
            files[std::filesystem::relative(e.path(), home.dir.path()).string()] = bytes.str();
        }
    return files;
}

// SIGTERM (how the desktop session's end reaches a program) ends the program as its own end does: its
// windows close, what it keeps is written, and it exits with success rather than dying of the signal.
TEST(Program, SigtermEndsTheProgramAsItsOwnEndDoes) {
    std::map<std::string, std::string> kept[2];
    for (const bool signalled : {false, true}) {
        Home home;
        home.env["QT_QPA_PLATFORM"] = "offscreen";
        home.env["TANDRO_EXIT_AFTER_FIRST_PAINT"] = "1";
        if (signalled)
            home.env["TANDRO_STAY_AFTER_FIRST_PAINT"] = "1";
        Program program(home, {"-TandroLaunch", "demo"});
        if (signalled) {
            ASSERT_TRUE(waitFor(
                [&] {
                    std::stringstream out;
                    out << std::ifstream(home.output()).rdbuf();
                    return out.str().find("first paint\n") != std::string::npos;
                },
                60s));
            ::kill(program.pid, SIGTERM);
        }
        EXPECT_EQ(program.exited(60s), 0) << (signalled ? "ended by SIGTERM" : "ended by itself");
        kept[signalled ? 1 : 0] = settingsOf(home);
    }
    EXPECT_FALSE(kept[0].empty());
    EXPECT_EQ(kept[1], kept[0]);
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
    ASSERT_TRUE(waitFor([&] { return screen->shown("Home") != 0; })) << "the main window shows";
    EXPECT_EQ(screen->shown("Ask tandro"), 0u);
    screen->pressAskChords();
    EXPECT_TRUE(waitFor([&] { return screen->shown("Ask tandro") != 0; }));
}

// A desktop shortcut's command: a second start with "--ask" opens the Ask panel of the running program,
// signed in, and ends.
TEST_F(HotKeyTest, ASecondStartWithTheAskOptionOpensTheAskPanel) {
    Program first(home, {"-TandroLaunch", "demo"});
    ASSERT_TRUE(waitFor([&] { return screen->shown("Home") != 0; })) << "the main window shows";
    EXPECT_EQ(screen->shown("Ask tandro"), 0u);
    Program second(home, {"--ask"});
    EXPECT_EQ(second.exited(20s), 0);
    EXPECT_TRUE(waitFor([&] { return screen->shown("Ask tandro") != 0; }));
    EXPECT_FALSE(first.exited(0ms)) << "the first start keeps running";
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

// A start, signed in or out, connects nothing and checks no signature: it loads neither the crypto module nor
// OpenSSL, which that module stands on (libcurl, which also does, is opened with the first request). Nor does
// a first start's permissions window load the sound server's client: it asks it on the person's press.
TEST(Program, AStartLoadsNoTlsHashingOrSoundLibrary) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-TandroLaunch", "demo"}, std::vector<std::string>{}}) {
        Home home;
        home.env["QT_QPA_PLATFORM"] = "offscreen";
        home.env["TANDRO_EXIT_AFTER_FIRST_PAINT"] = "1";
        home.env["TANDRO_STAY_AFTER_FIRST_PAINT"] = "1";
        const std::string output = (home.dir.path() / "output").string();
        Program program(home, args, output);
        const auto said = [&] {
            std::ifstream in(output);
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        };
        ASSERT_TRUE(waitFor([&] { return said().find("first paint") != std::string::npos; }, 60s)) << said();
        // What runs right after the first window (the section, the first reads) is done within a second; the
        // program marks no end of it (a library opened later would be opened by what the person does), so it
        // is given two.
        std::this_thread::sleep_for(2s);
        std::ifstream in("/proc/" + std::to_string(program.pid) + "/maps");
        std::stringstream maps;
        maps << in.rdbuf();
        ASSERT_FALSE(maps.str().empty());
        for (const char* library : {"libtandro_crypto.so", "libcrypto.so", "libssl.so", "libpulse.so"})
            EXPECT_EQ(maps.str().find(library), std::string::npos)
                << library << (args.empty() ? " signed out" : " demo");
    }
}

} // namespace
