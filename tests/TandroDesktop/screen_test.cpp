// What a person sees of the program on an X11 desktop and on a Wayland one: every window it shows reaches
// the screen. On X11 nothing is redirected by the test; each case runs with no compositing manager and under
// one (xcompmgr), and a few of them at twice and one and a half times the density (QT_SCALE_FACTOR), on a
// screen with room for their windows. The screen is read from the root window twice: as the X server holds
// it, and as a screen grab reads it (xwd, which reads each window through its own colormap). Each window of
// the program, brought forward (a menu or popover where it stands), lies whole on the screen and shows there:
// where no other window covers it, the screen is drawn (not black, not one flat colour) and equal to the
// window's own image. On Wayland (weston, at the screen's density and at twice it) a client gets no picture
// of its windows, so each window is judged on the output where the compositor put it: where no other window
// covers it, it is drawn and not the empty desktop. The Ask panel's window is clear around its rounded frame
// there.
#include "tests/TandroDesktop/desktop_fixture.hpp"
#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/program_support.hpp"
#include "tests/support/loopback_server.hpp"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace tandro::test {

void PrintTo(Compositing compositing, std::ostream* out) {
    *out << (compositing == Compositing::manager ? "under xcompmgr" : "no compositing manager");
}

} // namespace tandro::test

namespace {

using namespace std::chrono_literals;
using tandro::test::AccessibleNode;
using tandro::test::AppearancePortal;
using tandro::test::AreaSeen;
using tandro::test::Compositing;
using tandro::test::desktop;
using tandro::test::Home;
using tandro::test::LoopbackServer;
using tandro::test::PlacedWindow;
using tandro::test::Program;
using tandro::test::ScreenRect;
using tandro::test::ShownWindow;
using tandro::test::waitFor;
using tandro::test::WaylandDesktop;
using tandro::test::WindowPicture;

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

// What one reading of the screen shows of a window, where nothing covers it.
struct Seen : AreaSeen {
    std::string reader;

    [[nodiscard]] bool shows() const { return visible > 0 && black <= 0.05 && colours > 16 && equal >= 0.97; }
};

std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << s.reader << ": " << s.visible << " pixels uncovered, " << static_cast<int>(s.black * 100)
               << "% black, " << s.colours << " colours, " << static_cast<int>(s.equal * 100)
               << "% equal to its own image";
}

Seen look(std::string reader, const WindowPicture& screen, const WindowPicture& own, const ShownWindow& w,
          const std::vector<ScreenRect>& covering) {
    Seen seen;
    static_cast<AreaSeen&>(seen) = seeArea(screen, {w.x, w.y, w.width, w.height}, covering,
                                           [&](int x, int y) { return own.at(x - w.x, y - w.y); });
    seen.reader = std::move(reader);
    return seen;
}

WindowPicture crop(const WindowPicture& screen, const ScreenRect& w) {
    WindowPicture out;
    out.width = w.width;
    out.height = w.height;
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x) {
            const int sx = w.x + x, sy = w.y + y;
            const bool on = sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height;
            out.pixels.push_back(on ? screen.at(sx, sy) : 0);
        }
    return out;
}

struct ScreenTest;

// One start of the program: what it needs around it, its arguments, a text its windows show once they have
// settled, and what a person then does (waiting for what that brings up).
struct ScreenCase {
    std::string name;
    std::function<void(ScreenTest&)> prepare;
    std::vector<std::string> args;
    std::string ready;
    std::function<void(ScreenTest&)> act;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

// The windows' scale: 1 draws at the screen's density, 2 at twice it.
using Scale = double;

std::string scaleName(Scale scale) {
    return scale == 2 ? "2x" : scale == 1.5 ? "1_5x" : "1x";
}

struct ScreenTest : ::testing::TestWithParam<std::tuple<ScreenCase, Compositing, Scale>> {
    Home home;
    LoopbackServer server;
    std::unique_ptr<Program> program;
    std::string label;
    int judged = 0;

