#pragma once
// A desktop for the program tests: a private X server (one 2560 x 1600 screen) with the openbox window
// manager, a private session bus with the accessibility bus, the program's windows as the X server holds
// them, the screen as a person sees it, and the program's tree as a screen reader reads it over AT-SPI.
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/TandroDesktop/accessible_reader.hpp"
#include "tests/base/temp_dir.hpp"
#include "tests/support/session_bus.hpp"
#include "tests/support/x_server.hpp"

namespace tandro::test {

/// Asks the window manager about `window` by a client message to the root window, as a pager does.
void askWindowManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                      std::array<std::uint32_t, 5> data);

// A process the desktop started, ended with it.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();
    // Starts `args` in a process group of its own; `out` (if not -1) becomes its standard output.
    bool start(const std::vector<std::string>& args, const std::vector<std::string>& env, int out = -1);
    [[nodiscard]] pid_t pid() const { return pid_; }

private:
    pid_t pid_ = 0;
};

// The picture of a window's contents, from the X server.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB
    [[nodiscard]] std::size_t colours() const;
    [[nodiscard]] std::uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool savePng(const std::string& path) const;
};

// A rectangle of the screen.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] bool contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    // Whether `r` lies whole inside this rectangle.
    [[nodiscard]] bool holds(const ScreenRect& r) const {
        return r.x >= x && r.y >= y && r.x + r.width <= x + width && r.y + r.height <= y + height;
    }
};

// What a picture of the screen shows of an area, where nothing in `covering` lies over it, pixel by pixel
// beside another picture of the same place (`beside` gives its pixel at a point of the screen); only the
// points `counts` takes, where it is given.
struct AreaSeen {
    std::size_t visible = 0; // pixels on the screen and uncovered
    double black = 0;        // the share of those that is pure black
    double equal = 0;        // the share equal to the other picture
    std::size_t colours = 0;
};
[[nodiscard]] AreaSeen seeArea(const WindowPicture& screen, const ScreenRect& area,
                               const std::vector<ScreenRect>& covering,
                               const std::function<std::uint32_t(int x, int y)>& beside,
                               const std::function<bool(int x, int y)>& counts = {});

// A shown top-level window of a program.
struct ShownWindow {
    xcb_window_t id = 0;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0; // on the screen
    xcb_window_t transientFor = 0;           // the window it belongs to (WM_TRANSIENT_FOR), if any
    bool popup = false;                      // a menu or popover: not managed by the window manager
};

// Whether a window is the signed-in program's main window: it is titled by the section it shows ("Home —
// tandro" on X), where the program's other windows have titles of their own ("Let tandro work on this
// computer", "Settings").
[[nodiscard]] bool isMainWindow(const ShownWindow& window);

// One node of a program's accessible tree, as read once.
struct AccessibleNode {
    std::string role;
    std::string name;
    std::string text; // what a field holds
    bool checked = false;
    bool selected = false;
    bool showing = false;
    bool focused = false;                    // it has the keyboard
    int x = 0, y = 0, width = 0, height = 0; // on the screen
    // Read only by a full read: in its window's coordinates (`placed` once the element told them; an
    // element that is no component has none), and the names of its actions.
    bool placed = false;
    int windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0;
    std::vector<std::string> actions;
    std::vector<AccessibleNode> children;

    // The first node (this one included) that `match` accepts, depth first.
    [[nodiscard]] const AccessibleNode* find(const std::function<bool(const AccessibleNode&)>& match) const;
    [[nodiscard]] const AccessibleNode* find(const std::string& role, const std::string& name) const;
    void collect(const std::function<bool(const AccessibleNode&)>& match,
                 std::vector<const AccessibleNode*>& out) const;
    // The signed-in main window's frame: the one holding the sections' list, named by the section shown.
    [[nodiscard]] const AccessibleNode* mainFrame() const;
};

// How the desktop puts the windows together. Only the program tests of the screen take another than the
// first.
enum class Compositing {
    // The test keeps every top level off screen (Composite), so that a window's picture is its own,
    // whatever covers it.
    byTheTest,
    // Nothing is redirected: the windows draw on the screen.
    none,
    // A compositing manager (xcompmgr) puts the screen together.
    manager,
};

// The window manager a desktop runs: openbox, or GNOME's own (mutter) as a plain X11 window manager, which
// keeps GNOME's conventions (focus stealing prevention, a window activated on another workspace shown there).
enum class WindowManager { openbox, mutter };
[[nodiscard]] const char* nameOf(WindowManager manager);

