// Home's orb keeps breathing wherever its window is shown: on Wayland at one and at twice the density, also
// with the compositor's word of each frame shown coming late, and on X11 after the window was minimized and
// restored, shown from another workspace, under the screen saver or a lock. The orb's own square, found as
// what changes in the window over half a breath, shows a new picture again and again.
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using tandro::test::desktop;
using tandro::test::Home;
using tandro::test::Program;
using tandro::test::ScreenRect;
using tandro::test::waitFor;
using tandro::test::WaylandDesktop;
using tandro::test::WindowPicture;

using Read = std::function<std::optional<WindowPicture>()>;

// Where two pictures of a window differ: the orb's square, when nothing else moves.
std::optional<ScreenRect> changed(const WindowPicture& a, const WindowPicture& b) {
    if (a.width != b.width || a.height != b.height)
        return std::nullopt;
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    return ScreenRect{left, top, right - left + 1, bottom - top + 1};
}

std::vector<std::uint32_t> part(const WindowPicture& p, const ScreenRect& r) {
    std::vector<std::uint32_t> out;
    for (int y = r.y; y < r.y + r.height && y < p.height; ++y)
        for (int x = r.x; x < r.x + r.width && x < p.width; ++x)
            out.push_back(p.at(x, y));
    return out;
}

// The orb's square: what changes in the window over half a breath, once nothing else does.
std::optional<ScreenRect> orbSquare(const Read& read) {
    std::optional<ScreenRect> square;
    for (int tries = 0; tries < 20 && !square; ++tries) {
        const auto first = read();
        std::this_thread::sleep_for(450ms);
        const auto second = read();
        if (first && second)
            square = changed(*first, *second);
        // Only the orb changes once the window has come to show Home.
        if (square && square->width > first->width / 3)
            square.reset();
    }
    return square;
}

// How many times the orb's square shows a new picture over two seconds of reading the window as fast as it
// can be read, or over the first twelve readings where reading is slower (a Wayland output's picture at twice
// the density), and on until it has shown ten; 0 when no square changes over half a breath.
int orbChangesInTwoSeconds(const Read& read) {
    const std::optional<ScreenRect> square = orbSquare(read);
    if (!square)
        return 0;
    int changes = 0, reads = 0;
    std::vector<std::uint32_t> last;
    const auto start = std::chrono::steady_clock::now();
    // A loaded machine draws fewer frames a second: it is given longer to show ten, where an orb at rest
    // shows none however long it is read.
    while (std::chrono::steady_clock::now() < start + 2s ||
           ((reads < 12 || changes < 10) && std::chrono::steady_clock::now() < start + 60s)) {
        if (const auto now = read()) {
            ++reads;
            auto seen = part(*now, *square);
            changes += !last.empty() && seen != last ? 1 : 0;
            last = std::move(seen);
        }
        std::this_thread::sleep_for(40ms);
    }
    return changes;
}

void onX11(Home& home) {
    home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
    home.env["DISPLAY"] = desktop().display();
    home.env["QT_QPA_PLATFORM"] = "xcb";
}

// An output for the program: its scale and width, and whether the compositor's word that a frame was shown
// comes late, as on a loaded machine at twice the density. Qt then takes the window for one no longer shown
// until the word comes (here 1 ms after each frame, while the compositor is held still most of the time).
struct Output {
    const char* name;
    int scale;
    int width;
    bool late;
};

void PrintTo(const Output& o, std::ostream* out) {
    *out << o.name;
}

class OrbOnWayland : public ::testing::TestWithParam<Output> {};

TEST_P(OrbOnWayland, HomesOrbBreathesAtTheOutputsScale) {
    if (!desktop().missing().empty())
        GTEST_SKIP() << desktop().missing() << "; the desktop tests need Xvfb and openbox";
    const Output output = GetParam();
    WaylandDesktop wayland(output.scale, output.width);
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland tests need weston and qt6-wayland";
    Home home;
    home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
    home.env["WAYLAND_DISPLAY"] = wayland.display();
    home.env["QT_QPA_PLATFORM"] = "wayland";
    if (output.late)
        home.env["QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"] = "1";
    Program program(home, {"-TandroLaunch", "demo"});
    const Read read = [&] { return wayland.picture(program.pid, "Home"); };
    ASSERT_TRUE(waitFor([&] { return read().has_value(); }, 60s)) << "the main window shows";
    std::atomic<bool> reading{true};
    std::thread stalls;
    if (output.late)
        stalls = std::thread([&] {
            while (reading) {
                wayland.holdStill(150ms);
                std::this_thread::sleep_for(50ms);
            }
        });
    const int changes = orbChangesInTwoSeconds(read);
    reading = false;
    if (stalls.joinable())
        stalls.join();
    EXPECT_GE(changes, 10) << "the orb breathes";
}

