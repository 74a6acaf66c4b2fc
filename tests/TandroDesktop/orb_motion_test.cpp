// Home's orb at a start, on X11 and on Wayland, with the desktop's animations off and on: off, the main
// window comes to rest, nothing breathing in it from its first frame on; on, the orb breathes and the window
// never rests. The desktop's setting is GSettings' key, read before the first frame.
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

struct Case {
    const char* name;
    bool wayland;
    bool animations;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class OrbAtStart : public ::testing::TestWithParam<Case> {};

// The desktop's interface settings with animations on or off, as the program reads them.
bool keepAnimations(Home& home, bool on) {
    const auto schemas = home.dir.path() / "schemas";
    std::filesystem::create_directories(schemas);
    std::ofstream(schemas / "interface.gschema.xml") << R"(<schemalist>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="enable-animations" type="b"><default>)"
                                                     << (on ? "true" : "false") << R"(</default></key>
  </schema>
</schemalist>
)";
    if (std::system(("glib-compile-schemas " + schemas.string()).c_str()) != 0)
        return false;
    home.env["GSETTINGS_SCHEMA_DIR"] = schemas.string();
    home.env["GSETTINGS_BACKEND"] = "memory";
    return true;
}

// The part of a picture within a rectangle of it.
WindowPicture crop(const WindowPicture& picture, const ScreenRect& r) {
    WindowPicture part;
    part.width = std::max(0, std::min(r.x + r.width, picture.width) - std::max(r.x, 0));
    part.height = std::max(0, std::min(r.y + r.height, picture.height) - std::max(r.y, 0));
    for (int y = std::max(r.y, 0); y < std::max(r.y, 0) + part.height; ++y)
        for (int x = std::max(r.x, 0); x < std::max(r.x, 0) + part.width; ++x)
            part.pixels.push_back(picture.at(x, y));
    return part;
}

// The main window's picture, read again every quarter of a second from when it first shows: whether four
// readings in a row come alike (a second with nothing moving) within `limit`.
template <class Read> bool comesToRest(Read read, std::chrono::milliseconds limit) {
    std::optional<WindowPicture> last;
    int alike = 0;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        std::optional<WindowPicture> now = read();
        if (now && last && now->width == last->width && now->pixels == last->pixels) {
            if (++alike == 3)
                return true;
        } else {
            alike = 0;
        }
        if (now)
            last = std::move(now);
        std::this_thread::sleep_for(250ms);
    }
    return false;
}

TEST_P(OrbAtStart, HomesOrbIsStillWithAnimationsOffAndBreathesWithThemOn) {
    const Case c = GetParam();
    if (!desktop().missing().empty())
        GTEST_SKIP() << desktop().missing() << "; the desktop tests need Xvfb and openbox";
    std::optional<WaylandDesktop> wayland;
    if (c.wayland) {
        wayland.emplace();
        if (!wayland->missing().empty())
            GTEST_SKIP() << wayland->missing() << "; the Wayland tests need weston and qt6-wayland";
    }
    Home home;
    if (!keepAnimations(home, c.animations))
        GTEST_SKIP() << "glib-compile-schemas is not available";
    home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
    // Where the orb is, the test reads as a screen reader does.
    home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    if (wayland) {
        home.env.erase("DISPLAY");
        home.env["WAYLAND_DISPLAY"] = wayland->display();
        home.env["QT_QPA_PLATFORM"] = "wayland";
    } else {
        home.env["DISPLAY"] = desktop().display();
        home.env["QT_QPA_PLATFORM"] = "xcb";
    }
    Program program(home, {"-TandroLaunch", "demo"});
    // The main window's picture, once it shows.
    const auto read = [&]() -> std::optional<WindowPicture> {
        if (wayland)
            return wayland->picture(program.pid, "Home");
        for (const auto& w : desktop().windows(program.pid))
            if (tandro::test::isMainWindow(w))
                return desktop().picture(w);
        return std::nullopt;
    };
    std::optional<WindowPicture> shown;
    ASSERT_TRUE(waitFor([&] { return (shown = read()).has_value(); }, 60s)) << "the main window shows";
    // The orb's own square, in the window's picture: the brief's card starts with it (14 px in, 28 across),
    // its text 12 px after it. The window's frame, as the program has it, is where its picture has it, but
    // for the frame Qt draws itself around it on Wayland (as wide on each side and below).
    std::optional<ScreenRect> orb;
    waitFor(
        [&] {
            const auto tree = desktop().accessibleTree(program.pid);
            const auto* frame = tree ? tree->mainFrame() : nullptr;
            const auto* card = frame ? frame->find([](const tandro::test::AccessibleNode& n) {
                return n.name.starts_with("Your brief.") && n.width > 0;
            })
                                     : nullptr;
            if (!card)
                return false;
            const auto picture = read();
            if (!picture)
                return false;
            const int side = (picture->width - frame->width) / 2;
            const int top = wayland ? picture->height - frame->height - side : 0;
            orb = ScreenRect{card->x - frame->x + (wayland ? side : 0), card->y - frame->y + top, 54,
                             std::min(card->height, 56)};
            return true;
        },
        30s);
    ASSERT_TRUE(orb) << "the brief's card, with the orb, is read on the screen";
    const auto readOrb = [&]() -> std::optional<WindowPicture> {
        const auto picture = read();
        return picture ? std::optional(crop(*picture, *orb)) : std::nullopt;
    };
    if (c.animations) {
        EXPECT_FALSE(comesToRest(readOrb, 8s)) << "the orb breathes";
    } else {
        EXPECT_TRUE(comesToRest(read, 20s)) << "nothing breathes";
        EXPECT_TRUE(comesToRest(readOrb, 5s)) << "the orb is still";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, OrbAtStart,
                         ::testing::Values(Case{"x11_still", false, false},
                                           Case{"x11_breathing", false, true},
                                           Case{"wayland_still", true, false},
                                           Case{"wayland_breathing", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