    void SetUp() override {
        const auto& [screenCase, compositing, scale] = GetParam();
        if (!desktop().missing().empty())
            GTEST_SKIP() << desktop().missing() << "; the screen tests need Xvfb and openbox";
        if (!desktop().accessibilityMissing().empty())
            GTEST_SKIP() << desktop().accessibilityMissing()
                         << "; the screen tests find what to click over AT-SPI";
        if (const std::string why = desktop().compose(compositing); !why.empty())
            GTEST_SKIP() << why;
        label = screenCase.name + (compositing == Compositing::manager ? "-composited" : "-plain") +
                (scale == 1 ? "" : "-" + scaleName(scale));
        home.env.erase("QT_SCALE_FACTOR");
        if (scale != 1)
            home.env["QT_SCALE_FACTOR"] = scale == 2 ? "2" : "1.5";
        home.env["DISPLAY"] = desktop().display();
        home.env["QT_QPA_PLATFORM"] = "xcb";
        home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
        home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    }
    void TearDown() override {
        program.reset();
        desktop().compose(Compositing::byTheTest);
    }

    std::optional<AccessibleNode> treeWith(const std::function<bool(const AccessibleNode&)>& ready,
                                           std::chrono::milliseconds limit = 30s) {
        std::optional<AccessibleNode> tree;
        waitFor(
            [&] {
                tree = desktop().accessibleTree(program->pid);
                return tree && tree->find(ready);
            },
            limit);
        return tree && tree->find(ready) ? tree : std::nullopt;
    }
    std::optional<AccessibleNode> treeWithName(const std::string& part,
                                               std::chrono::milliseconds limit = 30s) {
        return treeWith([&](const AccessibleNode& n) { return contains(n.name, part); }, limit);
    }
    std::optional<ShownWindow> window(const std::function<bool(const ShownWindow&)>& match,
                                      std::chrono::milliseconds limit = 10s) {
        std::optional<ShownWindow> found;
        waitFor(
            [&] {
                for (const auto& w : desktop().windows(program->pid))
                    if (match(w))
                        found = w;
                return found.has_value();
            },
            limit);
        return found;
    }
    std::optional<ShownWindow> titled(const std::string& part) {
        return window([&](const ShownWindow& w) { return !w.popup && contains(w.title, part); });
    }
    // The main window: titled by the section it shows ("Home — tandro"); the others have titles of their own.
    std::optional<ShownWindow> mainWindow() {
        return window([](const ShownWindow& w) { return isMainWindow(w); });
    }
    std::optional<ShownWindow> popup() {
        return window([](const ShownWindow& w) { return w.popup; });
    }
    // Clicks the middle of the first node `match` accepts; false when there is none.
    bool click(const std::function<bool(const AccessibleNode&)>& match) {
        const auto tree = treeWith([&](const AccessibleNode& n) { return n.showing && match(n); });
        const AccessibleNode* node =
            tree ? tree->find([&](const AccessibleNode& n) { return n.showing && match(n); }) : nullptr;
        if (!node)
            return false;
        desktop().click(node->x + node->width / 2, node->y + node->height / 2);
        return true;
    }
    // The main window comes forward, for the keys and clicks that follow.
    void focusMain() {
        const auto main = mainWindow();
        ASSERT_TRUE(main && desktop().focus(*main)) << "the main window takes the keyboard";
    }