INSTANTIATE_TEST_SUITE_P(Scales, OrbOnWayland,
                         ::testing::Values(Output{"scale_1", 1, 1400, false},
                                           Output{"scale_2", 2, 1400, false},
                                           Output{"scale_2_late_frame_callbacks", 2, 1440, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways a window leaves the screen and comes back: each takes it away, then brings it back; true where it did.
struct Away {
    const char* name;
    std::function<bool(const tandro::test::ShownWindow&)> leave, back;
};

void PrintTo(const Away& a, std::ostream* out) {
    *out << a.name;
}

class OrbOnX11Away : public ::testing::TestWithParam<Away> {};

// Minimized, on another workspace, under the screen saver or a lock: the window is put back by the X server
// as it was when it went, and the orb breathes on.
TEST_P(OrbOnX11Away, HomesOrbBreathesAgainOnceTheWindowIsBack) {
    if (!desktop().missing().empty())
        GTEST_SKIP() << desktop().missing() << "; the desktop tests need Xvfb and openbox";
    const Away away = GetParam();
    Home home;
    onX11(home);
    Program program(home, {"-TandroLaunch", "demo"});
    const std::optional<tandro::test::ShownWindow> main = desktop().mainWindow(program.pid);
    ASSERT_TRUE(main) << "the main window shows";
    const Read read = [&] { return desktop().picture(*main); };
    ASSERT_GE(orbChangesInTwoSeconds(read), 10) << "the orb breathes at first";
    ASSERT_TRUE(away.leave(*main)) << "the window leaves the screen";
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(away.back(*main)) << "the window is back";
    EXPECT_GE(orbChangesInTwoSeconds(read), 10) << "the orb breathes once the window is back";
}

std::uint32_t lock = 0;

INSTANTIATE_TEST_SUITE_P(
    Ways, OrbOnX11Away,
    ::testing::Values(Away{"minimized",
                           [](const auto& w) {
                               desktop().minimize(w);
                               return waitFor([&] { return desktop().minimized(w); }, 10s);
                           },
                           [](const auto& w) { return desktop().activate(w); }},
                      Away{"another_workspace", [](const auto&) { return desktop().showWorkspace(1); },
                           [](const auto& w) { return desktop().showWorkspace(0) && desktop().activate(w); }},
                      Away{"screen_saver",
                           [](const auto&) {
                               desktop().screenSaver(true);
                               return true;
                           },
                           [](const auto&) {
                               desktop().screenSaver(false);
                               return true;
                           }},
                      Away{"locked",
                           [](const auto&) {
                               lock = desktop().coverScreen();
                               return lock != 0;
                           },
                           [](const auto&) {
                               desktop().uncover(lock);
                               return true;
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

// At a first start, whenever the desktop's answer on reduce motion comes, the glow swings between its resting
// strength and its full one: it never fades to nothing, so the card beside the orb, within its glow's reach,
// never shows the card's own colour.
TEST(OrbOnX11, HomesGlowNeverFadesToNothingAtAFirstStart) {
    if (!desktop().missing().empty())
        GTEST_SKIP() << desktop().missing() << "; the desktop tests need Xvfb and openbox";
    Home home;
    onX11(home);
    Program program(home, {"-TandroLaunch", "demo"});
    const std::optional<tandro::test::ShownWindow> main = desktop().mainWindow(program.pid);
    ASSERT_TRUE(main) << "the main window shows";
    const Read read = [&] { return desktop().picture(*main); };
    const std::optional<ScreenRect> square = orbSquare(read);
    ASSERT_TRUE(square) << "the orb breathes";
    // Within the glow's reach beside the orb, on its middle row; and the card under it just below the square.
    const int y = square->y + square->height / 2, x = square->x + square->width / 5;
    const int below = square->y + square->height + 2;
    int reads = 0, bare = 0;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < start + 2s) {
        if (const auto now = read(); now && now->width > x && now->height > below) {
            ++reads;
            bare += now->at(x, y) == now->at(x, below) ? 1 : 0;
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_GE(reads, 20);
    EXPECT_EQ(bare, 0) << "readings of the glow as the bare card";
}

} // namespace