class Desktop {
public:
    // A screen of that size ("800x480"); the shared desktop's is large.
    explicit Desktop(const std::string& screen = "2560x1600", WindowManager manager = WindowManager::openbox);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Why the desktop cannot run (empty when it runs), and why its accessibility bus cannot.
    [[nodiscard]] const std::string& missing() const { return missing_; }
    [[nodiscard]] const std::string& accessibilityMissing() const { return a11yMissing_; }
    [[nodiscard]] const std::string& display() const { return server_.display(); }
    [[nodiscard]] const std::string& busAddress() const { return bus_; }
    // Puts a Secret Service with its keyring unlocked on the session bus, as a desktop one is signed in to
    // has (else the first secret the program reads asks for a keyring's password); why it cannot.
    std::string unlockKeyring();
    // Puts a tray on the session bus, as a desktop with a panel has (a StatusNotifierWatcher with its host
    // registered), before the program starts; why it cannot.
    std::string showTray();
    // The name of the tray item the program registered, once it has (empty when none came within 20 s).
    [[nodiscard]] std::string trayItem() const;
    // Activates the tray icon the program registered as a click on it does (the tray calls the item's
    // Activate); true once an item was there to take it.
    bool clickTrayIcon() const;
    // Chooses the item of that label in the tray icon's menu, as a click on it in the tray's menu does (the
    // tray sends the menu's "clicked" event); true once the menu had such an item.
    bool chooseTrayItem(const std::string& label) const;
    // Puts the desktop's file chooser portal on the session bus, as a GNOME session has it:
    // xdg-desktop-portal with its GTK back end, which draws the chooser on this X server; why it cannot. It
    // stays until `stopFileChooserPortal` or the desktop's end.
    std::string startFileChooserPortal();
    // Ends the portal: the bus answers for none again.
    void stopFileChooserPortal();
    // The process of the portal's back end, whose windows are its choosers (0 while none runs).
    [[nodiscard]] pid_t fileChooserPortal() const { return portalBackEnd_ ? portalBackEnd_->pid() : 0; }
    // Starts another xdg-desktop-portal with --replace on the desktop's bus, as a person restarting the
    // portal does: the name changes hands, the back end staying; true once it has.
    bool replaceFileChooserPortal();
    // Puts a stand-in of the file chooser portal on the session bus instead (the tests' probe): its chooser
    // maps over the window it is asked for once `showChooser` is called (at once where `mapAtOnce`), and
    // answers nothing chosen `answerAfter` after Escape hid it, as a busy portal does. What it did goes to
    // `log`, a line each (see the probe). Why it cannot (empty once it owns the portal's name). Its process
    // is `fileChooserPortal()`; it goes with `stopFileChooserPortal`.
    std::string startChooserProbe(std::chrono::milliseconds answerAfter, const std::string& log,
                                  bool mapAtOnce = true);
    // The probe's chooser, held back until now, maps.
    void showChooser() const;
    // Does `end` (a key that closes `w`, a window of another program), then types `text` (lower-case letters
    // and Tab, "\t") the moment the X
    // server says the window went (unmapped or destroyed), before the window manager has done anything about
    // it: the keys of a person typing on as the window goes (after `asItGoes`, where given). True once it
    // went within `limit` and the keys were sent.
    bool typeAsItGoes(const ShownWindow& w, const std::function<void()>& end, const std::string& text,
                      std::chrono::milliseconds limit = std::chrono::seconds(20),
                      const std::function<void()>& asItGoes = {}) const;
    // Closes a window as its title bar's close button does (_NET_CLOSE_WINDOW to the window manager).
    void closeWindow(const ShownWindow& w) const;

    // Puts the windows together as `compositing` says from now on; why it cannot (empty when it can). Other
    // than by the test, it needs xwd, and a compositing manager xcompmgr.
    std::string compose(Compositing compositing);

