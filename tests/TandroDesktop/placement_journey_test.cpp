// Where the program's windows open on small screens and at fractional scales: a private X server of each
// size with a window manager (openbox) that frames the windows, the program started on it. Each window it
// shows (the main window, the first-run window, the approvals sheet, Settings, the Ask chat) lies whole on
// the screen, its frame and title bar too, as the window manager says its frame is (_NET_FRAME_EXTENTS).
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using tandro::test::Child;
using tandro::test::Home;
using tandro::test::Program;
using tandro::test::waitFor;
using tandro::test::XServer;

struct Screen {
    std::string name;
    std::string size;
    std::string scale = "1";
    int dpi = 0;
};

void PrintTo(const Screen& s, std::ostream* out) {
    *out << s.name;
}

// A managed window of the program: its own rectangle and its frame's.
struct Framed {
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
    bool framed = false;
};

class Screenful {
public:
    explicit Screenful(const Screen& s) : server_(s.size + "x24") {
        if (server_.display().empty())
            return;
        c_ = xcb_connect(server_.display().c_str(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        if (s.dpi > 0) {
            const std::string resources = "Xft.dpi:\t" + std::to_string(s.dpi) + "\n";
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING,
                                8, static_cast<std::uint32_t>(resources.size()), resources.data());
            xcb_flush(c_);
        }
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("DISPLAY=", 0) != 0)
                env.emplace_back(*e);
        env.push_back("DISPLAY=" + server_.display());
        manager_.start({"openbox", "--sm-disable"}, env);
        managed_ = waitFor(
            [&] { return !property(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty(); }, 10s);
    }
    ~Screenful() {
        if (c_)
            xcb_disconnect(c_);
    }
    [[nodiscard]] bool up() const { return managed_; }
    [[nodiscard]] const std::string& display() const { return server_.display(); }
    [[nodiscard]] int width() const { return root(2); }
    [[nodiscard]] int height() const { return root(3); }

    // The program's windows the window manager manages.
    [[nodiscard]] std::vector<Framed> windows(pid_t pid) const {
        std::vector<Framed> out;
        for (const std::uint32_t w : property(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
            const auto owner = property(w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
            if (owner.empty() || owner[0] != static_cast<std::uint32_t>(pid))
                continue;
            Framed f;
            f.title = text(w, "_NET_WM_NAME");
            auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
            auto* t =
                xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
            if (g && t) {
                f.x = t->dst_x;
                f.y = t->dst_y;
                f.width = g->width;
                f.height = g->height;
            }
            std::free(g);
            std::free(t);
            if (const auto e = property(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL); e.size() == 4) {
                f.left = static_cast<int>(e[0]);
                f.right = static_cast<int>(e[1]);
                f.top = static_cast<int>(e[2]);
                f.bottom = static_cast<int>(e[3]);
                f.framed = true;
            }
            out.push_back(f);
        }
        return out;
    }

private:
    [[nodiscard]] int root(int which) const {
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, root_), nullptr);
        const int v = g ? (which == 2 ? g->width : g->height) : 0;
        std::free(g);
        return v;
    }
    [[nodiscard]] xcb_atom_t atom(const char* name) const {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    [[nodiscard]] std::vector<std::uint32_t> property(xcb_window_t w, const char* name,
                                                      xcb_atom_t type) const {
        std::vector<std::uint32_t> out;
        auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atom(name), type, 0, 1024), nullptr);
        if (p && p->format == 32) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
            out.assign(v, v + xcb_get_property_value_length(p) / 4);
        }
        std::free(p);
        return out;
    }
    [[nodiscard]] std::string text(xcb_window_t w, const char* name) const {
        auto* p = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom(name), atom("UTF8_STRING"), 0, 1024), nullptr);
        std::string out;
        if (p)
            out.assign(static_cast<const char*>(xcb_get_property_value(p)),
                       static_cast<size_t>(xcb_get_property_value_length(p)));
        std::free(p);
        return out;
    }

    XServer server_;
    Child manager_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    bool managed_ = false;
};

bool has(const std::vector<Framed>& shown, const std::string& part) {
    return std::any_of(shown.begin(), shown.end(),
                       [&](const Framed& w) { return w.title.find(part) != std::string::npos; });
}

struct PlacementJourney : ::testing::TestWithParam<Screen> {
    Home home;
    std::unique_ptr<Screenful> screen;
    std::unique_ptr<Program> program;