    // The window lies whole on the screen and shows there, read both ways, within a few seconds.
    void expectShown(const ShownWindow& w) {
        if (const auto held = desktop().framebuffer()) {
            EXPECT_TRUE(w.x >= 0 && w.y >= 0 && w.x + w.width <= held->width &&
                        w.y + w.height <= held->height)
                << label << ": \"" << w.title << "\" (" << w.width << "x" << w.height << " at " << w.x << ", "
                << w.y << ") runs off the " << held->width << "x" << held->height << " screen";
        }
        std::vector<Seen> seen;
        std::optional<WindowPicture> grab;
        const bool shown = waitFor(
            [&] {
                seen.clear();
                const auto covering = desktop().above(w);
                const auto own = desktop().image(w);
                const auto held = desktop().framebuffer();
                grab = desktop().screenGrab();
                if (!own || !held || !grab)
                    return false;
                seen.push_back(look("the screen as the X server holds it", *held, *own, w, covering));
                seen.push_back(look("a screen grab (xwd)", *grab, *own, w, covering));
                return std::all_of(seen.begin(), seen.end(), [](const Seen& s) { return s.shows(); });
            },
            5s);
        std::ostringstream said;
        for (const auto& s : seen)
            said << "\n  " << s;
        EXPECT_TRUE(shown) << label << ": \"" << w.title << "\" (" << w.width << "x" << w.height
                           << (w.popup ? ", a menu or popover" : "") << ") does not show on the screen;"
                           << (seen.empty() ? std::string(" the screen could not be read") : said.str());
        if (grab)
            crop(*grab, {w.x, w.y, w.width, w.height})
                .savePng(std::string(TANDRO_BINARY_DIR) + "/test-artifacts/screen/" + label + "-" +
                         std::to_string(++judged) + ".png");
    }
    // Every window of the program shows: the menus and popovers where they stand (bringing a window forward
    // would close them), then each window brought forward in turn.
    void expectEveryWindowShown() {
        const auto shown = desktop().windows(program->pid);
        ASSERT_FALSE(shown.empty()) << label << ": no window shown";
        for (const auto& w : shown)
            if (w.popup)
                expectShown(w);
        for (const auto& w : shown)
            if (!w.popup) {
                desktop().focus(w);
                expectShown(w);
            }
    }
};

void openAsk(ScreenTest& t) {
    ASSERT_TRUE(t.titled("Ask tandro")) << "the Ask panel opens";
    ASSERT_TRUE(t.treeWithName("Has Priya picked up")) << "the Ask panel shows its chat";
}

// Ctrl+K opens the palette over the main window, and a query typed into it shows its answers.
void typeIntoThePalette(ScreenTest& t) {
    t.focusMain();
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_k);
    const auto palette = t.titled("Ask tandro");
    ASSERT_TRUE(palette) << "Ctrl+K opens the palette";
    // Typed once its search field is up and has the keyboard.
    ASSERT_TRUE(t.treeWith([](const AccessibleNode& n) {
        return n.role == "text" && n.showing && n.name == "Ask tandro or search";
    }));
    ASSERT_TRUE(desktop().focus(*palette));
    ASSERT_TRUE(desktop().waitFocusedField(t.program->pid, [](const AccessibleNode& n) {
        return n.name == "Ask tandro or search";
    })) << "the palette's search field has the keyboard";
    for (const char c : std::string("invoice"))
        desktop().chord({}, static_cast<std::uint32_t>(c));
    ASSERT_TRUE(t.treeWithName("\u201cinvoice\u201d")) << "the palette answers the typed query";
}

void openTheApprovals(ScreenTest& t) {
    ASSERT_TRUE(t.window([](const ShownWindow& w) { return w.transientFor != 0; }))
        << "the approvals sheet opens";
    ASSERT_TRUE(t.treeWith([](const AccessibleNode& n) { return n.role == "dialog"; }));
}

// Each menu of the menu bar, opened in turn once the first-run window has been up, shows.
void openEachMenu(ScreenTest& t) {
    t.focusMain();
    const auto tree = t.treeWith([](const AccessibleNode& n) { return n.role == "menu bar"; });
    ASSERT_TRUE(tree);
    const AccessibleNode* main = tree->find("frame", "Home");
    ASSERT_NE(main, nullptr);
    const AccessibleNode* bar = main->find([](const AccessibleNode& n) { return n.role == "menu bar"; });
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->children.size(), 4u) << "the menu bar has its menus";
    for (const auto& menu : bar->children) {
        desktop().click(menu.x + menu.width / 2, menu.y + menu.height / 2);
        const auto popup = t.popup();
        EXPECT_TRUE(popup) << "the " << menu.name << " menu opens";
        if (popup)
            t.expectShown(*popup);
        desktop().chord({}, XKB_KEY_Escape);
        EXPECT_TRUE(waitFor([&] { return !t.window([](const ShownWindow& w) { return w.popup; }, 0ms); }, 5s))
            << "Escape closes the " << menu.name << " menu";
    }
}

void openTheSwitcher(ScreenTest& t) {
    t.focusMain();
    ASSERT_TRUE(t.click([](const AccessibleNode& n) {
        return n.role == "push button" && n.name == "Harbour Bike Repair. Switch business or go to Me";
    }));
    ASSERT_TRUE(t.popup()) << "the business switcher opens its popover";
}

// Edit › Settings… opens the settings window.
void openTheSettings(ScreenTest& t) {
    t.focusMain();
    ASSERT_TRUE(t.click([](const AccessibleNode& n) { return n.role == "menu item" && n.name == "Edit"; }));
    ASSERT_TRUE(t.popup()) << "the Edit menu opens";
    desktop().chord({}, XKB_KEY_Down);
    desktop().chord({}, XKB_KEY_Return);
    ASSERT_TRUE(t.titled("Settings")) << "Settings… opens the settings window";
}