    // The program's shown top-level windows (the clients the window manager framed, and its menus and
    // popovers), by process id.
    [[nodiscard]] std::vector<ShownWindow> windows(pid_t pid) const;
    // The first window the window manager manages whose title starts so, whoever made it.
    [[nodiscard]] std::optional<ShownWindow> managedTitled(const std::string& start) const;
    // The windows the window manager manages, bottom first (_NET_CLIENT_LIST_STACKING).
    [[nodiscard]] std::vector<xcb_window_t> stacking() const;
    // The window's own contents, whatever covers it (the X server keeps each top level off screen).
    [[nodiscard]] std::optional<WindowPicture> picture(const ShownWindow& w) const;
    // The window's image as the X server gives it (GetImage on the window itself).
    [[nodiscard]] std::optional<WindowPicture> image(const ShownWindow& w) const;
    // The whole screen as the X server holds it (GetImage on the root window).
    [[nodiscard]] std::optional<WindowPicture> framebuffer() const;
    // The whole screen as a screen grab reads it: xwd, which reads each window through its own colormap.
    [[nodiscard]] std::optional<WindowPicture> screenGrab() const;
    // The windows stacked above the window's top level, as rectangles of the screen.
    [[nodiscard]] std::vector<ScreenRect> above(const ShownWindow& w) const;
    // Whether keys sent now reach the window: it is mapped, framed by the window manager, and active, the
    // window manager's _NET_ACTIVE_WINDOW and the X server's input focus agreeing on it.
    [[nodiscard]] bool ready(const ShownWindow& w) const;
    // Waits until the window is ready (`ready`), as one just opened is once the window manager has mapped,
    // framed and activated it; true once it is.
    bool waitReady(const ShownWindow& w, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // Asks the window manager to bring a window to the front and give it the keyboard; true once it is the
    // front one and ready.
    bool activate(const ShownWindow& w) const;
    // Asks the window manager to bring a window forward and give it the keyboard; true once it is ready (a
    // window kept above all others may still cover it).
    bool focus(const ShownWindow& w) const;
    // Whether the window (its frame, or a window in it) has the X server's input focus now.
    [[nodiscard]] bool hasKeyboard(const ShownWindow& w) const;
    // The window the window manager names as active (_NET_ACTIVE_WINDOW), none when it names none.
    [[nodiscard]] xcb_window_t activeWindow() const;
    // Asks the window manager to give a window this size, as a person dragging its edge does.
    void resize(const ShownWindow& w, int width, int height) const;
    // A click of the first button at a point of the screen, through XTEST.
    void click(int x, int y) const;
    // The pointer moved to a point of the screen, and the first button pressed or released there, through
    // XTEST.
    void pointTo(int x, int y) const;
    void button(bool down) const;
    // Whether another client (the window manager moving a window) holds the pointer grabbed now.
    [[nodiscard]] bool pointerHeld() const;
    // The pointer moved to a point of the screen, through XTEST; true when no window lies under it there
    // (the root window's own background).
    bool hover(int x, int y) const;
    // The wheel turned down (`clicks` > 0) or up at a point of the screen, through XTEST.
    void wheel(int x, int y, int clicks) const;
    // Asks the window manager to move a window's top-left corner there with its own gravity, as a pager or
    // `wmctrl -e 0,x,y,-1,-1` does (_NET_MOVERESIZE_WINDOW).
    void moveByWindowManager(const ShownWindow& w, int x, int y) const;
    // The window's frame as the window manager says it takes (_NET_FRAME_EXTENTS: left, right, top, bottom).
    [[nodiscard]] std::vector<std::uint32_t> frameExtents(const ShownWindow& w) const;
    // A chord through XTEST: the modifiers held, the key typed.
    void chord(const std::vector<std::uint32_t>& modifiers, std::uint32_t key) const;
    // Plain text (letters, digits and spaces) typed key by key with nothing in between.
    void type(const std::string& text) const;
    // Waits until a showing field of the program (a text node, as a screen reader reads it, that `match`
    // takes) has the keyboard, before typing into it; true once one has.
    bool waitFocusedField(pid_t pid, const std::function<bool(const AccessibleNode&)>& match = {},
                          std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

    // Waits while the program with this process id lives until it is up: a window of its mapped and its
    // tree joined to the accessibility bus. Why it is not (empty once it is). A journey's first look counts
    // its own wait from here, not from the start, which a loaded machine makes long.
    [[nodiscard]] std::string waitUp(pid_t pid,
                                     std::chrono::milliseconds limit = std::chrono::seconds(180)) const;
    // The accessible tree of the program with this process id, when it has joined the accessibility bus.
    [[nodiscard]] std::optional<AccessibleNode> accessibleTree(pid_t pid) const;
    // The tree of the program's first window whose name starts with `name`, read alone.
    [[nodiscard]] std::optional<AccessibleNode> accessibleWindow(pid_t pid, const std::string& name) const;
    // The tree with each element's actions and its extents in window coordinates too (a slower read).
    [[nodiscard]] std::optional<AccessibleNode> fullAccessibleTree(pid_t pid) const;
    // Presses the program's first showing control of this role and name as a screen reader does (its first
    // action), where no pointer can reach it (a Wayland desktop); true once one took it.
    bool press(pid_t pid, const std::string& role, const std::string& name) const;
    // Does `what` with the program's first showing control of this role and name, as a screen reader does
    // (an action by its name, a number set); true once it took it.
    bool act(pid_t pid, const std::string& role, const std::string& name,
             const std::function<bool(AccessibleReader&, const AccessibleReader::Element&)>& what) const;

    // Asks the window manager to minimize a window, as its title bar's button does (WM_CHANGE_STATE).
    void minimize(const ShownWindow& w) const;
    // Whether the window is minimized now (its WM_STATE says iconic).
    [[nodiscard]] bool minimized(const ShownWindow& w) const;
    // Asks the window manager for `count` workspaces and to show the one at `index` (0 the first), as a
    // pager does; true once it shows it (_NET_CURRENT_DESKTOP).
    bool showWorkspace(int index, int count = 2) const;
    // The X server's screen saver comes on, or goes off as at a key (ForceScreenSaver).
    void screenSaver(bool on) const;
    // A window over the whole screen and every other window, as a lock screen's, until it is taken away;
    // its id.
    [[nodiscard]] std::uint32_t coverScreen() const;
    void uncover(std::uint32_t cover) const;
    // The program's main window, once it shows there (within a minute).
    [[nodiscard]] std::optional<ShownWindow> mainWindow(pid_t pid) const;
    // One key pressed (`down`) or released through XTEST, as a person's finger on it.
    void key(std::uint32_t keysym, bool down) const;
    // A key tapped through XTEST: down, and up `held` later as the X server counts it (a test slow to run
    // makes it no longer).
    void tap(std::uint32_t keysym, std::chrono::milliseconds held) const;

private:
    [[nodiscard]] xcb_atom_t atom(const char* name) const;
    [[nodiscard]] xcb_window_t topLevelOf(xcb_window_t w) const;
    [[nodiscard]] std::optional<WindowPicture> imageOf(xcb_drawable_t d, int x, int y, int width,
                                                       int height) const;
    void sendActivation(const ShownWindow& w) const;
    // Where the desktop's portal runs (its own home made first).
    [[nodiscard]] std::vector<std::string> portalEnvironment() const;
    [[nodiscard]] AccessibleReader& reader() const;
    [[nodiscard]] std::optional<AccessibleNode> readTree(pid_t pid, bool full) const;

    XServer server_;
    Child windowManager_;
    std::unique_ptr<Child> compositor_;
    Compositing compositing_ = Compositing::byTheTest;
    Child busDaemon_;
    std::string bus_;
    // The runtime folder of the bus and of the services on it (the accessibility bus, the keyring).
    std::string busRuntime_ = busRuntimeFolder();
    std::unique_ptr<TempDir> keyringHome_;
    std::unique_ptr<TempDir> trayHome_;
    Child tray_;
    std::unique_ptr<TempDir> portalHome_;
    std::unique_ptr<Child> portalBackEnd_;
    std::unique_ptr<Child> portal_;
    std::unique_ptr<Child> portalAgain_; // the one that replaced it
    std::string missing_;
    std::string a11yMissing_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    mutable std::unique_ptr<AccessibleReader> reader_;
};

// The one desktop of the test program.
Desktop& desktop();
// The window manager the one desktop runs, chosen before it is first made (a test run alone, as ctest runs
// each, may choose another than openbox); false when it was made with another.
bool chooseWindowManager(WindowManager manager);

// Another program on the desktop: a client of the test's own, on a connection of its own, with one plain
// window that takes the keyboard as the window manager gives it. Its window goes with it.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& title);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Its window, once the window manager has framed it (none when it could not be made in 10 s).
    [[nodiscard]] const std::optional<ShownWindow>& window() const { return window_; }
    // Holds a chord over every window from now on (a passive grab on the root window, as a desktop's own
    // shortcuts): the key typed with it, and what is typed until that key is up, come here. `modifiers` is
    // the X modifier mask (XCB_MOD_MASK_CONTROL, ...). True once it holds it.
    bool holdChord(std::uint16_t modifiers, std::uint32_t keysym);

private:
    xcb_connection_t* c_ = nullptr;
    std::optional<ShownWindow> window_;
};

// A launcher of another program (as dmenu or rofi are): an override-redirect window at the top of the screen
// that takes the keyboard by grabbing it, which leaves the X focus where it was. On a connection of its own.
class GrabbingLauncher {
public:
    GrabbingLauncher();
    ~GrabbingLauncher();
    GrabbingLauncher(const GrabbingLauncher&) = delete;
    GrabbingLauncher& operator=(const GrabbingLauncher&) = delete;