    void SetUp() override {
        if (std::system("command -v openbox >/dev/null && command -v xdotool >/dev/null") != 0)
            GTEST_SKIP() << "openbox and xdotool are needed";
        screen = std::make_unique<Screenful>(GetParam());
        if (!screen->up())
            GTEST_SKIP() << "Xvfb with openbox could not be started";
        home.env["DISPLAY"] = screen->display();
        home.env["QT_QPA_PLATFORM"] = "xcb";
        home.env.erase("QT_SCALE_FACTOR");
        if (GetParam().scale != "1")
            home.env["QT_SCALE_FACTOR"] = GetParam().scale;
    }

    // Waits for windows titled with each of `titles`, then for the window manager and the program to have
    // placed them, and expects each whole on the screen with its frame.
    void expectWhole(const std::vector<std::string>& titles) {
        std::vector<Framed> shown;
        // A start on a loaded machine (or under a sanitizer) can take long before its first window shows.
        ASSERT_TRUE(waitFor(
            [&] {
                shown = screen->windows(program->pid);
                return std::all_of(titles.begin(), titles.end(),
                                   [&](const auto& t) { return has(shown, t); });
            },
            180s))
            << GetParam().name << ": the program shows its windows; shown:" << [&] {
                   std::string all;
                   for (const Framed& w : shown)
                       all += " \"" + w.title + "\"";
                   return all;
               }();
        // Placed: each framed (the window manager has given it its frame's extents), and the program has
        // fitted it to the screen the frame leaves it (a window is moved or made smaller once its frame is
        // known).
        const auto whole = [&](const Framed& w) {
            return w.framed && w.x - w.left >= 0 && w.y - w.top >= 0 &&
                   w.x + w.width + w.right <= screen->width() &&
                   w.y + w.height + w.bottom <= screen->height();
        };
        waitFor(
            [&] {
                shown = screen->windows(program->pid);
                return std::all_of(shown.begin(), shown.end(), whole);
            },
            20s);
        for (const Framed& w : shown) {
            EXPECT_TRUE(w.framed) << w.title;
            const int left = w.x - w.left, top = w.y - w.top;
            const int right = w.x + w.width + w.right, bottom = w.y + w.height + w.bottom;
            EXPECT_TRUE(whole(w)) << GetParam().name << ": \"" << w.title << "\" framed from (" << left
                                  << ", " << top << ") to (" << right << ", " << bottom << ") runs off the "
                                  << screen->width() << "x" << screen->height() << " screen";
        }
    }
    // A chord typed into the window titled `part` once it is the active one, as the keyboard would.
    void key(const std::string& part, const std::string& chord) {
        const std::string display = "DISPLAY='" + screen->display() + "' ";
        const std::string command = display + "sh -c 'w=$(xdotool search --onlyvisible --name \"" + part +
                                    "\" | head -n 1); [ -n \"$w\" ] && xdotool windowactivate --sync $w && "
                                    "[ \"$(xdotool getactivewindow)\" = \"$w\" ] && xdotool key " +
                                    chord + "' >/dev/null 2>&1";
        EXPECT_TRUE(waitFor([&] { return std::system(command.c_str()) == 0; }, 10s)) << command;
    }
};