// The sign-in window signs in with the phone: the service (a loopback stand-in) gives a link, shown as a QR
// code.
void showThePhoneCode(ScreenTest& t) {
    ASSERT_TRUE(t.click([](const AccessibleNode& n) {
        return n.role == "push button" && contains(n.name, "Sign in with your phone");
    }));
    const bool shown = t.treeWithName("QR code to sign in").has_value();
    std::string asked;
    for (const auto& r : t.server.requests())
        asked += " " + r.method + " " + r.target;
    ASSERT_TRUE(shown) << "the sign-in window shows the phone's QR code; the service was asked:" << asked;
}

// The website preview shows the page (the web view has drawn it).
void loadThePreview(ScreenTest& t) {
    const auto tree = t.treeWithName("A preview of your website");
    ASSERT_TRUE(tree);
    const AccessibleNode* preview =
        tree->find([](const AccessibleNode& n) { return n.name == "A preview of your website"; });
    ASSERT_NE(preview, nullptr);
    const ScreenRect area{preview->x, preview->y, preview->width, preview->height};
    EXPECT_TRUE(waitFor(
        [&] {
            const auto held = desktop().framebuffer();
            return held && crop(*held, area).colours() > 16;
        },
        20s))
        << "the preview draws the page";
}

// The service (a loopback stand-in) answers signing in with the phone: a link to show, then waiting for the
// phone. A Secret Service with its keyring open is there, as on a desktop someone has signed in to (else the
// first secret the program reads waits for a keyring's password).
void answerThePhoneLink(ScreenTest& t) {
    if (const std::string why = desktop().unlockKeyring(); !why.empty())
        GTEST_SKIP() << why;
    t.server.setHandler([](const tandro::test::RecordedRequest& r) {
        if (r.method == "POST" && contains(r.target, "auth/device-link/poll"))
            return tandro::test::Reply::json(200, R"({"status":"waiting"})");
        if (r.method == "POST" && contains(r.target, "auth/device-link"))
            return tandro::test::Reply::json(
                201,
                R"({"code":"ABCD-1234","url":"https://tandro.example/link/ABCD-1234","pollToken":"poll",)"
                R"("expiresAt":"2099-01-01T00:00:00Z","pollSeconds":5})");
        return tandro::test::Reply::json(404, "{}");
    });
    const std::filesystem::path folder = t.home.dir.path() / "config" / "tandro";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "tandro.json")
        << R"({"TandroServer":"http://localhost:)" << t.server.port() << R"("})";
}

const std::vector<std::string> demo{"-TandroLaunch", "demo"};

std::vector<std::string> demoWith(std::vector<std::string> more) {
    more.insert(more.begin(), demo.begin(), demo.end());
    return more;
}

// The demo opens the first-run window over the main window at every start.
const std::string firstRun = "Let tandro work on this computer";

const ScreenCase cases[] = {
    {"demo", {}, demo, firstRun, {}},
    {"palette", {}, demo, firstRun, typeIntoThePalette},
    {"ask", {}, demoWith({"-TandroOpen", "chat"}), firstRun, openAsk},
    {"approvals", {}, demoWith({"-TandroOpen", "approvals"}), firstRun, openTheApprovals},
    {"menus", {}, demo, firstRun, openEachMenu},
    {"switcher", {}, demo, firstRun, openTheSwitcher},
    {"settings", {}, demo, firstRun, openTheSettings},
    {"phone", answerThePhoneLink, {}, "Sign in to tandro", showThePhoneCode},
    {"website", {}, demoWith({"-TandroOpen", "website"}), "Review and approve", loadThePreview},
    {"dark", {}, demoWith({"-TandroAppearance", "dark"}), firstRun, {}},
};

TEST_P(ScreenTest, EveryWindowReachesTheScreen) {
    const auto& screenCase = std::get<0>(GetParam());
    if (screenCase.prepare) {
        screenCase.prepare(*this);
        if (IsSkipped() || HasFatalFailure())
            return;
    }
    program = std::make_unique<Program>(home, screenCase.args);
    ASSERT_EQ(desktop().waitUp(program->pid), "") << label;
    ASSERT_TRUE(treeWithName(screenCase.ready))
        << label << ": the program shows \"" << screenCase.ready << "\"";
    if (screenCase.act) {
        screenCase.act(*this);
        if (HasFatalFailure())
            return;
    }
    expectEveryWindowShown();
}

