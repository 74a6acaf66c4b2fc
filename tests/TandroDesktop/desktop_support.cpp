#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/TandroDesktop/accessible_reader.hpp"
#include "tests/TandroDesktop/program_support.hpp"
#include "tests/support/bound/test_bound.hpp"
#include "tests/support/session_bus.hpp"

#include <gtest/gtest.h>

#include <xcb/composite.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <QImage>
#include <QLibraryInfo>

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <set>
#include <thread>

namespace tandro::test {

// Sends a request in the form window managers listen for: a client message about `window`,
// addressed to the root. It does not wait for an answer, so a caller that needs the effect has to
// poll for it. Words of `data` that a caller leaves out are zero, as in {XCB_CURRENT_TIME, 2},
// which sends three zeros after the first two.
void askWindowManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                      std::array<std::uint32_t, 5> data) {
    // Zeroed first, because the event goes out as raw bytes and the fields not set below would
    // otherwise carry whatever was on the stack.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    // The window manager is the client that selected substructure redirection on the root, so this
    // mask is what brings the message to it. Sent to the window itself, the message would go to
    // the program that owns it.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // xcb keeps requests in a buffer of its own. Without the flush the message could stay there
    // until some later call happens to need a reply.
    xcb_flush(c);
}

namespace {

using namespace std::chrono_literals;

// Looks for an executable `program` in the folders of PATH, or in /usr/bin and /bin when PATH is
// not set. Empty entries are skipped: "/usr/bin::/bin" is read as "/usr/bin" (from 0), "" (from 9,
// passed over) and "/bin" (from 10).
bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // `<=` lets the loop see the empty entry behind a trailing colon, where `start` equals the
    // size. substr accepts that position and gives an empty string.
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// This process's environment with the pairs of `set` put in place of its own entries of the same
// names. The "=" in the comparison keeps DISPLAY from also removing a variable whose name merely
// starts with DISPLAY. A pair with an empty value stays in the result as a variable set to
// nothing; it does not unset it.
std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& [k, v] : set)
            replaced = replaced || entry.rfind(k + "=", 0) == 0;
        if (!replaced)
            out.push_back(entry);
    }
    for (const auto& [k, v] : set)
        out.push_back(k + "=" + v);
    return out;
}

// Starts `args` (the program looked up on the path) with the environment `env`; 0, or why not.
int spawn(pid_t& pid, const std::vector<std::string>& args, const std::vector<std::string>& env,
          const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes) {
    // posix_spawnp wants arrays of writable char pointers, so it gets copies. Neither copy may
    // change once the pointers into its strings have been taken.
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (auto& s : a)
        argv.push_back(s.data());
    // Both arrays end with a null pointer, which is how the new program finds their ends.
    argv.push_back(nullptr);
    for (auto& s : e)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    // The error comes back as the return value, not through errno. `args` must hold at least the
    // program's name, since argv[0] is what gets looked up.
    return posix_spawnp(&pid, argv[0], actions, attributes, argv.data(), envp.data());
}