TEST_P(PlacementJourney, EveryWindowOpensWholeOnTheScreen) {
    program = std::make_unique<Program>(
        home, std::vector<std::string>{"-TandroLaunch", "demo", "-TandroOpen", "approvals"});
    expectWhole({"Home", "Let tandro work", "Needs your OK"});
    // Ctrl+W closes the sheet; Ctrl+, opens Settings.
    key("Needs your OK", "ctrl+w");
    EXPECT_TRUE(waitFor([&] { return !has(screen->windows(program->pid), "Needs your OK"); }, 10s))
        << "Ctrl+W closes the approvals sheet";
    key("Home", "ctrl+comma");
    expectWhole({"Settings"});
    key("Settings", "Escape");
    EXPECT_TRUE(waitFor([&] { return !has(screen->windows(program->pid), "Settings"); }, 10s))
        << "Escape closes Settings";
    program.reset();

    program = std::make_unique<Program>(
        home, std::vector<std::string>{"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    expectWhole({"Home", "Ask tandro"});
}

// The first-run window, which every demo start shows, on a short screen (a desktop of its own: run one
// screen per start, as ctest does, since the accessibility library keeps the first bus it reads): its heading
// lies inside the window and under no row, its rows scroll with the wheel, a click on Done closes it; moved
// to the screen's corner by the window manager (as a pager or `wmctrl -e` does), its frame stays whole on the
// screen.
struct FirstRunJourney : ::testing::TestWithParam<std::string> {};

// A home for the program on a desktop of the test's own, read over its accessibility bus.
void onTheDesktop(Home& home, const tandro::test::Desktop& desk) {
    home.env["DISPLAY"] = desk.display();
    home.env["QT_QPA_PLATFORM"] = "xcb";
    home.env["DBUS_SESSION_BUS_ADDRESS"] = desk.busAddress();
    home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    home.env.erase("QT_SCALE_FACTOR");
}

bool overlaps(const tandro::test::AccessibleNode& a, const tandro::test::AccessibleNode& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_P(FirstRunJourney, TheHeadingStaysTheRowsScrollAndDoneCloses) {
    using tandro::test::AccessibleNode;
    using tandro::test::ShownWindow;
    if (std::system("command -v openbox >/dev/null") != 0)
        GTEST_SKIP() << "openbox is needed";
    tandro::test::Desktop desk(GetParam());
    if (!desk.missing().empty() || !desk.accessibilityMissing().empty())
        GTEST_SKIP() << desk.missing() << desk.accessibilityMissing();
    Home home;
    onTheDesktop(home, desk);
    Program program(home, {"-TandroLaunch", "demo"});
    const auto firstRun = [&]() -> std::optional<ShownWindow> {
        for (const ShownWindow& w : desk.windows(program.pid))
            if (w.title.find("Let tandro work") != std::string::npos)
                return w;
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return firstRun().has_value(); }, 30s)) << "the first-run window opens";

    const std::string title = "Let tandro work on this computer";
    std::optional<AccessibleNode> tree;
    // The first-run window's own part of the program's tree (the main window shows too).
    const auto ownTree = [&]() -> const AccessibleNode* {
        tree = desk.accessibleTree(program.pid);
        return tree
                   ? tree->find([&](const AccessibleNode& n) { return n.role == "frame" && n.name == title; })
                   : nullptr;
    };
    // Each row is one element, named by its title, reason and state; one with a button is pressed as one.
    const auto isRow = [](const AccessibleNode& n) {
        return (n.role == "push button" || n.role == "panel") && n.name.find(", ") != std::string::npos;
    };
    const AccessibleNode* heading = nullptr;
    std::vector<const AccessibleNode*> labels;
    std::vector<const AccessibleNode*> rows;
    ASSERT_TRUE(waitFor(
        [&] {
            const AccessibleNode* own = ownTree();
            heading = own ? own->find([&](const AccessibleNode& n) {
                return n.name == title && n.showing && n.role != "frame";
            })
                          : nullptr;
            labels.clear();
            rows.clear();
            if (own) {
                own->collect([&](const AccessibleNode& n) { return n.role == "label" && n.showing; }, labels);
                own->collect([&](const AccessibleNode& n) { return isRow(n) && n.showing; }, rows);
            }
            return heading && rows.size() > 2 && desk.picture(*firstRun());
        },
        30s))
        << "the first-run window's heading is read by a screen reader";
    const ShownWindow window = *firstRun();
    if (auto shot = desk.picture(window))
        shot->savePng(std::string(TANDRO_BINARY_DIR) + "/test-artifacts/journeys/first-run-" + GetParam() +
                      ".png");
    EXPECT_TRUE(heading->width > 0 && heading->height > 0 && heading->x >= window.x &&
                heading->y >= window.y && heading->x + heading->width <= window.x + window.width &&
                heading->y + heading->height <= window.y + window.height)
        << "the heading at " << heading->x << "," << heading->y << " " << heading->width << "x"
        << heading->height << " is not inside the window at " << window.x << "," << window.y << " "
        << window.width << "x" << window.height;
    EXPECT_TRUE(rows.front()->name.starts_with("Notifications, ")) << rows.front()->name;
    for (const auto* part : labels)
        EXPECT_FALSE(part->name.starts_with("Notifications")) << "a row's text is a second element";
    labels.insert(labels.end(), rows.begin(), rows.end());
    for (const AccessibleNode* label : labels)
        if (label->name != title) {
            EXPECT_FALSE(overlaps(*heading, *label)) << "the heading lies under \"" << label->name << "\"";
        }

    // The wheel over the rows scrolls them: the last row comes up.
    const AccessibleNode* last = nullptr;
    for (const AccessibleNode* row : rows)
        if (!last || row->y > last->y)
            last = row;
    ASSERT_NE(last, nullptr);
    const std::string lastName = last->name;
    const int lastY = last->y;
    desk.wheel(window.x + window.width / 2, window.y + window.height / 2, 10);
    EXPECT_TRUE(waitFor(
        [&] {
            const AccessibleNode* own = ownTree();
            const AccessibleNode* now =
                own ? own->find([&](const AccessibleNode& n) { return isRow(n) && n.name == lastName; })
                    : nullptr;
            return now && now->y < lastY;
        },
        10s))
        << "the wheel scrolls the rows (\"" << lastName << "\" stays at " << lastY << ")";

    // Moved to the corner by the window manager, the window keeps its frame on the screen.
    desk.moveByWindowManager(window, 0, 0);
    std::vector<std::uint32_t> frame;
    EXPECT_TRUE(waitFor(
        [&] {
            const auto now = firstRun();
            frame = now ? desk.frameExtents(*now) : std::vector<std::uint32_t>{};
            return now && frame.size() == 4 && now->x == static_cast<int>(frame[0]) &&
                   now->y == static_cast<int>(frame[2]);
        },
        10s))
        << "the frame's corner is not at the screen's corner: the window is at " << firstRun()->x << ","
        << firstRun()->y;

    // A click on Done closes the window.
    const AccessibleNode* done = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            const AccessibleNode* own = ownTree();
            done = own ? own->find([](const AccessibleNode& n) {
                return n.role == "push button" && n.name == "Done" && n.showing;
            })
                       : nullptr;
            return done != nullptr && done->width > 0;
        },
        10s));
    const ShownWindow moved = *firstRun();
    EXPECT_TRUE(done->y >= moved.y && done->y + done->height <= moved.y + moved.height)
        << "Done lies outside the window";
    desk.click(done->x + done->width / 2, done->y + done->height / 2);
    EXPECT_TRUE(waitFor([&] { return !firstRun().has_value(); }, 10s)) << "Done closes the first-run window";
}