std::string runName(const ::testing::TestParamInfo<ScreenTest::ParamType>& info) {
    const auto& [screenCase, compositing, scale] = info.param;
    return screenCase.name + (compositing == Compositing::manager ? "_composited" : "_plain") +
           (scale == 1 ? "" : "_" + scaleName(scale));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenTest,
                         ::testing::Combine(::testing::ValuesIn(cases),
                                            ::testing::Values(Compositing::none, Compositing::manager),
                                            ::testing::Values(Scale{1})),
                         runName);

// The main window, the palette and the Ask panel at twice the density; the main window and the palette at
// one and a half times it, where sizes fall between pixels.
INSTANTIATE_TEST_SUITE_P(Scaled, ScreenTest,
                         ::testing::Values(std::tuple{cases[0], Compositing::none, Scale{2}},
                                           std::tuple{cases[0], Compositing::manager, Scale{2}},
                                           std::tuple{cases[1], Compositing::none, Scale{2}},
                                           std::tuple{cases[1], Compositing::manager, Scale{2}},
                                           std::tuple{cases[2], Compositing::none, Scale{2}},
                                           std::tuple{cases[2], Compositing::manager, Scale{2}},
                                           std::tuple{cases[0], Compositing::none, Scale{1.5}},
                                           std::tuple{cases[1], Compositing::manager, Scale{1.5}}),
                         runName);

// One start of the program: its arguments, and a text its windows show once they have settled.
struct WaylandCase {
    std::string name;
    std::vector<std::string> args;
    std::string ready;
    // The output's size.
    int width = 1400, height = 900;
};

void PrintTo(const WaylandCase& c, std::ostream* out) {
    *out << c.name;
}

// What the output shows of a window, where nothing covers it, beside the empty desktop.
struct OnTheOutput : AreaSeen {
    [[nodiscard]] bool shows() const { return black <= 0.05 && colours > 16 && equal <= 0.1; }
};

OnTheOutput lookOnTheOutput(const WindowPicture& now, const WindowPicture& empty, const ScreenRect& w,
                            const std::vector<ScreenRect>& covering) {
    OnTheOutput seen;
    static_cast<AreaSeen&>(seen) = seeArea(now, w, covering, [&](int x, int y) { return empty.at(x, y); });
    return seen;
}

struct WaylandScreenTest : ::testing::TestWithParam<std::tuple<WaylandCase, int>> {
    Home home;
    std::unique_ptr<WaylandDesktop> wayland;
    std::unique_ptr<Program> program;
    std::optional<WindowPicture> empty;
    std::string label;

    void SetUp() override {
        const auto& [screenCase, scale] = GetParam();
        if (!desktop().accessibilityMissing().empty())
            GTEST_SKIP() << desktop().accessibilityMissing()
                         << "; the screen tests see the program settle over AT-SPI";
        wayland = std::make_unique<WaylandDesktop>(scale, screenCase.width, screenCase.height);
        if (!wayland->missing().empty())
            GTEST_SKIP() << wayland->missing() << "; the Wayland screen tests need weston and qt6-wayland";
        empty = wayland->output();
        ASSERT_TRUE(empty) << "the empty desktop's output can be read";
        label = "wayland-" + screenCase.name + "-" + std::to_string(scale) + "x";
        home.env.erase("DISPLAY");
        home.env["WAYLAND_DISPLAY"] = wayland->display();
        home.env["QT_QPA_PLATFORM"] = "wayland";
        home.env["DBUS_SESSION_BUS_ADDRESS"] = desktop().busAddress();
        home.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
    }
    void TearDown() override {
        program.reset();
        wayland.reset();
    }

    // The program's windows, the one in front first, once `titles` are all among them.
    std::vector<PlacedWindow> windowsWith(const std::vector<std::string>& titles) {
        std::vector<PlacedWindow> mine;
        waitFor(
            [&] {
                mine.clear();
                for (const auto& w : wayland->windows())
                    if (w.pid == program->pid)
                        mine.push_back(w);
                return std::all_of(titles.begin(), titles.end(), [&](const std::string& t) {
                    return std::any_of(mine.begin(), mine.end(),
                                       [&](const PlacedWindow& w) { return contains(w.title, t); });
                });
            },
            10s);
        return mine;
    }