// Runs a program to its end: `input` on its standard input, its standard output into `output` when given.
void run(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& input,
         std::string* output) {
    // Two pipes, one for each direction. The exit status is dropped and the wait has no time
    // limit, so a program that fails shows itself to callers only through missing output.
    int in[2], out[2];
    if (pipe(in) != 0)
        return;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child drops its copies of the pipe ends once they have been duplicated. If it kept the
    // write end of its own input, it would never see that input end.
    for (const int fd : {in[0], in[1], out[0], out[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    pid_t pid = 0;
    const int spawned = spawn(pid, args, env, &actions, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    // This process drops the two ends the child uses. While it held the write end of the output,
    // the read loop below would never reach the end of the file.
    close(in[0]);
    close(out[1]);
    // The input is written in one call before anything is read back, which suits the short inputs
    // given here. Closing the end afterwards tells the child that no more will come.
    if (spawned == 0 && !input.empty())
        (void)!write(in[1], input.data(), input.size());
    close(in[1]);
    char buffer[65536];
    // Reads until the last holder of the write end has closed it. Without `output` the child's
    // standard output is /dev/null and there is nothing to read.
    for (ssize_t n; spawned == 0 && output && (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output->append(buffer, static_cast<size_t>(n));
    close(out[0]);
    // Waits for the end so that no zombie is left, and so that the program's effects are in place
    // when the caller goes on.
    if (spawned == 0)
        ::waitpid(pid, nullptr, 0);
}

// The picture in an XWD file (as xwd writes it: a header of big-endian words, the colours, the pixels).
std::optional<WindowPicture> readXwd(const std::string& file) {
    // Taken as unsigned bytes, because a plain char may be signed and would spread its sign bit
    // through the shifts below.
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    auto word = [&](size_t i) -> std::uint32_t {
        const auto* b = bytes + i * 4;
        return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
    };
    // Has to come before the first use of `word`: the last word read is 19, which ends at byte 80.
    // An empty file, as a failed xwd leaves it, ends here too.
    if (file.size() < 100)
        return std::nullopt;
    const std::uint32_t headerSize = word(0), width = word(4), height = word(5), lsbFirst = word(7) == 0,
                        bitsPerPixel = word(11), bytesPerLine = word(12), colours = word(19);
    const std::uint32_t masks[3] = {word(14), word(15), word(16)};
    // A grab put together window by window has 3 bytes a pixel (in lines as long as for 4).
    const std::uint32_t size = bitsPerPixel / 8;
    // The pixels follow the header and a colour table of 12 bytes an entry. A header of 107 bytes
    // with 256 colours would put them at 107 + 3072 = 3179.
    const size_t start = size_t{headerSize} + size_t{colours} * 12;
    // Refuses pixel sizes the loop cannot take apart and files shorter than their header claims,
    // so that the loop below stays inside `file`. The size_t arithmetic keeps a large picture's
    // byte count from wrapping at 32 bits.
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || bytesPerLine < width * size ||
        file.size() < start + size_t{bytesPerLine} * height)
        return std::nullopt;
    WindowPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.reserve(size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Lines are stepped by bytesPerLine, not by width times size, because a line may be
            // padded.
            const auto* b = bytes + start + size_t{y} * bytesPerLine + size_t{x} * size;
            std::uint32_t p = 0;
            // Puts the pixel together with its most significant byte first, whatever the file's
            // order. With lsbFirst and 4 bytes, 33 22 11 00 (hex) are taken from the last to the
            // first and give 0x00112233.
            for (std::uint32_t i = 0; i < size; ++i)
                p = p << 8 | b[lsbFirst ? size - 1 - i : i];
            std::uint32_t rgb = 0;
            // Moves each colour down to its lowest bit and packs the three as 0xRRGGBB: 0x00112233
            // under the masks ff0000, ff00 and ff gives 0x112233. A zero mask yields 0 without
            // shifting, since its 32 trailing zeros would be a shift as wide as the type.
            for (const std::uint32_t mask : masks)
                rgb = rgb << 8 | (mask ? (p & mask) >> std::countr_zero(mask) : 0);
            picture.pixels.push_back(rgb);
        }
    return picture;
}

// Reads one line the child writes to `fd`, for at most ten seconds.
std::string readLine(int fd) {
    std::string line;
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    // Read byte by byte, so that nothing behind the newline is taken from the pipe. The ten
    // seconds apply to each wait for a byte. When one runs out or the writer closes its end, what
    // has come so far is returned, which may be nothing.
    while (poll(&p, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// Starts a session bus of the tests' own as `daemon`, that starts the accessibility bus and the settings
// store GTK's file dialog writes through, and none of the machine's other services
// (sessionBusConfiguration), with `env`, which names its runtime folder (busRuntimeFolder); its address,
// empty when it did not start.
std::string startBus(Child& daemon, const std::vector<std::string>& env) {
    std::string address;
    int fds[2];
    if (pipe(fds) == 0) {
        // The daemon writes its address to descriptor 1, which is the pipe's write end here.
        // --nofork keeps it in the process that was started, so that `daemon` can end it later.
        daemon.start({"dbus-daemon",
                      "--config-file=" + sessionBusConfiguration({"org.a11y.Bus", "ca.desrt.dconf"}),
                      "--nofork", "--print-address=1"},
                     env, fds[1]);
        // With this copy closed, a daemon that dies early, or was never started, ends the read at
        // once instead of after the ten seconds.
        close(fds[1]);
        address = readLine(fds[0]);
        close(fds[0]);
    }
    return address;
}

// Starts python3-dbusmock with `templ` on the bus of `env`; true once it owns `name` there. python-dbusmock
// is a Debian package: Debian's own interpreter, whatever python3 is first on PATH.
bool startStandIn(Child& child, const std::string& templ, const std::vector<std::string>& env,
                  const std::string& name) {
    // A started interpreter is not yet a service: the name appears on the bus only when the
    // template has loaded. The bus itself is therefore asked until it reports an owner, and each
    // question runs a dbus-send of its own.
    child.start({"/usr/bin/python3", "-m", "dbusmock", "--session", "--template", templ}, env);
    return waitFor(
        [&] {
            std::string said;
            run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name},
                env, {}, &said);
            return said.find("true") != std::string::npos;
        },
        10s);
}

} // namespace

// Ends the child together with what it started. The negative id addresses the process group that
// start() made, and SIGTERM comes first so that the processes can tidy up. With no child there is
// nothing to signal, and the early return matters: kill() with 0 would hit the tests' own group.
Child::~Child() {
    if (pid_ <= 0)
        return;
    letGo(pid_);
    ::kill(-pid_, SIGTERM);
    // The wait also reaps the child as soon as it has ended. If it is still there after five
    // seconds, SIGKILL goes to the whole group, and the blocking waitpid then cannot hang on a
    // process that ignores requests.
    if (!waitFor([this] { return ::waitpid(pid_, nullptr, WNOHANG) == pid_; }, 5s)) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// Starts the program with its standard output on `out`, or on /dev/null when `out` is negative;
// its errors go to /dev/null either way. True means that the process was started, not that it is
// ready, so callers wait for a sign of their own, such as a bus name or a window.
bool Child::start(const std::vector<std::string>& args, const std::vector<std::string>& env, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that what it starts (the accessibility bus of a session bus) ends with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 stands for the child's own process id, so pid_ names both the process and the group
    // that the destructor signals.
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = spawn(pid_, args, env, &actions, &attributes);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // After a failed spawn the id is not to be relied on. Zero tells the destructor that there is
    // nothing to end.
    if (spawned != 0)
        pid_ = 0;
    else
        endsWithTheTest(pid_);
    return spawned == 0;
}

// Counts distinct pixel values. It serves as a cheap sign that something has been drawn: a blank
// picture has one colour, a picture without pixels none.
std::size_t WindowPicture::colours() const {
    return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}

bool WindowPicture::savePng(const std::string& path) const {
    // RGB32 ignores the top byte of a pixel, so the 0xRRGGBB values go in as they are. `pixels`
    // must hold width times height of them, since the copy below reads full rows.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), pixels.data() + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width) * 4);
    // The picture's folder is made when needed, so a test may name one that does not exist yet.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return image.save(QString::fromStdString(path), "PNG");
}

// Measures how an area of the screen looks: how many of its pixels can be seen, which share of
// those is black, which share resembles the colour `beside` gives for the same spot, and how many
// colours occur. Pixels under a rectangle of `covering` are left out, as are those `counts` turns
// down; an empty `counts` keeps them all.
AreaSeen seeArea(const WindowPicture& screen, const ScreenRect& area, const std::vector<ScreenRect>& covering,
                 const std::function<std::uint32_t(int x, int y)>& beside,
                 const std::function<bool(int x, int y)>& counts) {
    AreaSeen seen;
    std::size_t black = 0, equal = 0;
    std::set<std::uint32_t> colours;
    auto channel = [](std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xff); };
    // Both loops stay within the screen, so an area may hang over its edge: one at x = -10 that is
    // 50 wide is read from column 0 to 39.
    for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, screen.height); ++y)
        for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, screen.width); ++x) {
            if (std::any_of(covering.begin(), covering.end(),
                            [&](const auto& r) { return r.contains(x, y); }) ||
                (counts && !counts(x, y)))
                continue;
            const std::uint32_t p = screen.at(x, y), q = beside(x, y);
            ++seen.visible;
            // Despite its name, `darkest` ends up as the pixel's brightest channel, so a pixel is
            // black only when its three channels are all below 8: 0x070707 is, 0x000008 is not.
            // `apart` is the largest difference in one channel, so 0x102030 and 0x102848 (0, 8 and
            // 24 apart) still count as equal, and one step more in blue does not.
            int darkest = 0, apart = 0;
            for (const int shift : {0, 8, 16}) {
                darkest = std::max(darkest, channel(p, shift));
                apart = std::max(apart, std::abs(channel(p, shift) - channel(q, shift)));
            }
            black += darkest < 8;
            equal += apart <= 24;
            colours.insert(p);
        }
    // With no visible pixel there is nothing to divide by, and both shares keep the values
    // AreaSeen starts with. A caller should look at `visible` before reading meaning into them.
    if (seen.visible) {
        seen.black = static_cast<double>(black) / static_cast<double>(seen.visible);
        seen.equal = static_cast<double>(equal) / static_cast<double>(seen.visible);
    }
    seen.colours = colours.size();
    return seen;
}

// Searches depth first and tests a node before its children, so the outermost match in reading
// order wins. The pointer leads into this tree and is good only as long as the tree lives
// unchanged; assigning a newly read tree over it leaves the pointer dangling.
const AccessibleNode* AccessibleNode::find(const std::function<bool(const AccessibleNode&)>& match) const {
    if (match(*this))
        return this;
    for (const auto& c : children)
        if (const AccessibleNode* found = c.find(match))
            return found;
    return nullptr;
}

const AccessibleNode* AccessibleNode::find(const std::string& r, const std::string& n) const {
    return find([&](const AccessibleNode& a) { return a.role == r && a.name == n; });
}

// The program's windows are told apart by content here, not by title: the main one is the frame
// that has a list item "Home" somewhere below it.
const AccessibleNode* AccessibleNode::mainFrame() const {
    return find([](const AccessibleNode& a) { return a.role == "frame" && a.find("list item", "Home"); });
}

// Judges by title and kind. "Home — tandro" leaves "Home" and passes. "Settings — tandro" is ruled
// out by name, and "Let tandro work on this computer — tandro" because the program's name is still
// in what remains. Popups and windows that belong to another window are turned down first.
bool isMainWindow(const ShownWindow& w) {
    // Qt adds the program's name to a title; the other windows name the program or are Settings.
    const std::string suffix = " \u2014 tandro";
    if (w.popup || w.transientFor || !w.title.ends_with(suffix))
        return false;
    const std::string own = w.title.substr(0, w.title.size() - suffix.size());
    return own != "Settings" && own.find("tandro") == std::string::npos;
}

// Unlike find(), it goes on below a match, so nested matches are gathered too, parents ahead of
// their children. `out` is added to, not cleared, and its pointers last only as long as this tree.
void AccessibleNode::collect(const std::function<bool(const AccessibleNode&)>& match,
                             std::vector<const AccessibleNode*>& out) const {
    if (match(*this))
        out.push_back(this);
    for (const auto& c : children)
        c.collect(match, out);
}

namespace {

// The desktops alive in this test program, for the programs started on one of them.
std::vector<const Desktop*>& desktopsMade() {
    // A static of the function, because of the order of destruction. The Desktop constructor calls
    // this before it finishes, so the list is complete earlier than a static Desktop and is
    // destroyed after it, when ~Desktop has already taken itself out.
    static std::vector<const Desktop*> made;
    return made;
}

} // namespace

// The name is also the executable's, which the Desktop constructor looks up on the path. The last
// return covers a value outside the enumeration.
const char* nameOf(WindowManager manager) {
    switch (manager) {
    case WindowManager::openbox:
        return "openbox";
    case WindowManager::mutter:
        return "mutter";
    }
    return "openbox";
}

// The screen of a desktop at twice the density, so that the windows fit at QT_SCALE_FACTOR=2 too.
Desktop::Desktop(const std::string& screen, WindowManager manager) : server_(screen + "x24") {
    // The steps build on one another: server, connection, window manager, bus. At the first one
    // that fails, the constructor notes why in missing_ or a11yMissing_ and returns, leaving the
    // later members as they were. A desktop without its parts is listed as well; the destructor
    // removes it either way.
    desktopsMade().push_back(this);
    if (server_.display().empty()) {
        missing_ = "Xvfb could not be started";
        return;
    }
    const std::string name = nameOf(manager);
    if (!onPath(name)) {
        missing_ = name + " (the window manager) is not installed";
        return;
    }
    c_ = xcb_connect(server_.display().c_str(), nullptr);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    // A client has to agree on a Composite version before it uses the extension. The reply is also
    // the test for its presence: without the extension there is none.
    auto* composite = xcb_composite_query_version_reply(c_, xcb_composite_query_version(c_, 0, 4), nullptr);
    if (!composite) {
        missing_ = "the X server has no Composite extension";
        return;
    }
    std::free(composite);
    // Every top level is kept off screen as well, so that a window's picture is its own, whatever covers it.
    xcb_composite_redirect_subwindows(c_, root_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(c_);

    const auto env = environmentWith({{"DISPLAY", server_.display()}});
    switch (manager) {
    case WindowManager::openbox:
        windowManager_.start({"openbox", "--sm-disable"}, env);
        break;
    case WindowManager::mutter:
        // As an X11 window manager (and compositing manager) on the X server, as GNOME on Xorg runs it.
        windowManager_.start({"mutter", "--x11", "--replace", "--sm-disable"}, env);
        break;
    }
    // A window manager that follows the EWMH sets this property on the root once it is running.
    // Started is not enough: requests sent before it listens would reach nobody, and windows
    // mapped before then would not be framed yet.
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const bool managed = waitFor(
        [&] {
            auto* reply = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            // An absent property still gets a reply, with a length of 0, so both have to be
            // checked.
            const bool on = reply && xcb_get_property_value_length(reply) > 0;
            std::free(reply);
            return on;
        },
        10s);
    if (!managed) {
        missing_ = name + " did not start";
        return;
    }

    // The bus gets the display in its environment so that the services it starts have it too.
    // Trouble from here on goes into a11yMissing_ instead of missing_: windows can still be shown,
    // clicked and pictured without the accessibility bus, only their texts cannot be read.
    bus_ = startBus(busDaemon_,
                    environmentWith({{"DISPLAY", server_.display()}, {"XDG_RUNTIME_DIR", busRuntime_}}));
    if (bus_.empty()) {
        a11yMissing_ = "dbus-daemon could not start a session bus";
        return;
    }
    if (!machineHasService("org.a11y.Bus")) {
        a11yMissing_ = "at-spi2-core (the accessibility bus) is not installed";
        return;
    }
    // The AT-SPI client of this process finds the accessibility bus through this session bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
    ::unsetenv("AT_SPI_BUS_ADDRESS");
}

// Leaves the list first, so that waitUpOnTheTestDesktop cannot pick a desktop that is being taken
// down. The compositing manager is ended before the connection goes. The connection is missing
// when the constructor stopped before it opened one.
Desktop::~Desktop() {
    std::erase(desktopsMade(), this);
    compositor_.reset();
    if (c_)
        xcb_disconnect(c_);
}

// Changes who puts the windows together on the screen: the test, a compositing manager or the X
// server alone. It returns nothing on success, else the reason. The old way is undone completely
// before the new one begins, and asking for the current way changes nothing.
std::string Desktop::compose(Compositing compositing) {
    if (!missing_.empty())
        return missing_;
    // The screen, once the test redirects nothing, is read by a screen grab as well.
    if (compositing != Compositing::byTheTest && !onPath("xwd"))
        return "x11-apps (xwd, the screen grab) is not installed";
    if (compositing == Compositing::manager && !onPath("xcompmgr"))
        return "xcompmgr (the compositing manager) is not installed";
    if (compositing == compositing_)
        return {};
    // A compositing manager owns this selection while it runs.
    const xcb_atom_t selection = atom("_NET_WM_CM_S0");
    // The selection is the agreed sign of a compositing manager, so it tells both when xcompmgr
    // has come up and when the last one has gone.
    auto managed = [&] {
        auto* owner = xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, selection), nullptr);
        const bool on = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        return on;
    };
    if (compositing_ == Compositing::byTheTest)
        xcb_composite_unredirect_subwindows(c_, root_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    if (compositing_ == Compositing::manager) {
        compositor_.reset();
        // The selection is free only once the server has noticed that the manager's connection
        // closed. If this did not wait, the old owner could be mistaken for the new manager
        // further down.
        waitFor([&] { return !managed(); }, 5s);
    }
    compositing_ = compositing;
    if (compositing == Compositing::byTheTest)
        xcb_composite_redirect_subwindows(c_, root_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(c_);
    if (compositing == Compositing::manager) {
        compositor_ = std::make_unique<Child>();
        compositor_->start({"xcompmgr"}, environmentWith({{"DISPLAY", server_.display()}}));
        if (!waitFor(managed, 10s))
            return "xcompmgr did not start";
    }
    return {};
}

// Makes the atom when the server does not know it yet (the 0 is only_if_exists). Each call is a
// round trip to the server. Without a reply the result is the atom NONE.
xcb_atom_t Desktop::atom(const char* name) const {
    auto* reply = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// Climbs from a window to the child of the root that holds it: the window manager's frame for a
// framed client, the window itself for an unframed one. The root has no parent and comes back as
// it is. If a window disappears during the climb, the last one reached is returned.
xcb_window_t Desktop::topLevelOf(xcb_window_t w) const {
    for (;;) {
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
        if (!tree)
            return w;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root_ || parent == XCB_WINDOW_NONE)
            return w;
        w = parent;
    }
}

// Lists the windows a process shows, from the bottom of the stack to the top, so a caller that
// keeps the last match gets the frontmost. A window belongs to the process when its _NET_WM_PID
// says so, and it is looked for among the root's children and directly inside each of them, where
// a window manager's frame holds its client.
std::vector<ShownWindow> Desktop::windows(pid_t pid) const {
    std::vector<ShownWindow> out;
    if (!c_)
        return out;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID"), nameAtom = atom("_NET_WM_NAME"),
                     utf8 = atom("UTF8_STRING");
    // Viewable means that the window and its ancestors are mapped, so a window hidden by
    // unmapping, or inside a hidden frame, is not listed.
    auto viewable = [&](xcb_window_t w) {
        auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
        const bool on = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return on;
    };
    auto ownedBy = [&](xcb_window_t w) {
        auto* p =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        // The length is checked before the value is read: a window without the property has an
        // empty one, and there would be nothing behind the pointer.
        const bool mine =
            p && xcb_get_property_value_length(p) == 4 &&
            *static_cast<const std::uint32_t*>(xcb_get_property_value(p)) == static_cast<std::uint32_t>(pid);
        std::free(p);
        return mine;
    };
    auto add = [&](xcb_window_t w) {
        ShownWindow s;
        s.id = w;
        // The 1024 counts units of four bytes, so up to 4096 bytes of the title are read. A window
        // without this property gets an empty title.
        auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, nameAtom, utf8, 0, 1024), nullptr);
        if (p)
            s.title.assign(static_cast<const char*>(xcb_get_property_value(p)),
                           static_cast<size_t>(xcb_get_property_value_length(p)));
        std::free(p);
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        // The geometry's own x and y are relative to the parent, which for a framed window is the
        // frame. Translating the window's corner to the root gives its place on the screen, which
        // clicks and pictures need.
        auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
        if (g && t) {
            s.x = t->dst_x;
            s.y = t->dst_y;
            s.width = g->width;
            s.height = g->height;
        }
        std::free(g);
        std::free(t);
        auto* f = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr);
        if (f && xcb_get_property_value_length(f) == 4)
            s.transientFor = *static_cast<const xcb_window_t*>(xcb_get_property_value(f));
        std::free(f);
        // Windows that bypass the window manager, such as menus and tooltips, count as popups.
        // isMainWindow and ready() treat them differently from managed ones.
        if (auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr)) {
            s.popup = a->override_redirect;
            std::free(a);
        }
        // Qt's helper windows (the selection owner, the group leader) are tiny.
        if (s.width > 20 && s.height > 20)
            out.push_back(s);
    };
    auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
    if (!tree)
        return out;
    // These ids lie inside `tree`, so it may be freed only after the loop. The server gives them
    // bottom first.
    const xcb_window_t* tops = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (!viewable(tops[i]))
            continue;
        if (ownedBy(tops[i])) {
            add(tops[i]);
            continue;
        }
        // A frame of the window manager around a client.
        auto* inner = xcb_query_tree_reply(c_, xcb_query_tree(c_, tops[i]), nullptr);
        if (!inner)
            continue;
        const xcb_window_t* clients = xcb_query_tree_children(inner);
        for (int j = 0; j < xcb_query_tree_children_length(inner); ++j)
            if (viewable(clients[j]) && ownedBy(clients[j]))
                add(clients[j]);
        std::free(inner);
    }
    std::free(tree);
    return out;
}