    // Shows its window and grabs the keyboard, trying again for a second while another holds it, as dmenu
    // does; true once it holds it.
    bool open();
    // Lets the keyboard go and hides, as it does once the person has chosen.
    void close();
    // The letters it was given since it opened (their presses, as typed with no modifier).
    [[nodiscard]] std::string typed();

private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    std::string typed_;
};

// A window as a Wayland compositor placed it.
struct PlacedWindow {
    std::string
        role; // "xdg_toplevel" for a window, "xdg_popup" for a menu or popover; else the desktop's own
    std::string title;   // a window's title
    pid_t pid = 0;       // its client
    ScreenRect place;    // on the output, in its pixels
    bool opaque = false; // some of it is opaque to the compositor (its picture has no alpha there)
};

// A Wayland desktop: weston on its headless output (no display of its own), with its debugging interfaces
// open to the tests: the picture of its output, and where it put each window (its scene graph).
class WaylandDesktop {
public:
    // Where its output is: on no display, or as a window of the test's X desktop (weston's X11 backend),
    // where the keys typed through XTEST while it has the keyboard reach the Wayland client that has it.
    enum class Output { headless, onTheTestDesktop };
    // `scale` is the output's: 2 for a screen of twice the density; `width` and `height` its size.
    explicit WaylandDesktop(int scale = 1, int width = 1400, int height = 900,
                            Output where = Output::headless);
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    // Why it cannot run (empty when it runs).
    [[nodiscard]] const std::string& missing() const { return missing_; }
    // Where a client connects (WAYLAND_DISPLAY).
    [[nodiscard]] std::string display() const;
    // The output as it shows now.
    [[nodiscard]] std::optional<WindowPicture> output() const;
    // The windows on the output, the one in front first: the clients' and the desktop's own (its panel and
    // background).
    [[nodiscard]] std::vector<PlacedWindow> windows() const;
    // What shows on the output of the client's first window whose title holds `titled` (and that is at least
    // `narrowest` wide, so not a dialog), as far as the output goes; none while it does not show.
    [[nodiscard]] std::optional<WindowPicture> picture(pid_t pid, const std::string& titled,
                                                       int narrowest = 400) const;
    // The output's size, in its pixels.
    [[nodiscard]] ScreenRect bounds() const { return {0, 0, width_ * scale_, height_ * scale_}; }
    // On the test's X desktop: brings the output's window to the front with the keyboard; true once it
    // has it.
    bool takeKeyboard() const;
    // Holds the compositor still for `held`, as a machine too loaded to answer in time does: what its clients
    // ask meanwhile, and its word that each of their frames was shown, waits.
    void holdStill(std::chrono::milliseconds held) const;

private:
    int scale_;
    int width_, height_;
    TempDir runtime_;
    Child weston_;
    std::string missing_;
};

// GNOME's own Wayland compositor: mutter nested in the test's X server (`mutter --wayland --nested`, no X11
// of its own), its one output a window there, its clients Wayland clients on the test desktop's session bus.
class NestedMutter {
public:
    // `scale` is the output's; `width` and `height` its size in pixels.
    explicit NestedMutter(int scale = 1, int width = 1600, int height = 1000);
    NestedMutter(const NestedMutter&) = delete;
    NestedMutter& operator=(const NestedMutter&) = delete;