    // Every window of the program shows where nothing covers it, within a few seconds.
    void expectEveryWindowShown(const std::vector<PlacedWindow>& mine) {
        ASSERT_FALSE(mine.empty()) << label << ": no window shown";
        std::optional<WindowPicture> now;
        std::vector<std::pair<const PlacedWindow*, OnTheOutput>> seen;
        const bool shown = waitFor(
            [&] {
                now = wayland->output();
                if (!now)
                    return false;
                seen.clear();
                const auto all = wayland->windows();
                for (const auto& w : mine) {
                    std::vector<ScreenRect> covering;
                    for (const auto& other : all) {
                        if (other.pid == w.pid && other.title == w.title && other.role == w.role)
                            break;
                        covering.push_back(other.place);
                    }
                    seen.emplace_back(&w, lookOnTheOutput(*now, *empty, w.place, covering));
                }
                // A window covered almost whole is judged by the one over it.
                return std::all_of(seen.begin(), seen.end(), [](const auto& s) {
                    const auto area = static_cast<double>(s.first->place.width * s.first->place.height);
                    return s.second.visible < area * 0.05 || s.second.shows();
                });
            },
            10s);
        std::ostringstream said;
        for (const auto& [w, s] : seen)
            said << "\n  \"" << w->title << "\" " << w->place.width << "x" << w->place.height << ": "
                 << s.visible << " pixels uncovered, " << static_cast<int>(s.black * 100) << "% black, "
                 << s.colours << " colours, " << static_cast<int>(s.equal * 100) << "% the empty desktop";
        EXPECT_TRUE(shown) << label << ": not every window shows on the output;" << said.str();
        if (now)
            now->savePng(std::string(TANDRO_BINARY_DIR) + "/test-artifacts/screen/" + label + ".png");
    }
};

const WaylandCase waylandCases[] = {
    {"demo", demo, firstRun},
    {"palette", demoWith({"-TandroOpen", "palette"}), "Ask tandro or search"},
    {"ask", demoWith({"-TandroOpen", "chat"}), "Has Priya picked up"},
    {"dark", demoWith({"-TandroOpen", "palette", "-TandroAppearance", "dark"}), "Ask tandro or search"},
    {"short", demo, firstRun, 1024, 600},
};

// Each case at the screen's own density; the first window and the palette at twice it as well; the first
// window on a short screen.
const std::tuple<WaylandCase, int> waylandRuns[] = {
    {waylandCases[0], 1}, {waylandCases[1], 1}, {waylandCases[2], 1}, {waylandCases[3], 1},
    {waylandCases[0], 2}, {waylandCases[1], 2}, {waylandCases[4], 1},
};

TEST_P(WaylandScreenTest, EveryWindowReachesTheOutput) {
    // Named, not bound: the lambdas below capture it.
    const auto& screenCase = std::get<0>(GetParam());
    program = std::make_unique<Program>(home, screenCase.args);
    const bool ready = waitFor(
        [&] {
            const auto tree = desktop().accessibleTree(program->pid);
            return tree &&
                   tree->find([&](const AccessibleNode& n) { return contains(n.name, screenCase.ready); });
        },
        30s);
    ASSERT_TRUE(ready) << label << ": the program shows \"" << screenCase.ready << "\"";
    std::vector<std::string> titles{"Home", firstRun};
    if (screenCase.ready != firstRun)
        titles.emplace_back("Ask tandro");
    const auto mine = windowsWith(titles);
    expectEveryWindowShown(mine);
    // The compositor says nothing of its panels to a client, and places a window below its top bar: each
    // window still lies whole on the output, its title bar and its last row (the first-run window's Done).
    const ScreenRect output = wayland->bounds();
    for (const auto& w : mine) {
        if (w.role != "xdg_toplevel")
            continue;
        EXPECT_TRUE(output.holds(w.place))
            << label << ": \"" << w.title << "\" at " << w.place.x << "," << w.place.y << " " << w.place.width
            << "x" << w.place.height << " on an output of " << output.width << "x" << output.height;
    }
    // The palette and the chat draw on a clear window: the compositor blends it with what lies beneath.
    const auto panel =
        std::find_if(mine.begin(), mine.end(), [](const PlacedWindow& w) { return w.title == "Ask tandro"; });
    EXPECT_TRUE(panel == mine.end() || !panel->opaque) << label << ": the Ask panel's window is opaque";
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandScreenTest, ::testing::ValuesIn(waylandRuns), [](const auto& info) {
    return std::get<0>(info.param).name + "_" + std::to_string(std::get<1>(info.param)) + "x";
});