// Finds a window by the beginning of its title among those the window manager manages, whatever
// process owns it; the nested compositors' output windows are found this way. Of several, the
// lowest in the stack is taken. Only the id, the title and the geometry are filled in, while popup
// and transientFor keep their defaults.
std::optional<ShownWindow> Desktop::managedTitled(const std::string& start) const {
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME"), utf8 = atom("UTF8_STRING");
    for (const xcb_window_t w : stacking()) {
        ShownWindow s;
        s.id = w;
        if (auto* p =
                xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, nameAtom, utf8, 0, 1024), nullptr)) {
            s.title.assign(static_cast<const char*>(xcb_get_property_value(p)),
                           static_cast<size_t>(xcb_get_property_value_length(p)));
            std::free(p);
        }
        if (!s.title.starts_with(start))
            continue;
        auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        auto* t = xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
        if (g && t) {
            s.x = t->dst_x;
            s.y = t->dst_y;
            s.width = g->width;
            s.height = g->height;
        }
        std::free(g);
        std::free(t);
        return s;
    }
    return std::nullopt;
}

// The window manager's own list of its windows, bottom first. Popups are not in it, since they are
// not managed. The length comes in bytes, and each id takes four. Without the property the list is
// empty.
std::vector<xcb_window_t> Desktop::stacking() const {
    std::vector<xcb_window_t> out;
    auto* p = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0, 1024),
        nullptr);
    if (p) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(p));
        out.assign(ids, ids + xcb_get_property_value_length(p) / 4);
    }
    std::free(p);
    return out;
}

// Pictures a window from the pixmap the server keeps of its top level, so other windows in front
// of it do not show. The pixmap is that of the frame, and the client's part is cut out of it.
std::optional<WindowPicture> Desktop::picture(const ShownWindow& w) const {
    const xcb_window_t top = topLevelOf(w.id);
    const xcb_pixmap_t pixmap = xcb_generate_id(c_);
    // The checked form waits for the server's verdict, so an error is handled here and does not
    // turn up later among the events. It fails when the top level is not redirected or not shown,
    // and then there is no picture.
    if (auto* error = xcb_request_check(c_, xcb_composite_name_window_pixmap_checked(c_, top, pixmap))) {
        std::free(error);
        return std::nullopt;
    }
    // Where the client starts inside its frame. With a title bar 24 pixels high and an edge of 1,
    // the cut begins at (1, 24). Without a frame the pixmap is the window's own and the cut begins
    // at its corner.
    int dx = 0, dy = 0;
    if (top != w.id) {
        auto* t =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w.id, top, 0, 0), nullptr);
        if (t) {
            dx = t->dst_x;
            dy = t->dst_y;
        }
        std::free(t);
    }
    auto picture = imageOf(pixmap, dx, dy, w.width, w.height);
    // The name keeps the pixmap's memory alive in the server, even after the window has been
    // resized and has a new one, so it is given back once the pixels have been copied.
    xcb_free_pixmap(c_, pixmap);
    xcb_flush(c_);
    return picture;
}

// Reads the window itself, not the pixmap of its top level as picture() does. It therefore needs
// no redirection set up by the test, but a window that is not mapped gives nothing.
std::optional<WindowPicture> Desktop::image(const ShownWindow& w) const {
    return imageOf(w.id, 0, 0, w.width, w.height);
}

// Reads the root window with the windows on it: the whole screen as the server has it.
std::optional<WindowPicture> Desktop::framebuffer() const {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    return imageOf(root_, 0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

// Takes the screen through a separate program, as a person's screen grab would, and not over the
// test's own connection. xwd writes the file to its standard output; if it fails, the file is
// empty and readXwd returns nothing.
std::optional<WindowPicture> Desktop::screenGrab() const {
    std::string file;
    run({"xwd", "-root", "-silent"}, environmentWith({{"DISPLAY", server_.display()}}), {}, &file);
    return readXwd(file);
}

// Brings up a Secret Service on the desktop's bus, with its files in a folder made for it. A later
// call returns at once, because keyringHome_ marks the service as started.
std::string Desktop::unlockKeyring() {
    if (!a11yMissing_.empty())
        return a11yMissing_;
    if (!onPath("gnome-keyring-daemon"))
        return "gnome-keyring (the Secret Service) is not installed";
    if (keyringHome_)
        return {};
    keyringHome_ = std::make_unique<TempDir>();
    const std::string home = keyringHome_->path().string();
    // No display: it can ask nothing. It ends with the session bus.
    std::vector<std::string> env;
    // environmentWith can replace a variable but not drop one, so the inherited DISPLAY is
    // filtered out of its result here.
    for (const auto& entry : environmentWith({{"HOME", home},
                                              {"XDG_DATA_HOME", home},
                                              {"XDG_RUNTIME_DIR", busRuntime_},
                                              {"DBUS_SESSION_BUS_ADDRESS", bus_}}))
        if (entry.rfind("DISPLAY=", 0) != 0)
            env.push_back(entry);
    // With --unlock the daemon reads the password from its standard input and creates the login
    // keyring in the new home with it. It moves to the background by itself, so run() returns
    // while the service is still coming up; hence the wait for its bus name.
    run({"gnome-keyring-daemon", "--unlock", "--components=secrets"}, env, "test", nullptr);
    const bool up = waitFor(
        [&] {
            std::string said;
            run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                 "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                 "string:org.freedesktop.secrets"},
                env, {}, &said);
            return said.find("true") != std::string::npos;
        },
        10s);
    return up ? std::string() : "the Secret Service did not start";
}

std::string Desktop::showTray() {
    if (!a11yMissing_.empty())
        return a11yMissing_;
    if (::access("/usr/bin/python3", X_OK) != 0)
        return "python3 (for python3-dbusmock's stand-in of the tray) is not installed";
    if (trayHome_)
        return {};
    trayHome_ = std::make_unique<TempDir>();
    const std::string templ = (trayHome_->path() / "tray_watcher.py").string();
    // The temporary stream is closed at the end of the statement, so the template is complete on
    // disk before the interpreter reads it. The property that says a host is registered makes a
    // program believe that there is a tray to show its icon.
    std::ofstream(templ) << "import dbus\n"
                            "BUS_NAME = 'org.kde.StatusNotifierWatcher'\n"
                            "MAIN_OBJ = '/StatusNotifierWatcher'\n"
                            "MAIN_IFACE = 'org.kde.StatusNotifierWatcher'\n"
                            "SYSTEM_BUS = False\n"
                            "def load(mock, parameters):\n"
                            "    mock.AddMethods(MAIN_IFACE, [('RegisterStatusNotifierItem', 's', '', ''),\n"
                            "                                 ('RegisterStatusNotifierHost', 's', '', '')])\n"
                            "    mock.AddProperties(MAIN_IFACE, {\n"
                            "        'IsStatusNotifierHostRegistered': True,\n"
                            "        'ProtocolVersion': dbus.Int32(0),\n"
                            "        'RegisteredStatusNotifierItems': dbus.Array([], signature='s')})\n";
    const bool up = startStandIn(tray_, templ, environmentWith({{"DBUS_SESSION_BUS_ADDRESS", bus_}}),
                                 "org.kde.StatusNotifierWatcher");
    return up ? std::string() : "python3-dbusmock's stand-in of the tray did not come up";
}

namespace {
// Whether `name` has an owner on the bus of `env` now.
bool owned(const std::string& name, const std::vector<std::string>& env) {
    // A single question without waiting; callers repeat it within waitFor. If dbus-send fails, the
    // output is empty and the answer is no.
    std::string said;
    run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.NameHasOwner", "string:" + name},
        env, {}, &said);
    return said.find("true") != std::string::npos;
}
} // namespace