    // Why it cannot run (empty when it runs).
    [[nodiscard]] const std::string& missing() const { return missing_; }
    // Where a client connects (WAYLAND_DISPLAY, a path).
    [[nodiscard]] std::string display() const;
    // Its output as it shows now: the picture of its window on the test's X server.
    [[nodiscard]] std::optional<WindowPicture> output() const;

private:
    TempDir runtime_;
    Child mutter_;
    std::string missing_;
};

// A stand-in of the desktop's settings portal (python3-dbusmock) on a session bus of its own, or on the one
// given (the test desktop's, where the program's tree is read too): light at first, until the test turns the
// desktop dark.
class AppearancePortal {
public:
    AppearancePortal();
    explicit AppearancePortal(std::string bus);
    AppearancePortal(const AppearancePortal&) = delete;
    AppearancePortal& operator=(const AppearancePortal&) = delete;

    // Why it cannot run (empty when it runs).
    [[nodiscard]] const std::string& missing() const { return missing_; }
    // The bus (DBUS_SESSION_BUS_ADDRESS).
    [[nodiscard]] const std::string& address() const { return address_; }
    // The desktop prefers dark from now on, and its portal says so.
    void turnDark();

private:
    TempDir dir_;
    Child bus_;
    Child portal_;
    std::string address_;
    std::string missing_;
};

// Another program's window, made again while the window manager (just started, perhaps) does not frame it;
// none when three tries gave none.
std::unique_ptr<OtherProgram> framedOtherProgram(const std::string& title);

} // namespace tandro::test