// Where a program's Ask panel shows on a Wayland output, in its pixels.
std::optional<ScreenRect> askPanelOn(const WaylandDesktop& wayland, pid_t pid) {
    for (const auto& w : wayland.windows())
        if (w.pid == pid && w.role == "xdg_toplevel" && w.title == "Ask tandro")
            return w.place;
    return std::nullopt;
}

// On Wayland the Ask panel grows where the compositor has it: a question asked in the palette (typed, then
// Ctrl+Return) turns it to the chat, taller, its top-left corner where it was. The output is a window of the
// test's X desktop, so that the keys reach the panel.
TEST(WaylandAskPanel, GrowsWhereTheCompositorHasIt) {
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing()
                     << "; the test waits for the palette's field over AT-SPI";
    WaylandDesktop wayland(1, 1400, 900, WaylandDesktop::Output::onTheTestDesktop);
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland screen tests need weston and qt6-wayland";
    Home home;
    useTheWaylandDesktop(home, wayland);
    Program program(home, demoWith({"-TandroOpen", "palette"}));
    const auto panel = [&] { return askPanelOn(wayland, program.pid); };
    std::optional<ScreenRect> before;
    ASSERT_TRUE(waitFor([&] { return (before = panel()) && before->height > 0; }, 30s))
        << "the palette opens";
    ASSERT_TRUE(wayland.takeKeyboard()) << "the output's window has the keyboard";
    ASSERT_TRUE(desktop().waitFocusedField(program.pid)) << "the palette's field has the keyboard";
    desktop().type("What is due this week");
    desktop().chord({XKB_KEY_Control_L}, XKB_KEY_Return);
    std::optional<ScreenRect> after;
    ASSERT_TRUE(waitFor([&] { return (after = panel()) && after->height > before->height; }, 20s))
        << "the question turns the panel to the chat, taller: " << before->width << "x" << before->height;
    // Settled: the same place on two readings.
    waitFor([&] {
        const auto again = panel();
        const bool same = again && again->x == after->x && again->y == after->y &&
                          again->width == after->width && again->height == after->height;
        after = again;
        return same;
    });
    ASSERT_TRUE(after);
    EXPECT_EQ(after->x, before->x) << "it keeps its left edge";
    EXPECT_EQ(after->y, before->y) << "it keeps its top edge";
    EXPECT_GE(after->width, before->width);
}

// On Wayland the palette's window is clear around its rounded body. While a person types, its orb breathes,
// its glow reaching that clear corner, and the frames drawn in place leave the corner as the desktop beneath
// shows it: no pixel there is much darker than at rest (a frame rendered on black would lay a dark band), at
// the screen's density and at twice it.
struct WaylandPaletteTyping : ::testing::TestWithParam<int> {};