// Reads portalHome_ without checking it, so that folder has to exist first. startFileChooserPortal
// makes it just before its call, and replaceFileChooserPortal returns early when no portal was
// started.
std::vector<std::string> Desktop::portalEnvironment() const {
    // On this X server, on the desktop's bus, as GNOME's (which picks the GTK back end); GTK's settings in
    // memory, not the machine's.
    return environmentWith({{"DISPLAY", server_.display()},
                            {"DBUS_SESSION_BUS_ADDRESS", bus_},
                            {"XDG_RUNTIME_DIR", busRuntime_},
                            {"XDG_CURRENT_DESKTOP", "GNOME"},
                            {"HOME", portalHome_->path().string()},
                            {"GSETTINGS_BACKEND", "memory"}});
}

// Starts the desktop's real file chooser as two processes and returns nothing once both own their
// names on the bus. From then on portal_ stands for "the real portal runs": the other portal
// methods tell it by that from the probe, which occupies only portalBackEnd_.
std::string Desktop::startFileChooserPortal() {
    if (!a11yMissing_.empty())
        return a11yMissing_;
    constexpr const char* portal = "/usr/libexec/xdg-desktop-portal";
    constexpr const char* backEnd = "/usr/libexec/xdg-desktop-portal-gtk";
    if (::access(portal, X_OK) != 0 || ::access(backEnd, X_OK) != 0)
        return "xdg-desktop-portal and xdg-desktop-portal-gtk (the desktop's file chooser) are not installed";
    if (portal_)
        return {};
    portalHome_ = std::make_unique<TempDir>();
    const auto env = portalEnvironment();
    portalBackEnd_ = std::make_unique<Child>();
    // The back end comes first, so that it already answers when the portal starts and looks for
    // one. On a failure both are stopped again, which leaves the members empty for another
    // attempt.
    if (!portalBackEnd_->start({backEnd}, env) ||
        !waitFor([&] { return owned("org.freedesktop.impl.portal.desktop.gtk", env); }, 20s)) {
        stopFileChooserPortal();
        return "xdg-desktop-portal-gtk did not come up";
    }
    portal_ = std::make_unique<Child>();
    if (!portal_->start({portal}, env) ||
        !waitFor([&] { return owned("org.freedesktop.portal.Desktop", env); }, 20s)) {
        stopFileChooserPortal();
        return "xdg-desktop-portal did not come up";
    }
    return {};
}

namespace {
// The unique name that owns `name` on the bus of `env` now (empty while none does).
std::string ownerOf(const std::string& name, const std::vector<std::string>& env) {
    std::string said;
    run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.GetNameOwner", "string:" + name},
        env, {}, &said);
    const auto at = said.find("string \"");
    // Takes the text between the quotes: `string "` is 8 characters long, so a reply with string
    // ":1.7" gives :1.7. If nobody owns the name, dbus-send writes an error instead, which run()
    // sends to /dev/null, and the result is empty.
    return at == std::string::npos ? std::string() : said.substr(at + 8, said.find('"', at + 8) - at - 8);
}
} // namespace

// Starts a second portal that takes the name over from the first, as an update of a running
// desktop would. It returns true once the name has a different owner.
bool Desktop::replaceFileChooserPortal() {
    if (!portal_)
        return false;
    const auto env = portalEnvironment();
    // Has to be read before the new portal starts. The bus does not give a unique name out twice,
    // so a different one proves that the owner changed. The moment between the two, when the name
    // may have no owner, is passed over by the check for an empty answer.
    const std::string before = ownerOf("org.freedesktop.portal.Desktop", env);
    portalAgain_ = std::make_unique<Child>();
    return portalAgain_->start({"/usr/libexec/xdg-desktop-portal", "--replace"}, env) && waitFor([&] {
               const std::string now = ownerOf("org.freedesktop.portal.Desktop", env);
               return !now.empty() && now != before;
           });
}

// Starts a test program that takes the file chooser portal's name and answers after the given
// time. It is kept in portalBackEnd_ with portal_ left empty, the pair by which showChooser knows
// it. It cannot run beside the real portal, as both want the same bus name.
std::string Desktop::startChooserProbe(std::chrono::milliseconds answerAfter, const std::string& log,
                                       bool mapAtOnce) {
    if (!a11yMissing_.empty())
        return a11yMissing_;
    if (portal_)
        return "a portal runs already";
    const auto env = environmentWith({{"DISPLAY", server_.display()},
                                      {"DBUS_SESSION_BUS_ADDRESS", bus_},
                                      {"XDG_RUNTIME_DIR", busRuntime_},
                                      {"QT_QPA_PLATFORM", "xcb"}});
    portalBackEnd_ = std::make_unique<Child>();
    std::vector<std::string> args{TANDRO_CHOOSER_PROBE, "--answer-after", std::to_string(answerAfter.count()),
                                  "--log", log};
    // Without mapAtOnce the probe is told to hold its window back until a signal, which
    // showChooser() sends.
    if (!mapAtOnce)
        args.emplace_back("--map-on-signal");
    if (!portalBackEnd_->start(args, env) ||
        !waitFor([&] { return owned("org.freedesktop.portal.Desktop", env); }, 30s)) {
        portalBackEnd_.reset();
        return "the stand-in of the file chooser portal did not come up";
    }
    return {};
}

// Signals only the probe. With the real portal running, portalBackEnd_ is the GTK back end, and
// SIGUSR1 ends a process that does not handle it.
void Desktop::showChooser() const {
    if (portalBackEnd_ && !portal_)
        ::kill(portalBackEnd_->pid(), SIGUSR1);
}

// Types `text` in the instant a window goes away, to see where keys land when the keyboard is
// passing from one window to another. `end` makes the window go. False means that it did not go
// within `limit`, and in that case nothing has been typed.
bool Desktop::typeAsItGoes(const ShownWindow& w, const std::function<void()>& end, const std::string& text,
                           std::chrono::milliseconds limit, const std::function<void()>& asItGoes) const {
    // The keys' codes first: nothing is asked of the X server between the window's going and the keys.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c_);
    std::vector<xcb_keycode_t> codes;
    for (const char ch : text) {
        // For plain characters the keysym equals the character's code; the tab has one of its own.
        // No modifier is pressed along with the keys, so the text should be made of characters
        // that a key types without Shift.
        const xcb_keysym_t keysym = ch == '\t' ? XKB_KEY_Tab : static_cast<unsigned char>(ch);
        xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym);
        codes.push_back(found ? found[0] : 0);
        std::free(found);
    }
    xcb_key_symbols_free(symbols);
    // Its going is noted to this connection, from before the key that ends it.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, w.id, XCB_CW_EVENT_MASK, &mask);
    // The reply is not wanted, but waiting for it makes sure that the server has handled the
    // request before it. Otherwise the window could go before its events were being watched.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    // Throws away events that came before `end`, so that an earlier unmapping is not taken for the
    // one being waited for.
    while (xcb_generic_event_t* old = xcb_poll_for_event(c_))
        std::free(old);
    end();
    const auto until = std::chrono::steady_clock::now() + limit;
    bool went = false;
    while (!went && std::chrono::steady_clock::now() < until) {
        xcb_generic_event_t* e = xcb_poll_for_event(c_);
        if (!e) {
            std::this_thread::sleep_for(1ms);
            continue;
        }
        // The top bit marks an event that another client sent. Masking it off leaves the kind.
        const auto kind = e->response_type & 0x7f;
        // A window can go by being hidden or by being destroyed, and either counts. The id is
        // compared because this connection may hear of other windows too.
        went =
            (kind == XCB_UNMAP_NOTIFY && reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window == w.id) ||
            (kind == XCB_DESTROY_NOTIFY && reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window == w.id);
        std::free(e);
    }
    if (!went)
        return false;
    // Runs between the window's going and the first key, so the time it takes is added to that
    // gap.
    if (asItGoes)
        asItGoes();
    // The presses and releases are collected in the buffer and sent together by the flush, so no
    // round trip comes between two keys.
    for (const xcb_keycode_t code : codes) {
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(c_);
    return true;
}

// Stops whatever holds the portal's name, the real portal or the probe, and waits until the bus
// has let the name go. A portal started right afterwards would otherwise be confused with the one
// that is ending. With nothing started it does no harm, which is why failed starts call it as
// well.
void Desktop::stopFileChooserPortal() {
    portalAgain_.reset();
    portal_.reset();
    portalBackEnd_.reset();
    const auto env = environmentWith({{"DBUS_SESSION_BUS_ADDRESS", bus_}});
    waitFor([&] { return !owned("org.freedesktop.portal.Desktop", env); }, 10s);
}

// Returns the bus name of the program whose icon is in the tray, or nothing when none registers
// within 20 seconds.
std::string Desktop::trayItem() const {
    // The item registers with the tray under its connection's name; the stand-in keeps the calls it had,
    // those of programs that have ended too: the item is the latest one still on the bus.
    const auto env = environmentWith({{"DBUS_SESSION_BUS_ADDRESS", bus_}});
    std::string item;
    waitFor(
        [&] {
            std::string said;
            run({"dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                 "/StatusNotifierWatcher", "org.freedesktop.DBus.Mock.GetMethodCalls",
                 "string:RegisterStatusNotifierItem"},
                env, {}, &said);
            std::vector<std::string> items;
            // Gathers the quoted strings of the recorded calls in the order they were made. `at +
            // 1` moves the search past the string just found.
            for (auto at = said.find("string \""); at != std::string::npos;
                 at = said.find("string \"", at + 1)) {
                const auto from = at + 8;
                items.push_back(said.substr(from, said.find('"', from) - from));
            }
            // Goes from the latest registration backwards and takes the first whose connection
            // still exists. With :1.20 and then :1.31 recorded, :1.31 is asked about first, and
            // :1.20 is the answer only if :1.31 has left the bus.
            for (auto it = items.rbegin(); it != items.rend(); ++it) {
                std::string owned;
                run({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + *it},
                    env, {}, &owned);
                if (!it->empty() && owned.find("true") != std::string::npos) {
                    item = *it;
                    return true;
                }
            }
            return false;
        },
        20s);
    return item;
}

// Activates the icon as a click on it would, at position 0, 0. The call is sent without waiting
// for an answer, so true means that an item was there to be clicked, not that the program has
// reacted.
bool Desktop::clickTrayIcon() const {
    const std::string item = trayItem();
    if (item.empty())
        return false;
    run({"dbus-send", "--session", "--type=method_call", "--dest=" + item, "/StatusNotifierItem",
         "org.kde.StatusNotifierItem.Activate", "int32:0", "int32:0"},
        environmentWith({{"DBUS_SESSION_BUS_ADDRESS", bus_}}), {}, nullptr);
    return true;
}