// The file chooser under GNOME where no portal answers (Qt's own, not the GTK platform theme's) on the least
// screen, with a panel along its bottom edge, under openbox and under GNOME's window manager: the chooser's
// frame lies inside the work area the panel leaves, and it keeps its title.
struct FileChooserJourney : ::testing::TestWithParam<tandro::test::WindowManager> {};

TEST_P(FileChooserJourney, TheChooserLiesInsideTheWorkAreaOfTheLeastScreen) {
    using tandro::test::AccessibleNode;
    using tandro::test::ShownWindow;
    tandro::test::Desktop desk("800x480", GetParam());
    if (!desk.missing().empty() || !desk.accessibilityMissing().empty())
        GTEST_SKIP() << desk.missing() << desk.accessibilityMissing();
    // A panel 40 pixels tall along the bottom edge, as a desktop's own (a dock that reserves its strip).
    constexpr int panel = 40;
    xcb_connection_t* c = xcb_connect(desk.display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto atom = [c](const char* name) { return tandro::ui::qt::x11Atom(c, name); };
    const xcb_window_t dock = xcb_generate_id(c);
    const std::uint32_t white[] = {screen->white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, dock, screen->root, 0, 480 - panel, 800, panel, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, white);
    const xcb_atom_t dockType = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &dockType);
    const std::uint32_t strut[12] = {0, 0, 0, panel, 0, 0, 0, 0, 0, 0, 0, 799};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32,
                        12, strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32, 4,
                        strut);
    // The work area of the first workspace, as the window manager says it is (_NET_WORKAREA).
    std::vector<std::uint32_t> area;
    const auto reserved = [&] {
        auto* p = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
        area.clear();
        if (p && p->format == 32 && xcb_get_property_value_length(p) >= 16) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
            area.assign(v, v + 4);
        }
        std::free(p);
        return area.size() == 4 && area[3] == 480 - panel;
    };
    // A window manager still starting may map the panel before it reads its strip: mapped again, it reads it.
    bool kept = false;
    for (int attempt = 0; attempt < 5 && !kept; ++attempt) {
        xcb_map_window(c, dock);
        xcb_flush(c);
        kept = waitFor(reserved, 3s);
        if (!kept) {
            xcb_unmap_window(c, dock);
            xcb_flush(c);
        }
    }
    ASSERT_TRUE(kept) << "the window manager keeps the panel's strip out of the work area: "
                      << (area.size() == 4 ? std::to_string(area[2]) + "x" + std::to_string(area[3])
                                           : "none");

    Home home;
    onTheDesktop(home, desk);
    home.env["XDG_CURRENT_DESKTOP"] = "GNOME";
    // The desktop's types, icons and settings' schemas, from the data folders.
    for (const char* shared : {"mime", "icons", "glib-2.0"})
        std::filesystem::create_directory_symlink(std::filesystem::path("/usr/share") / shared,
                                                  home.dir.path() / "share" / shared);
    Program program(home, {"-TandroLaunch", "demo", "-TandroOpen", "chat"});
    const auto titled = [&](const std::string& title) -> std::optional<ShownWindow> {
        for (const ShownWindow& w : desk.windows(program.pid))
            if (!w.popup && w.title == title)
                return w;
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor([&] { return titled("Ask tandro").has_value(); }, 30s)) << "the chat opens";
    const AccessibleNode* add = nullptr;
    std::optional<AccessibleNode> tree;
    ASSERT_TRUE(waitFor(
        [&] {
            tree = desk.accessibleTree(program.pid);
            add = tree ? tree->find([](const AccessibleNode& n) {
                return n.showing && n.role == "push button" && n.name == "Add a photo or file";
            })
                       : nullptr;
            return add != nullptr;
        },
        60s))
        << "the chat offers its + menu";
    ASSERT_TRUE(waitFor([&] { return desk.focus(*titled("Ask tandro")); }, 20s))
        << "the chat has the keyboard";
    desk.click(add->x + add->width / 2, add->y + add->height / 2);
    std::optional<ShownWindow> menu;
    ASSERT_TRUE(waitFor(
        [&] {
            menu.reset();
            for (const auto& w : desk.windows(program.pid))
                if (w.popup)
                    menu = w;
            const auto picture = menu ? desk.picture(*menu) : std::nullopt;
            return picture && picture->colours() > 2;
        },
        10s))
        << "the + menu opens";
    // Its second item, "Choose a file" (the items are not on the accessibility bus).
    desk.click(menu->x + menu->width / 2, menu->y + menu->height * 3 / 4);
    std::optional<ShownWindow> chooser;
    // Titled by what it is for, the program's name after it.
    const auto chooserShown = [&] { return titled("Choose files \u2014 tandro"); };
    ASSERT_TRUE(waitFor([&] { return (chooser = chooserShown()).has_value(); }, 30s))
        << "the chooser opens, titled by what it is for";
    const auto inside = [&](const ShownWindow& w, const std::vector<std::uint32_t>& frame) {
        const int left = w.x - static_cast<int>(frame[0]), right = w.x + w.width + static_cast<int>(frame[1]);
        const int top = w.y - static_cast<int>(frame[2]),
                  bottom = w.y + w.height + static_cast<int>(frame[3]);
        return left >= static_cast<int>(area[0]) && top >= static_cast<int>(area[1]) &&
               right <= static_cast<int>(area[0] + area[2]) && bottom <= static_cast<int>(area[1] + area[3]);
    };
    std::vector<std::uint32_t> frame;
    const bool fits = waitFor(
        [&] {
            chooser = chooserShown();
            frame = chooser ? desk.frameExtents(*chooser) : std::vector<std::uint32_t>{};
            return chooser && frame.size() == 4 && inside(*chooser, frame);
        },
        20s);
    ASSERT_TRUE(chooser) << "the chooser stays open";
    EXPECT_TRUE(fits) << "the chooser at " << chooser->x << "," << chooser->y << " " << chooser->width << "x"
                      << chooser->height << " (frame " << (frame.size() == 4 ? std::to_string(frame[2]) : "?")
                      << " above, " << (frame.size() == 4 ? std::to_string(frame[3]) : "?")
                      << " below) runs out of the work area " << area[0] << "," << area[1] << " " << area[2]
                      << "x" << area[3];
    if (auto shot = desk.picture(*chooser))
        shot->savePng(std::string(TANDRO_BINARY_DIR) + "/test-artifacts/journeys/file-chooser-800x480-" +
                      tandro::test::nameOf(GetParam()) + ".png");
    desk.chord({}, XKB_KEY_Escape);
    EXPECT_TRUE(waitFor([&] { return !chooserShown(); }, 20s)) << "Escape closes the chooser";
    xcb_disconnect(c);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FileChooserJourney,
                         ::testing::Values(tandro::test::WindowManager::openbox,
                                           tandro::test::WindowManager::mutter),
                         [](const auto& info) { return std::string(tandro::test::nameOf(info.param)); });

INSTANTIATE_TEST_SUITE_P(ShortScreens, FirstRunJourney, ::testing::Values("1024x600", "800x480"),
                         [](const auto& info) { return info.param; });

const Screen screens[] = {
    {"1024x600", "1024x600"},
    {"800x480", "800x480"},
    {"1400x900_at_1_5", "1400x900", "1.5"},
    {"1400x900_at_DPI_144", "1400x900", "1", 144},
};

INSTANTIATE_TEST_SUITE_P(Screens, PlacementJourney, ::testing::ValuesIn(screens),
                         [](const auto& info) { return info.param.name; });

} // namespace