TEST_P(WaylandPaletteTyping, LeavesTheClearCornerAsTheDesktopShowsIt) {
    if (!desktop().accessibilityMissing().empty())
        GTEST_SKIP() << desktop().accessibilityMissing()
                     << "; the test waits for the palette's field over AT-SPI";
    const int scale = GetParam();
    WaylandDesktop wayland(scale, 1000, 700, WaylandDesktop::Output::onTheTestDesktop);
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland screen tests need weston and qt6-wayland";
    Home home;
    useTheWaylandDesktop(home, wayland);
    Program program(home, demoWith({"-TandroOpen", "palette"}));
    const auto panel = [&] { return askPanelOn(wayland, program.pid); };
    std::optional<ScreenRect> place;
    ASSERT_TRUE(waitFor([&] { return (place = panel()) && place->height > 0; }, 30s)) << "the palette opens";
    ASSERT_TRUE(wayland.takeKeyboard()) << "the output's window has the keyboard";
    ASSERT_TRUE(desktop().waitFocusedField(program.pid)) << "the palette's field has the keyboard";
    // The clear corner: the window's top-left square as far as the orb's glow reaches, less its rounded body
    // (the body's corner is rounded by 26 points inside a margin of 6).
    const int reach = 64 * scale;
    const auto corner = [&](int x, int y) {
        const double r = 26.0 * scale, m = 6.0 * scale;
        if (x < m || y < m)
            return true;
        const double dx = std::max(0.0, m + r - x), dy = std::max(0.0, m + r - y);
        return dx * dx + dy * dy > (r + 1) * (r + 1);
    };
    // At rest, twice alike: what the desktop shows there.
    std::optional<WindowPicture> rest;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto now = wayland.output();
            const bool same = now && rest && now->pixels == rest->pixels;
            rest = now;
            return same;
        },
        20s))
        << "the palette settles";
    place = panel();
    ASSERT_TRUE(place);
    const auto sum = [](std::uint32_t p) { return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff); };
    // Pixels of the corner much darker than at rest, on one reading of the output.
    const auto darker = [&](const WindowPicture& now) {
        int n = 0;
        for (int y = std::max(0, place->y); y < std::min(now.height, place->y + reach); ++y)
            for (int x = std::max(0, place->x); x < std::min(now.width, place->x + reach); ++x)
                if (corner(x - place->x, y - place->y) && sum(now.at(x, y)) + 60 < sum(rest->at(x, y)))
                    ++n;
        return n;
    };
    ASSERT_EQ(darker(*rest), 0);
    int readings = 0, worst = 0;
    for (const char c : std::string("oil change")) {
        desktop().type(std::string(1, c));
        // Read while the search runs and the orb breathes.
        for (int i = 0; i < 8; ++i)
            if (const auto now = wayland.output(); now && now->width == rest->width) {
                ++readings;
                const int dark = darker(*now);
                if (dark > worst) {
                    worst = dark;
                    now->savePng(::testing::TempDir() + "palette-typing-" + std::to_string(scale) + "x.png");
                }
            }
    }
    EXPECT_GT(readings, 10);
    EXPECT_EQ(worst, 0) << "pixels of the clear corner turned dark while typing (the worst reading: "
                        << ::testing::TempDir() << "palette-typing-" << scale << "x.png)";
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandPaletteTyping, ::testing::Values(1, 2),
                         [](const auto& info) { return std::to_string(info.param) + "x"; });

// Qt draws the title bars on Wayland: when the desktop turns dark while the program runs, the title bar of
// the open main window turns dark with its contents.
TEST(WaylandTitleBars, FollowTheDesktopTurningDark) {
    WaylandDesktop wayland;
    if (!wayland.missing().empty())
        GTEST_SKIP() << wayland.missing() << "; the Wayland screen tests need weston and qt6-wayland";
    AppearancePortal portal;
    if (!portal.missing().empty())
        GTEST_SKIP() << portal.missing();
    Home home;
    home.env.erase("DISPLAY");
    home.env["WAYLAND_DISPLAY"] = wayland.display();
    home.env["QT_QPA_PLATFORM"] = "wayland";
    home.env["DBUS_SESSION_BUS_ADDRESS"] = portal.address();
    Program program(home, {"-TandroLaunch", "demo"});
    // The mean lightness (0 to 1) of the left of the main window's title bar, which no other window covers.
    const auto titleBar = [&]() -> std::optional<double> {
        for (const auto& w : wayland.windows()) {
            if (w.pid != program.pid || !contains(w.title, "Home"))
                continue;
            const auto out = wayland.output();
            if (!out || w.place.width < 320 || w.place.y + 20 > out->height)
                return std::nullopt;
            double sum = 0;
            int n = 0;
            for (int y = w.place.y + 4; y < w.place.y + 20; ++y)
                for (int x = std::max(0, w.place.x + 10); x < std::min(out->width, w.place.x + 300);
                     ++x, ++n) {
                    const std::uint32_t p = out->at(x, y);
                    sum += (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / (3.0 * 255);
                }
            return n ? std::optional(sum / n) : std::nullopt;
        }
        return std::nullopt;
    };
    std::optional<double> light;
    ASSERT_TRUE(waitFor([&] { return (light = titleBar()) && *light > 0.7; }, 30s))
        << "the main window shows with a light title bar: " << light.value_or(-1);
    portal.turnDark();
    std::optional<double> dark;
    EXPECT_TRUE(waitFor([&] { return (dark = titleBar()) && *dark < 0.3; }, 10s))
        << "its title bar turns dark: " << dark.value_or(-1);
}

} // namespace