// Chooses an entry of the tray icon's menu over D-Bus: the item names its menu, the menu's layout
// gives the entry's id, and the click goes to that id. `label` has to equal the text as the menu
// sends it. False means that the item, its menu or the entry was not found.
bool Desktop::chooseTrayItem(const std::string& label) const {
    const std::string item = trayItem();
    if (item.empty())
        return false;
    const auto env = environmentWith({{"DBUS_SESSION_BUS_ADDRESS", bus_}});
    // The item names the object of its menu (com.canonical.dbusmenu).
    std::string said;
    run({"dbus-send", "--session", "--print-reply", "--dest=" + item, "/StatusNotifierItem",
         "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierItem", "string:Menu"},
        env, {}, &said);
    const auto path = said.find("object path \"");
    if (path == std::string::npos)
        return false;
    // 13 is the length of `object path "`, so the menu's path runs from here to the next quote.
    const auto from = path + 13;
    const std::string menu = said.substr(from, said.find('"', from) - from);
    // Each entry of the layout is a struct that starts with its id, before its properties (the label).
    said.clear();
    // Asks for the layout from the root entry (0) down through all levels (-1), with only the
    // labels as properties.
    run({"dbus-send", "--session", "--print-reply", "--dest=" + item, menu,
         "com.canonical.dbusmenu.GetLayout", "int32:0", "int32:-1", "array:string:label"},
        env, {}, &said);
    const auto at = said.find("string \"" + label + "\"");
    if (at == std::string::npos)
        return false;
    // Looks backwards from the label for the start of its struct and forwards from there for the
    // first int32, which is the id. For struct { int32 4 … string "Quit" that gives 4. An int32
    // found only behind the label belongs to something else, so it is refused.
    const auto entry = said.rfind("struct {", at);
    const auto id = entry == std::string::npos ? entry : said.find("int32 ", entry);
    if (id == std::string::npos || id > at)
        return false;
    // Skips the 6 characters of `int32 ` and reads up to the next space or line end.
    const std::string number = said.substr(id + 6, said.find_first_of(" \n", id + 6) - id - 6);
    run({"dbus-send", "--session", "--type=method_call", "--dest=" + item, menu,
         "com.canonical.dbusmenu.Event", "int32:" + number, "string:clicked", "variant:int32:0", "uint32:0"},
        env, {}, nullptr);
    return true;
}

// Asks, as the close button does, so the program may still put a question first or stay open. The
// time comes before the source here, the other way round from _NET_ACTIVE_WINDOW in
// sendActivation.
void Desktop::closeWindow(const ShownWindow& w) const {
    // Asked for by the person (a pager: source 2).
    askWindowManager(c_, root_, w.id, atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2});
}

// Copies a rectangle of a window or pixmap as 0xRRGGBB values. Coordinates and sizes travel as
// 16-bit numbers. If the server refuses, for example because the drawable is gone, the result is
// empty.
std::optional<WindowPicture> Desktop::imageOf(xcb_drawable_t d, int x, int y, int width, int height) const {
    auto* image =
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, d, static_cast<std::int16_t>(x),
                                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                                          static_cast<std::uint16_t>(height), ~0u),
                            nullptr);
    if (!image)
        return std::nullopt;
    WindowPicture picture;
    picture.width = width;
    picture.height = height;
    // Read as four bytes a pixel, as a 24-bit screen like the one the constructor asks for is
    // usually stored. The top byte carries no colour and is masked off, so that equal colours
    // compare equal.
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image));
    const size_t count = static_cast<size_t>(xcb_get_image_data_length(image)) / 4;
    picture.pixels.reserve(count);
    for (size_t i = 0; i < count; ++i)
        picture.pixels.push_back(data[i] & 0xffffff);
    std::free(image);
    // A reply of another size, such as one from a drawable with another pixel layout, would put
    // pixels in the wrong rows, so it counts as no picture.
    if (picture.pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return std::nullopt;
    return picture;
}

// The rectangles of the windows stacked over `w`, in screen coordinates, in the form seeArea takes
// as `covering`. They may lie anywhere; whether one overlaps `w` is not checked.
std::vector<ScreenRect> Desktop::above(const ShownWindow& w) const {
    std::vector<ScreenRect> out;
    const xcb_window_t top = topLevelOf(w.id);
    auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
    if (!tree)
        return out;
    // The children come bottom first.
    const xcb_window_t* tops = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    const auto* self = std::find(tops, tops + count, top);
    // Starts just above the window's own top level. If that is not among the root's children, the
    // loop starts at the end and the result is empty.
    for (const auto* t = self == tops + count ? self : self + 1; t < tops + count; ++t) {
        auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, *t), nullptr);
        // A window that only takes input has nothing to draw and hides nothing, so it is left out
        // like an unmapped one.
        const bool drawn =
            a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        std::free(a);
        if (!drawn)
            continue;
        if (auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, *t), nullptr)) {
            // The position is that of the outer corner, border included, while width and height
            // leave the border out. A window 100 wide with a border of 1 covers 102 pixels.
            out.push_back({g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width});
            std::free(g);
        }
    }
    std::free(tree);
    return out;
}

// Whether a person could type into the window now: it is shown, the window manager has taken it
// over, calls it the active one, and the keyboard is inside it. Nothing is waited for; waitReady
// repeats the question.
bool Desktop::ready(const ShownWindow& w) const {
    auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w.id), nullptr);
    const bool mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    if (!mapped)
        return false;
    // Framed: the window manager has taken the window into a frame of its own (with or without decorations);
    // GNOME's window manager frames only decorated windows, and marks the others it manages (WM_STATE).
    const xcb_window_t top = topLevelOf(w.id);
    // Still a child of the root, so there is no frame to go by and WM_STATE decides. Popups are
    // exempt, because window managers do not manage them.
    if (top == w.id && !w.popup) {
        auto* state = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w.id, atom("WM_STATE"), atom("WM_STATE"), 0, 2), nullptr);
        const bool managed = state && xcb_get_property_value_length(state) > 0;
        std::free(state);
        if (!managed)
            return false;
    }
    auto* p = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool active = p && xcb_get_property_value_length(p) == 4 &&
                        *static_cast<const xcb_window_t*>(xcb_get_property_value(p)) == w.id;
    std::free(p);
    auto* focus = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    // The focus may sit on a window inside the top level and not on `w` itself, so the top levels
    // are compared. It is asked for besides the active window because the window manager's note
    // and the server's focus change at different moments.
    const bool focused = focus && focus->focus != XCB_NONE && topLevelOf(focus->focus) == top;
    std::free(focus);
    return active && focused;
}

bool Desktop::waitReady(const ShownWindow& w, std::chrono::milliseconds limit) const {
    return waitFor([&] { return ready(w); }, limit);
}

// Gives the window the keyboard without asking that it be in front, which activate() does. Ten
// tries of one second each bound the wait to about ten seconds.
bool Desktop::focus(const ShownWindow& w) const {
    // Asked again each second, as `activate` does: a window mapping meanwhile takes the keyboard first.
    for (int attempt = 0; attempt < 10; ++attempt) {
        sendActivation(w);
        if (waitReady(w, 1s))
            return true;
    }
    return false;
}

// Asks the server alone, without the window manager's opinion, so it also holds for a window that
// has the focus but is not marked active. The values up to POINTER_ROOT are not windows: 0 is no
// focus, 1 is the focus that follows the pointer.
bool Desktop::hasKeyboard(const ShownWindow& w) const {
    auto* focus = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
    const bool focused =
        focus && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT && topLevelOf(focus->focus) == topLevelOf(w.id);
    std::free(focus);
    return focused;
}

// The window the window manager calls active, or 0 when it names none or has not set the property.
xcb_window_t Desktop::activeWindow() const {
    xcb_window_t active = 0;
    auto* p = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (p && xcb_get_property_value_length(p) == 4)
        active = *static_cast<const xcb_window_t*>(xcb_get_property_value(p));
    std::free(p);
    return active;
}

// Opens a plain window over a connection of its own, so that to the window manager it is a
// different program from the test. window_ is set only after the window has been framed; after an
// earlier return it stays empty, which framedOtherProgram takes as a reason to try again.
OtherProgram::OtherProgram(const std::string& title) {
    if (!desktop().missing().empty())
        return;
    int screenNumber = 0;
    c_ = xcb_connect(desktop().display().c_str(), &screenNumber);
    if (!c_ || xcb_connection_has_error(c_))
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
    // The display string names a screen by number, while the setup lists the screens in order, so
    // this steps forward to it.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    const xcb_window_t w = xcb_generate_id(c_);
    const std::uint32_t values[] = {screen->white_pixel};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen->root, 200, 200, 640, 480, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    const auto intern = [this](const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    // The properties are set before the window is mapped, because a window manager reads them when
    // it takes the window over. The title goes into the old property and the UTF-8 one, as
    // windows() and managedTitled read only the latter.
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, intern("_NET_WM_NAME"), intern("UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    // It takes the keys, and the keyboard when the window manager gives it (the input hint), as a plain
    // program does.
    const std::uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
    xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &keys);
    // The first word says which hints are given, here the input hint, and the second sets it to
    // true. The others stay 0 and are not marked as given.
    const std::uint32_t hints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_map_window(c_, w);
    xcb_flush(c_);
    // A window manager frames a window by giving it a new parent, so a parent other than the root
    // shows that it has been taken over.
    const bool framed = waitFor(
        [&] {
            auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
            const bool inFrame = tree && tree->parent != tree->root;
            std::free(tree);
            return inFrame;
        },
        10s);
    if (!framed)
        return;
    // Holds the place and size asked for at creation, not those the window manager settled on.
    // Desktop::windows reads the current ones.
    ShownWindow shown;
    shown.id = w;
    shown.title = title;
    shown.x = 200;
    shown.y = 200;
    shown.width = 640;
    shown.height = 480;
    window_ = shown;
}

// Closing the connection is enough: the server then removes the client's window and lets go of the
// chords holdChord took.
OtherProgram::~OtherProgram() {
    if (c_)
        xcb_disconnect(c_);
}

// One request, with the source before the time. Whether and when the window comes forward is up to
// the window manager, so focus() and activate() check and ask again.
void Desktop::sendActivation(const ShownWindow& w) const {
    // Asked for by the person (a pager: source 2).
    askWindowManager(c_, root_, w.id, atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME});
}

// Brings the window to the front with the keyboard in it, and returns true only when both hold at
// the same moment. It stops as soon as they do; the time limit matters only when they do not.
bool Desktop::activate(const ShownWindow& w) const {
    const xcb_window_t top = topLevelOf(w.id);
    const auto inFront = [&] {
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (!tree)
            return false;
        // The children come bottom first: the front window is the last one shown.
        xcb_window_t front = 0;
        const xcb_window_t* tops = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, tops[i]), nullptr);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) {
                auto* g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, tops[i]), nullptr);
                // Windows of 20 pixels or less in either direction are programs' helpers that
                // nobody sees. If they counted, one lying on top would keep the wanted window from
                // being seen as the front one.
                if (g && g->width > 20 && g->height > 20)
                    front = tops[i];
                std::free(g);
            }
            std::free(a);
        }
        std::free(tree);
        // The front window is compared with the top level, since with a frame it is the frame that
        // is stacked. ready() is asked last, because it costs several more round trips.
        return front == top && ready(w);
    };
    // Asked again each second: a window that maps after the request (one just opened, on a busy machine)
    // takes the front and the focus, as it would from a person, who would then click again. The bound is
    // the window manager's time on a loaded machine, not the wait itself: it ends when the window is in
    // front.
    const auto until = std::chrono::steady_clock::now() + 60s;
    do {
        sendActivation(w);
        if (waitFor(inFront, 1s))
            return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// Asks for a new size of the window's own area, without its frame. The window manager intercepts
// the request and may settle on another size, and nothing waits for it here, so a test has to look
// for the new size itself.
void Desktop::resize(const ShownWindow& w, int width, int height) const {
    const std::uint32_t size[] = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    xcb_configure_window(c_, w.id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(c_);
}

// Moves the pointer and then presses and releases the left button. The server treats the events as
// those of a real mouse, so the click goes to whatever window is on top at that point. Coordinates
// are those of the whole screen.
void Desktop::click(int x, int y) const {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
}

void Desktop::pointTo(int x, int y) const {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    xcb_flush(c_);
}

// Presses or releases the left button on its own. With pointTo() between the two calls it makes a
// drag; a button left pressed stays down for whatever comes next.
void Desktop::button(bool down) const {
    xcb_test_fake_input(c_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                        0);
    xcb_flush(c_);
}

// Finds out whether some client holds the pointer, as an open menu or a drag does, by trying to
// take it: the server refuses while another client has it.
bool Desktop::pointerHeld() const {
    auto* reply =
        xcb_grab_pointer_reply(c_,
                               xcb_grab_pointer(c_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    // The attempt succeeded, so the pointer is now this connection's and has to be released at
    // once, or other programs would get no more clicks.
    if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS)
        xcb_ungrab_pointer(c_, XCB_CURRENT_TIME);
    std::free(reply);
    xcb_flush(c_);
    return held;
}

// Moves the pointer and says whether it is over the bare desktop, with no window below it. The
// query is answered after the motion has been handled, so it describes the new place.
bool Desktop::hover(int x, int y) const {
    pointTo(x, y);
    auto* pointer = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
    const bool bare = pointer && pointer->child == XCB_WINDOW_NONE;
    std::free(pointer);
    return bare;
}

// Turns the wheel at a point. X reports the wheel as buttons, 5 for down and 4 for up, one press
// and release for each notch: -3 gives three clicks of button 4, and 0 only moves the pointer.
void Desktop::wheel(int x, int y, int clicks) const {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<std::int16_t>(x),
                        static_cast<std::int16_t>(y), 0);
    const std::uint8_t button = clicks > 0 ? 5 : 4;
    for (int i = 0; i < std::abs(clicks); ++i) {
        xcb_test_fake_input(c_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(c_);
}

// The flags are 1 << 8 for x, 1 << 9 for y and 2 << 12 for the source, together 0x2300. Width and
// height are neither flagged nor given, so the size stays as it is. Negative positions survive the
// cast, as the same 32 bits are read back as signed.
void Desktop::moveByWindowManager(const ShownWindow& w, int x, int y) const {
    // The window's own gravity (0), x and y given, from a pager (source 2).
    askWindowManager(
        c_, root_, w.id, atom("_NET_MOVERESIZE_WINDOW"),
        {(1u << 8) | (1u << 9) | (2u << 12), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)});
}

// The frame's widths as the window manager reports them, in the order left, right, top, bottom.
// The result has either four values or none: without the property, or with one of another size, it
// is empty.
std::vector<std::uint32_t> Desktop::frameExtents(const ShownWindow& w) const {
    std::vector<std::uint32_t> out;
    auto* p = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w.id, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
    if (p && p->format == 32 && xcb_get_property_value_length(p) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
        out.assign(v, v + 4);
    }
    std::free(p);
    return out;
}

// Types the text one key after another into whatever has the keyboard. A capital is its small
// letter with Shift, so "Hi" becomes Shift+h and then i. Other characters go without Shift, so
// they should be ones a key types by itself.
void Desktop::type(const std::string& text) const {
    for (const char ch : text) {
        // Through unsigned char, because isupper and tolower are undefined for negative values,
        // which a plain char may hold.
        const auto c = static_cast<unsigned char>(ch);
        const auto key = static_cast<std::uint32_t>(std::tolower(c));
        if (std::isupper(c))
            chord({XKB_KEY_Shift_L}, key);
        else
            chord({}, ch == ' ' ? XKB_KEY_space : key);
    }
}

// Waits until a text field on the screen has the focus according to the program itself. Keys sent
// earlier could go to another control, even when the window already has the keyboard. An empty
// `match` accepts any such field.
bool Desktop::waitFocusedField(pid_t pid, const std::function<bool(const AccessibleNode&)>& match,
                               std::chrono::milliseconds limit) const {
    return waitFor(
        [&] {
            const auto tree = accessibleTree(pid);
            return tree && tree->find([&](const AccessibleNode& n) {
                return n.showing && n.focused && n.role == "text" && (!match || match(n));
            });
        },
        limit);
}

// Presses the modifiers in the order given, then the key, and releases them in reverse order, as a
// hand would. Everything is queued first and sent by one flush, so no modifier stays down between
// calls.
void Desktop::chord(const std::vector<std::uint32_t>& modifiers, std::uint32_t key) const {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c_);
    auto code = [&](std::uint32_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        // A keysym may sit on several keys, and the first is taken. 0 means that no key has it.
        const xcb_keycode_t c = codes ? codes[0] : 0;
        std::free(codes);
        return c;
    };
    for (const auto m : modifiers)
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code(m), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_PRESS, code(key), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, code(key), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code(*m), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
    xcb_key_symbols_free(symbols);
}

// Made on first use, because it needs the bus address that the constructor sets late, and tests
// that read no texts do without it. Callers check a11yMissing_ beforehand, since without the bus
// there is nothing to read from.
AccessibleReader& Desktop::reader() const {
    if (!reader_)
        reader_ = std::make_unique<AccessibleReader>(bus_);
    return *reader_;
}

namespace {

// Whether the process runs: one that has ended but not yet been waited for (a second start that handed over)
// is still there to kill(), as a zombie.
bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    // The program's name stands in parentheses and may contain spaces or parentheses itself, so
    // the last one is looked for. In "42 (a) b) S 1" the state is the S two places after it. Z is
    // a zombie and X a dead process; neither runs any more.
    const auto end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z' && line[end + 2] != 'X';
}

} // namespace

// Waits until the program has a window on the screen and a window on the accessibility bus, in
// either order. An empty answer means that it is up, otherwise it says what was lacking. A desktop
// that cannot run gives its own reason right away.
std::string Desktop::waitUp(pid_t pid, std::chrono::milliseconds limit) const {
    if (!a11yMissing_.empty() || !missing_.empty())
        return !missing_.empty() ? missing_ : a11yMissing_;
    bool mapped = false, joined = false, alive = true;
    waitFor(
        [&] {
            alive = running(pid);
            // Once seen, a window counts from then on, so a start window that closes before the
            // program has joined the bus does not undo the first half.
            mapped = mapped || !windows(pid).empty();
            // Joined with a window: a program that has loaded GTK joins with GTK's root as well, windowless
            // until GTK shows one.
            if (!joined)
                for (const auto& root : reader().programs(pid))
                    joined = joined || !reader().children(root).empty();
            // Ends at once when the process has ended, instead of waiting out the limit for a
            // program that cannot come up any more.
            return !alive || (mapped && joined);
        },
        limit);
    if (!alive)
        return "process " + std::to_string(pid) + " ended before it was up";
    if (!mapped)
        return "no window of process " + std::to_string(pid) + " was mapped within " +
               std::to_string(limit.count() / 1000) + " s";
    if (!joined)
        return "process " + std::to_string(pid) + " did not join the accessibility bus within " +
               std::to_string(limit.count() / 1000) + " s";
    return {};
}

// Finds the desktop a program was started on from the environment it was given, and waits for the
// program there. The outcome is dropped: a test that needs to know asks waitUp itself.
void waitUpOnTheTestDesktop(pid_t pid, const std::map<std::string, std::string>& env) {
    auto value = [&](const char* key) {
        const auto at = env.find(key);
        return at == env.end() ? std::string() : at->second;
    };
    // Only where a desktop was made for it: a program started offscreen or on Wayland has none to be up on.
    if (value("QT_QPA_PLATFORM") != "xcb" || value("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != "1")
        return;
    // Display and bus must both match, since either alone does not prove that the program belongs
    // to this desktop.
    for (const Desktop* d : desktopsMade())
        if (!value("DISPLAY").empty() && d->display() == value("DISPLAY") &&
            d->busAddress() == value("DBUS_SESSION_BUS_ADDRESS")) {
            (void)d->waitUp(pid);
            return;
        }
}

std::optional<AccessibleNode> Desktop::accessibleTree(pid_t pid) const {
    return readTree(pid, false);
}

// Reads the tree of one window found by name, not of the whole program, which spares the calls for
// the other windows. The first root that has such a window answers.
std::optional<AccessibleNode> Desktop::accessibleWindow(pid_t pid, const std::string& name) const {
    if (!a11yMissing_.empty() || !missing_.empty())
        return std::nullopt;
    for (const auto& root : reader().programs(pid))
        if (auto window = reader().windowTree(root, name))
            return window;
    return std::nullopt;
}

std::optional<AccessibleNode> Desktop::fullAccessibleTree(pid_t pid) const {
    return readTree(pid, true);
}

// Reads what a program shows over the accessibility bus. A program may have joined with several
// roots, one for each toolkit it loaded. Their windows are gathered below the first, so callers
// search a single tree.
std::optional<AccessibleNode> Desktop::readTree(pid_t pid, bool full) const {
    if (!a11yMissing_.empty() || !missing_.empty())
        return std::nullopt;
    // The windows of each root the program joined with, under the first.
    std::optional<AccessibleNode> tree;
    for (const auto& root : reader().programs(pid)) {
        auto read = full ? reader().fullTree(root) : reader().tree(root);
        if (!read)
            continue;
        if (!tree)
            tree = std::move(read);
        else
            for (auto& window : read->children)
                tree->children.push_back(std::move(window));
    }
    // A program that stopped answering leaves a tree with parts missing. That is reported as a
    // failure of the test and no tree is returned, because a search in the rest would find a
    // control "absent" that was merely not read.
    if (!reader().stalled().empty())
        ADD_FAILURE() << "the accessible tree of process " << pid
                      << " could not be read: " << reader().stalled();
    return reader().stalled().empty() ? tree : std::nullopt;
}

bool Desktop::press(pid_t pid, const std::string& role, const std::string& name) const {
    return act(pid, role, name,
               [](AccessibleReader& reader, const AccessibleReader::Element& e) { return reader.press(e); });
}

// Does something to a control found by role and name, looking through the program's roots until
// one has it on the screen. False means that it was not found or that `what` reported no success.
// A program that stopped answering is also recorded as a failure, so that it is not taken for a
// missing control.
bool Desktop::act(
    pid_t pid, const std::string& role, const std::string& name,
    const std::function<bool(AccessibleReader&, const AccessibleReader::Element&)>& what) const {
    if (!a11yMissing_.empty() || !missing_.empty())
        return false;
    std::optional<AccessibleReader::Element> found;
    // A root is skipped once the control has been found or the program has stopped answering, as
    // each further question would only wait again.
    for (const auto& root : reader().programs(pid))
        if (!found && reader().stalled().empty())
            found = reader().findShowing(root, role, name);
    const bool took = found && what(reader(), *found);
    if (!reader().stalled().empty())
        ADD_FAILURE() << "acting on " << role << " \"" << name << "\" of process " << pid
                      << " found no answer: " << reader().stalled();
    return took;
}

namespace {

// The window manager this test program runs with; empty until a test chooses one or the desktop is
// made.
std::optional<WindowManager>& chosenManager() {
    static std::optional<WindowManager> chosen;
    return chosen;
}

} // namespace

// The one desktop shared by the tests, started on the first call and kept until the program ends.
// Making it also settles the window manager, so that a later chooseWindowManager cannot report one
// that is not running.
Desktop& desktop() {
    static Desktop d("2560x1600", chosenManager().value_or(WindowManager::openbox));
    if (!chosenManager())
        chosenManager() = WindowManager::openbox;
    return d;
}

// The first choice stands for the whole run, and the result says whether it is the one asked for.
// If desktop() was called before, openbox has been settled: asking for mutter then gives false,
// asking for openbox true.
bool chooseWindowManager(WindowManager manager) {
    if (!chosenManager())
        chosenManager() = manager;
    return *chosenManager() == manager;
}

WaylandDesktop::WaylandDesktop(int scale, int width, int height, Output where)
    : scale_(scale), width_(width), height_(height) {
    // All the tools are looked for before anything is started, so that a test can be skipped with
    // a clear reason. The screenshooter and the debug client are needed as much as the compositor,
    // since output() and windows() read through them.
    for (const char* needed : {"weston", "weston-screenshooter", "weston-debug"})
        if (!onPath(needed)) {
            missing_ = std::string(needed) + " (weston) is not installed";
            return;
        }
    // Without this plugin a program told to use Qt's wayland platform could not open a window, and
    // the failure would look like the program's own.
    const std::filesystem::path plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
    if (!std::filesystem::exists(plugins / "platforms" / "libqwayland-generic.so")) {
        missing_ = "Qt's Wayland platform (qt6-wayland) is not installed";
        return;
    }
    // Either weston shows its output as a window on the test's X desktop, where takeKeyboard() can
    // give it the keyboard, or it runs headless. Only the first needs the X desktop, so only then
    // does a missing one count.
    const bool onX = where == Output::onTheTestDesktop;
    if (onX && !desktop().missing().empty()) {
        missing_ = desktop().missing();
        return;
    }
    // --debug opens the screenshooter and the scene graph to any client.
    weston_.start({"weston", onX ? "--backend=x11-backend.so" : "--backend=headless-backend.so",
                   "--use-pixman", "--socket=wayland-test", "--width=" + std::to_string(width),
                   "--height=" + std::to_string(height), "--scale=" + std::to_string(scale), "--debug",
                   "--idle-time=0"},
                  environmentWith({{"XDG_RUNTIME_DIR", runtime_.path().string()},
                                   {"DISPLAY", onX ? desktop().display() : std::string()}}));
    // Ready once its desktop shell has drawn the background.
    if (!waitFor([this] { return output() && output()->colours() > 16; }, 20s))
        missing_ = "weston did not start";
}

NestedMutter::NestedMutter(int scale, int width, int height) {
    // This compositor draws into a window on the test's X server and uses its session bus, so
    // without that desktop it cannot run at all.
    if (!desktop().missing().empty()) {
        missing_ = desktop().missing();
        return;
    }
    if (!onPath("mutter")) {
        missing_ = "mutter (GNOME's compositor) is not installed";
        return;
    }
    const std::filesystem::path plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
    if (!std::filesystem::exists(plugins / "platforms" / "libqwayland-generic.so")) {
        missing_ = "Qt's Wayland platform (qt6-wayland) is not installed";
        return;
    }
    ::chmod(runtime_.path().c_str(), 0700);
    // Its output's size and scale as its nested back end reads them.
    mutter_.start({"mutter", "--wayland", "--nested", "--no-x11", "--wayland-display=tandro-mutter"},
                  environmentWith({{"DISPLAY", desktop().display()},
                                   {"XDG_RUNTIME_DIR", runtime_.path().string()},
                                   {"DBUS_SESSION_BUS_ADDRESS", desktop().busAddress()},
                                   {"MUTTER_DEBUG_DUMMY_MODE_SPECS",
                                    std::to_string(width) + "x" + std::to_string(height)},
                                   {"MUTTER_DEBUG_DUMMY_MONITOR_SCALES", std::to_string(scale)}}));
    // Ready once its socket listens and its output shows on the X server, drawn.
    if (!waitFor([this] { return std::filesystem::exists(display()) && output() && output()->colours() > 0; },
                 30s))
        missing_ = "mutter --wayland --nested did not start on the test's X server";
}

// The socket's full path and not just its name: Wayland clients accept an absolute path, so a
// program need not share the compositor's runtime folder. The last part must equal the name the
// constructor passes to mutter.
std::string NestedMutter::display() const {
    return (runtime_.path() / "tandro-mutter").string();
}

// The compositor's output is its window on the X server, so the picture is taken there. While that
// window is not up yet there is none, which the constructor's wait relies on.
std::optional<WindowPicture> NestedMutter::output() const {
    const auto window = desktop().managedTitled("mutter");
    return window ? desktop().picture(*window) : std::nullopt;
}

// Gives the keyboard to the window that holds weston's output, so that keys sent to the X server
// reach the programs inside. A headless weston has no such window, and the answer is then false
// once the wait has run out.
bool WaylandDesktop::takeKeyboard() const {
    // Its X11 backend titles the output's window "Weston Compositor".
    std::optional<ShownWindow> output;
    // Its window comes once the window manager has framed it, which on a loaded machine can take a while.
    waitFor([&] { return (output = desktop().managedTitled("Weston Compositor")).has_value(); }, 60s);
    return output && desktop().activate(*output);
}

// Stops the compositor for a while, so that its clients get no answers, and then lets it go on.
// The caller is blocked for the same time. Without the check, a process id of 0 would stop the
// tests' own group.
void WaylandDesktop::holdStill(std::chrono::milliseconds held) const {
    if (weston_.pid() <= 0)
        return;
    ::kill(weston_.pid(), SIGSTOP);
    std::this_thread::sleep_for(held);
    ::kill(weston_.pid(), SIGCONT);
}

std::string WaylandDesktop::display() const {
    return (runtime_.path() / "wayland-test").string();
}

// Takes a screenshot with weston's own tool and reads the file it wrote. The colours lose their
// alpha byte, so that they compare with pictures from the X server.
std::optional<WindowPicture> WaylandDesktop::output() const {
    const std::filesystem::path folder = runtime_.path() / "shots";
    std::error_code ec;
    // The folder is emptied first, so a picture found in it afterwards is the new one. With `ec` a
    // file error is not thrown; it ends in there being no picture.
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    // It writes its picture into the folder it runs in.
    run({"sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", folder.string()},
        environmentWith({{"XDG_RUNTIME_DIR", runtime_.path().string()}, {"WAYLAND_DISPLAY", display()}}), {},
        nullptr);
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        QImage image(QString::fromStdString(e.path().string()));
        if (image.isNull())
            continue;
        // Converted to four bytes a pixel, because the lines are read as QRgb below, whatever
        // format the file had.
        image = image.convertToFormat(QImage::Format_RGB32);
        WindowPicture picture;
        picture.width = image.width();
        picture.height = image.height();
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                picture.pixels.push_back(line[x] & 0xffffff);
        }
        return picture;
    }
    return std::nullopt;
}

// Reads the windows and their places from weston's scene graph, a text in which a view's line is
// followed by lines about it. Each view starts an entry, and the lines after it fill in the latest
// one. Without weston's answer the list is empty.
std::vector<PlacedWindow> WaylandDesktop::windows() const {
    std::string graph;
    run({"weston-debug", "scene-graph"},
        environmentWith({{"XDG_RUNTIME_DIR", runtime_.path().string()}, {"WAYLAND_DISPLAY", display()}}), {},
        &graph);
    // "View 0 (role xdg_toplevel, PID 18306, surface ID 30, top-level window 'Ask tandro' of tandro, 0x…):",
    // then its "position: (593, 217) -> (1313, 687)" and "[not opaque]", "[opaque: …]" or "[fully opaque]".
    static const std::regex view(R"(^\s*View \d+ \(role ([^,]+), PID (\d+), [^,]+, (.*), 0x[0-9a-f]+\):$)");
    static const std::regex position(R"(^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)$)");
    // The title reaches to the last "' of ", so one with apostrophes in it is kept whole.
    static const std::regex title(R"(^top-level window '(.*)' of .*$)");
    std::vector<PlacedWindow> out;
    std::istringstream lines(graph);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, m, view)) {
            PlacedWindow w;
            w.role = m[1];
            w.pid = static_cast<pid_t>(std::stol(m[2]));
            const std::string what = m[3];
            std::smatch t;
            // A view that is no top-level window, such as a popup, has no quoted title, and its
            // whole description stands in for one.
            w.title = std::regex_match(what, t, title) ? std::string(t[1]) : what;
            out.push_back(std::move(w));
        } else if (!out.empty() && std::regex_match(line, m, position)) {
            const int x0 = std::stoi(m[1]), y0 = std::stoi(m[2]), x1 = std::stoi(m[3]), y1 = std::stoi(m[4]);
            // The graph counts in logical units while screenshots count in pixels, so the scale is
            // applied here. At scale 2, (593, 217) -> (1313, 687) becomes x 1186, y 434, width
            // 1440 and height 940.
            out.back().place = {x0 * scale_, y0 * scale_, (x1 - x0) * scale_, (y1 - y0) * scale_};
        } else if (!out.empty() && line.find("opaque") != std::string::npos) {
            // Partly opaque counts as opaque here; only the explicit "[not opaque]" makes it
            // false.
            out.back().opaque = line.find("[not opaque]") == std::string::npos;
        }
    }
    return out;
}

// An empty address stands for a bus of its own, which the other constructor then starts.
AppearancePortal::AppearancePortal() : AppearancePortal(std::string()) {}

AppearancePortal::AppearancePortal(std::string bus) : address_(std::move(bus)) {
    if (::access("/usr/bin/python3", X_OK) != 0) {
        missing_ = "python3 (for python3-dbusmock's stand-in of the portal) is not installed";
        return;
    }
    if (address_.empty())
        address_ = startBus(bus_, environmentWith({{"XDG_RUNTIME_DIR", busRuntimeFolder()}}));
    if (address_.empty()) {
        missing_ = "dbus-daemon could not start a session bus";
        return;
    }
    // "color-scheme" 2 is light; the portal's first version wraps the value in a second variant.
    const std::string templ = (dir_.path() / "settings_portal.py").string();
    std::ofstream(templ) << "import dbus\n"
                            "BUS_NAME = 'org.freedesktop.portal.Desktop'\n"
                            "MAIN_OBJ = '/org/freedesktop/portal/desktop'\n"
                            "MAIN_IFACE = 'org.freedesktop.portal.Settings'\n"
                            "SYSTEM_BUS = False\n"
                            "def load(mock, parameters):\n"
                            "    mock.AddMethod(MAIN_IFACE, 'Read', 'ss', 'v',\n"
                            "                   'ret = dbus.UInt32(2, variant_level=2)')\n";
    const bool up = startStandIn(portal_, templ, environmentWith({{"DBUS_SESSION_BUS_ADDRESS", address_}}),
                                 "org.freedesktop.portal.Desktop");
    if (!up)
        missing_ = "python3-dbusmock's stand-in of the portal did not come up";
}

void AppearancePortal::turnDark() {
    run({"/usr/bin/python3", "-c",
         "import dbus\n"
         "o = dbus.SessionBus().get_object('org.freedesktop.portal.Desktop', "
         "'/org/freedesktop/portal/desktop')\n"
         "o.EmitSignal('org.freedesktop.portal.Settings', 'SettingChanged', 'ssv', "
         "['org.freedesktop.appearance', "
         "'color-scheme', dbus.UInt32(1, variant_level=1)], dbus_interface='org.freedesktop.DBus.Mock')\n"},
        environmentWith({{"DBUS_SESSION_BUS_ADDRESS", address_}}), {}, nullptr);
}

void Desktop::minimize(const ShownWindow& w) const {
    askWindowManager(c_, root_, w.id, atom("WM_CHANGE_STATE"), {3}); // IconicState
}

// WM_STATE is written by the window manager and begins with the state, 3 being iconic. It changes
// some time after minimize() has asked, so a test repeats the question.
bool Desktop::minimized(const ShownWindow& w) const {
    const xcb_atom_t state = atom("WM_STATE");
    auto* p = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w.id, state, state, 0, 2), nullptr);
    const bool iconic = p && xcb_get_property_value_length(p) >= 4 &&
                        *static_cast<const std::uint32_t*>(xcb_get_property_value(p)) == 3;
    std::free(p);
    return iconic;
}

// Sets the number of workspaces, then shows the one at `index`, counted from 0: (1, 2) makes two
// and shows the second. Each step is awaited up to 10 seconds, and false means that the window
// manager did not follow.
bool Desktop::showWorkspace(int index, int count) const {
    const auto ask = [&](const char* what, std::uint32_t value) {
        askWindowManager(c_, root_, root_, atom(what), {value, XCB_CURRENT_TIME});
    };
    const auto number = [&](const char* what) {
        auto* p = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, root_, atom(what), XCB_ATOM_CARDINAL, 0, 1), nullptr);
        // A missing property reads as -1, which cannot equal a count or an index, so the wait goes
        // on.
        const long n = p && xcb_get_property_value_length(p) >= 4
                           ? static_cast<long>(*static_cast<const std::uint32_t*>(xcb_get_property_value(p)))
                           : -1;
        std::free(p);
        return n;
    };
    ask("_NET_NUMBER_OF_DESKTOPS", static_cast<std::uint32_t>(count));
    // The number has to be in force before the switch is asked for, since a window manager need
    // not accept a workspace that does not exist yet.
    if (!waitFor([&] { return number("_NET_NUMBER_OF_DESKTOPS") == count; }, 10s))
        return false;
    ask("_NET_CURRENT_DESKTOP", static_cast<std::uint32_t>(index));
    return waitFor([&] { return number("_NET_CURRENT_DESKTOP") == index; }, 10s);
}

// Forces the screen saver on or resets it at once, without waiting for the idle time.
void Desktop::screenSaver(bool on) const {
    xcb_force_screen_saver(c_, on ? XCB_SCREEN_SAVER_ACTIVE : XCB_SCREEN_SAVER_RESET);
    xcb_flush(c_);
}

// Lays a black window over the whole screen and returns its id, which uncover() needs to remove
// it. It belongs to this desktop's connection and stays until then or until that closes.
std::uint32_t Desktop::coverScreen() const {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const xcb_window_t cover = xcb_generate_id(c_);
    // Past the window manager, as a lock screen is, and black.
    const std::uint32_t values[] = {screen->black_pixel, 1};
    // The values must stand in the order of their flags' bits, the background first and then the
    // override. The server tells them apart by position alone.
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, cover, root_, 0, 0, screen->width_in_pixels,
                      screen->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c_, cover);
    const std::uint32_t top[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c_, cover, XCB_CONFIG_WINDOW_STACK_MODE, top);
    // Waits until the server has handled the requests, so that the screen is covered when this
    // returns.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    return cover;
}

void Desktop::uncover(std::uint32_t cover) const {
    xcb_destroy_window(c_, cover);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// Waits up to 60 seconds for the program's main window. windows() lists the stack bottom first and
// the last match is kept, so of several the frontmost is returned.
std::optional<ShownWindow> Desktop::mainWindow(pid_t pid) const {
    std::optional<ShownWindow> main;
    waitFor(
        [&] {
            for (const auto& w : windows(pid))
                if (isMainWindow(w))
                    main = w;
            return main.has_value();
        },
        60s);
    return main;
}

// Cuts a window out of a screenshot of the whole output. The first view of the process whose title
// contains `titled` and that is at least `narrowest` pixels wide is taken. Whatever covers the
// window is in the picture too, unlike in Desktop::picture.
std::optional<WindowPicture> WaylandDesktop::picture(pid_t pid, const std::string& titled,
                                                     int narrowest) const {
    for (const auto& w : windows()) {
        if (w.pid != pid || w.title.find(titled) == std::string::npos || w.place.width < narrowest)
            continue;
        const auto out = output();
        if (!out)
            return std::nullopt;
        WindowPicture part;
        // Limits the cut to the output's right and lower edges. With an output 1280 wide, a window
        // at x = 1000 that is 400 wide gives 280 columns, and one beyond the edge gives none.
        part.width = std::max(0, std::min(w.place.width, out->width - w.place.x));
        part.height = std::max(0, std::min(w.place.height, out->height - w.place.y));
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x)
                part.pixels.push_back(out->at(w.place.x + x, w.place.y + y));
        return part;
    }
    return std::nullopt;
}

// Tries up to three times, since on a loaded machine a window may not be framed in time. A failed
// attempt is destroyed before the next one, and its window goes with it. The result is null when
// none succeeded.
std::unique_ptr<OtherProgram> framedOtherProgram(const std::string& title) {
    for (int attempt = 0; attempt < 3; ++attempt)
        if (auto other = std::make_unique<OtherProgram>(title); other->window())
            return other;
    return nullptr;
}

namespace {
// The first key code that types `keysym` on the connection's keyboard; 0 for none.
xcb_keycode_t keycodeOf(xcb_connection_t* c, std::uint32_t keysym) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}
} // namespace

// Presses or releases one key without its counterpart. A key left pressed stays down for the
// programs tested afterwards, so each press needs a release from the caller.
void Desktop::key(std::uint32_t keysym, bool down) const {
    xcb_test_fake_input(c_, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodeOf(c_, keysym), XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
}

// Presses a key and lets the server release it after `held`. This returns straight away, so the
// key may still be down; later requests on this connection wait behind the release.
void Desktop::tap(std::uint32_t keysym, std::chrono::milliseconds held) const {
    const xcb_keycode_t code = keycodeOf(c_, keysym);
    xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // XTEST's own delay: the server holds the release back that long after the press.
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, static_cast<std::uint32_t>(held.count()), XCB_NONE, 0, 0,
                        0);
    xcb_flush(c_);
}

// Takes a key combination for this program on the whole screen, as another program's global
// shortcut would. The server refuses it when a different client already has it. Once taken, it
// lasts until this object closes its connection.
bool OtherProgram::holdChord(std::uint16_t modifiers, std::uint32_t keysym) {
    if (!c_)
        return false;
    const xcb_keycode_t code = keycodeOf(c_, keysym);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        c_, xcb_grab_key_checked(c_, 0, root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // To the server a key code of 0 means any key, so success with it says nothing about `keysym`,
    // and it does not count as held.
    const bool held = code != 0 && !error;
    std::free(error);
    return held;
}

// Prepares a launcher like those that take the whole keyboard while open: a bar across the top of
// the screen that bypasses the window manager. It is created here but shown only by open(). If the
// X server cannot be reached, the later calls do nothing.
GrabbingLauncher::GrabbingLauncher() {
    if (!desktop().missing().empty())
        return;
    int screenNumber = 0;
    c_ = xcb_connect(desktop().display().c_str(), &screenNumber);
    if (!c_ || xcb_connection_has_error(c_))
        return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    // In the order of the flags' bits: background, override, events. The key presses asked for
    // here are what typed() reads.
    const std::uint32_t values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, screen->width_in_pixels, 24, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_flush(c_);
}

// Closing the connection removes the window and also releases the keyboard if it is still held.
GrabbingLauncher::~GrabbingLauncher() {
    if (c_)
        xcb_disconnect(c_);
}

// Shows the bar and takes the keyboard, starting with nothing typed. True means that keys now go
// to this launcher and to no other program.
bool GrabbingLauncher::open() {
    if (!c_ || xcb_connection_has_error(c_))
        return false;
    xcb_map_window(c_, window_);
    typed_.clear();
    const auto until = std::chrono::steady_clock::now() + 1s;
    // The server refuses while another client holds the keyboard or the bar is not yet visible, so
    // it is asked again every millisecond for a second. Giving up after one refusal would make the
    // result a matter of timing.
    do {
        auto* grab = xcb_grab_keyboard_reply(
            c_, xcb_grab_keyboard(c_, 1, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const bool held = grab && grab->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(grab);
        if (held)
            return true;
        std::this_thread::sleep_for(1ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// Gives the keyboard back and hides the bar. The round trip at the end makes sure that both have
// happened when the caller goes on to type elsewhere.
void GrabbingLauncher::close() {
    if (!c_)
        return;
    xcb_ungrab_keyboard(c_, XCB_CURRENT_TIME);
    xcb_unmap_window(c_, window_);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// Returns the letters received since open(), adding those that came since the last call. Calling
// it repeatedly loses nothing, because typed_ keeps what was read before.
std::string GrabbingLauncher::typed() {
    if (!c_)
        return typed_;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c_);
    // The server sends what it has for a client in order, so once this reply is here, the key
    // events that came before it are in the queue and the loop below sees them.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
        if ((e->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(e);
            // Column 0 is the key without Shift, so a capital is noted as its small letter.
            // Everything but a to z is left out, including the modifiers of a shortcut.
            const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, key->detail, 0);
            if (sym >= 'a' && sym <= 'z')
                typed_ += static_cast<char>(sym);
        }
        std::free(e);
    }
    xcb_key_symbols_free(symbols);
    return typed_;
}

} // namespace tandro::test
