/*
 * Runs the Orca screen reader under test and turns its debug log into the phrases it spoke. One
 * type brings up a private pair of D-Bus daemons and gives out their addresses once both take
 * connections; the other starts Orca on a pair of buses with a pseudo-terminal as its debug file.
 * A background thread drains that terminal into a string guarded by a mutex, and the queries on
 * speech work on a copy of it, so they can be polled while Orca runs. At the end the child goes
 * first, then the thread, then the descriptors the thread reads.
 */
#include "tests/TandroDesktop/orca_reader.hpp"

#include "tests/TandroDesktop/program_support.hpp"
#include "tests/support/session_bus.hpp"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tandro::test {

namespace {

using namespace std::chrono_literals;

// Where `program` is on PATH, or nothing.
std::filesystem::path onPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    // Empty entries are passed over, so the current directory, which an empty PATH entry stands
    // for, is not searched. An unset PATH gives no entries and an empty result.
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0)
            return std::filesystem::path(dir) / program;
    return {};
}

// Whether a bus takes connections at the socket `path`.
bool listening(const std::filesystem::path& path) {
    // A socket file can exist before its daemon listens, so the probe makes a real connection and
    // drops it at once.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    const std::string p = path.string();
    // A path as long as sun_path is refused too: the copy below writes no terminator and relies on
    // a zero left over from the zeroed struct.
    if (p.size() >= sizeof at.sun_path) {
        ::close(fd);
        return false;
    }
    p.copy(at.sun_path, p.size());
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
    ::close(fd);
    return ok;
}

// Orca's own start as a module, run without its look for other Orcas of the user (argv: Orca's start, then
// its arguments).
constexpr const char* kStart = R"(import importlib.machinery, importlib.util, sys
loader = importlib.machinery.SourceFileLoader("orca_start", sys.argv[1])
start = importlib.util.module_from_spec(importlib.util.spec_from_loader("orca_start", loader))
loader.exec_module(start)
start.otherOrcas = lambda: []
sys.argv = ["orca"] + sys.argv[2:]
sys.exit(start.main())
)";

// The interpreter Orca's start names on its first line ("#!/usr/bin/python3").
std::string interpreterOf(const std::filesystem::path& start) {
    // A start that can't be opened leaves the line empty, which falls to python3 like a first line
    // without "#!".
    std::ifstream in(start);
    std::string first;
    std::getline(in, first);
    return first.starts_with("#!") ? first.substr(2) : std::string("python3");
}

} // namespace

bool installed(const char* program) {
    return !onPath(program).empty();
}

// Starts both daemons, then waits up to 20 seconds for their sockets. The constructor reports no
// failure itself: the addresses stay empty, and ready() tells the caller.
OtherBuses::OtherBuses() {
    const auto session = dir_.path() / "session";
    const auto accessibility = dir_.path() / "accessibility";
    std::filesystem::create_directories(dir_.path() / "runtime");
    std::filesystem::permissions(dir_.path() / "runtime", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Neither knows the display: the accessibility bus's registry then takes no keys of the X server's.
    const std::vector<std::string> env{"HOME=" + dir_.path().string(),
                                       "XDG_RUNTIME_DIR=" + (dir_.path() / "runtime").string(),
                                       "DBUS_SESSION_BUS_ADDRESS=unix:path=" + session.string(),
                                       "PATH=" + std::string(path ? path : "/usr/bin:/bin")};
    // Its session bus starts at-spi's launcher, whose status a screen reader reads there.
    sessionDaemon_.start({"dbus-daemon", "--config-file=" + sessionBusConfiguration({"org.a11y.Bus"}),
                          "--nofork", "--address=unix:path=" + session.string()},
                         env);
    // The accessibility bus as at-spi's launcher starts it, with its registry, which finds the bus by the
    // address it is given.
    std::vector<std::string> own = env;
    // Only the second daemon gets this variable; the session daemon was started with the plain
    // list.
    own.push_back("AT_SPI_BUS_ADDRESS=unix:path=" + accessibility.string());
    accessibilityDaemon_.start({"dbus-daemon", "--config-file=/usr/share/defaults/at-spi2/accessibility.conf",
                                "--nofork", "--address=unix:path=" + accessibility.string()},
                               own);
    // Both addresses are set together or not at all, so a single live bus does not count as ready.
    if (waitFor([&] { return listening(session) && listening(accessibility); }, 20s)) {
        session_ = "unix:path=" + session.string();
        accessibility_ = "unix:path=" + accessibility.string();
    }
}

bool OtherBuses::ready() const {
    return !session_.empty() && !accessibility_.empty();
}

// The empty accessibility address leaves AT_SPI_BUS_ADDRESS out of Orca's environment.
Orca::Orca() : Orca(ReaderBuses{desktop().busAddress(), {}}) {}

// Each early return below leaves started_ false and the object safe to destroy, since the
// descriptors begin at -1 and the destructor closes only those that were opened.
Orca::Orca(const ReaderBuses& buses) {
    const std::filesystem::path h = home_.path();
    const std::filesystem::path start = onPath("orca");
    if (start.empty())
        return;
    std::filesystem::create_directories(h / "prefs");
    std::filesystem::create_directories(h / "runtime");
    std::filesystem::permissions(h / "runtime", std::filesystem::perms::owner_all);
    std::ofstream(h / "prefs" / "user-settings.conf")
        << R"({"general": {"enablePositionSpeaking": true}, "pronunciations": {}, "keybindings": {},)"
        << R"( "profiles": {"default": {"profile": ["Default", "default"],)"
        << R"( "enablePositionSpeaking": true, "pronunciations": {}, "keybindings": {}}}})";
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    terminal_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal_ < 0 || ::grantpt(terminal_) != 0 || ::unlockpt(terminal_) != 0)
        return;
    const char* side = ::ptsname(terminal_);
    if (!side)
        return;
    // ptsname answers in a static buffer that a later call may overwrite, so the name is copied.
    const std::string log = side;
    // Held open here too, so that the terminal stays up until Orca opens its side.
    side_ = ::open(log.c_str(), O_RDWR | O_NOCTTY);
    // Reading begins before Orca starts: a terminal holds little unread output, and once it is
    // full Orca would block in writing its log.
    reading_ = std::jthread([this](std::stop_token stop) { read(stop); });
    const char* path = std::getenv("PATH");
    std::vector<std::string> env{"DISPLAY=" + desktop().display(),
                                 "DBUS_SESSION_BUS_ADDRESS=" + buses.session,
                                 "HOME=" + h.string(),
                                 "XDG_CONFIG_HOME=" + (h / "config").string(),
                                 "XDG_DATA_HOME=" + (h / "data").string(),
                                 "XDG_CACHE_HOME=" + (h / "cache").string(),
                                 "XDG_RUNTIME_DIR=" + (h / "runtime").string(),
                                 "PATH=" + std::string(path ? path : "/usr/bin:/bin"),
                                 "LANG=C.UTF-8",
                                 "NO_AT_BRIDGE=1",
                                 "GTK_A11Y=none"};
    if (!buses.accessibility.empty())
        env.push_back("AT_SPI_BUS_ADDRESS=" + buses.accessibility);
    // With -c, Python sees the start's path as sys.argv[1]; kStart loads it and hands the
    // remaining arguments on under the name "orca".
    started_ = orca_->start({interpreterOf(start), "-c", kStart, start.string(), "--user-prefs",
                             (h / "prefs").string(), "--debug-file", log},
                            env);
}

// The order matters. Assigning an empty jthread asks the reader to stop and joins it, so the
// terminal is closed only when no poll or read can still use its descriptor.
Orca::~Orca() {
    orca_.reset();
    reading_ = {};
    if (side_ >= 0)
        ::close(side_);
    if (terminal_ >= 0)
        ::close(terminal_);
}

bool Orca::running() const {
    const pid_t pid = orca_ ? orca_->pid() : 0;
    // A pid of 0 must not reach kill, which would take it for the whole process group. An ended
    // but unreaped process still answers signal 0, hence the look at its state below.
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    // "(name) S ...": the state after the name's closing parenthesis.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The last parenthesis is sought because the name may hold some itself. In "812 (orca) S 1" it
    // is at 9 and the state at 11. A process gone meanwhile gives an empty line, and so false.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

std::string Orca::ending() const {
    const pid_t pid = orca_ ? orca_->pid() : 0;
    // Zeroed because waitid with WNOHANG also succeeds when the child has not ended; si_pid then
    // stays 0 and the result is empty.
    siginfo_t info{};
    // Looked at, not reaped: the one who started it waits for it as it goes.
    if (pid <= 0 || ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != pid)
        return {};
    if (info.si_code == CLD_EXITED)
        return "exited " + std::to_string(info.si_status);
    // Waiting for WEXITED alone, what remains is a death by signal, with or without a core dump,
    // and si_status holds the signal's number.
    return "killed by signal " + std::to_string(info.si_status);
}

std::string Orca::text() const {
    const std::lock_guard lock(mutex_);
    return log_;
}

// Parses the whole log afresh at each call. The last line may still be arriving, so its entry can
// be cut short now and longer at the next call.
std::vector<std::string> Orca::spoken() const {
    std::vector<std::string> out;
    std::istringstream in(text());
    static constexpr std::string_view mark = "SPEECH OUTPUT: '";
    for (std::string line; std::getline(in, line);)
        if (const auto at = line.find(mark); at != std::string::npos) {
            // The words, then the voice Orca says them in ("'{'established': False}").
            std::string said = line.substr(at + mark.size());
            // "Home'{'established': False}" is cut at 4 to "Home"; the second form has a space
            // before the brace. Searching from the end spares the same characters within the
            // words.
            if (const auto end = said.rfind("'{"); end != std::string::npos)
                said.resize(end);
            else if (const auto quote = said.rfind("' {"); quote != std::string::npos)
                said.resize(quote);
            out.push_back(said);
        }
    return out;
}

// Callers take spoken().size() before a key and pass it here after. Joining lets a search run
// across entries: "Home" and "1 of 8" give "Home 1 of 8". A `from` past the end gives an empty
// string.
std::string Orca::saidSince(std::size_t from) const {
    const auto all = spoken();
    std::string out;
    for (std::size_t i = from; i < all.size(); ++i)
        out += (out.empty() ? "" : " ") + all[i];
    return out;
}

void Orca::keep(const std::string& name) const {
    const auto kept = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts" / "orca";
    std::filesystem::create_directories(kept);
    // A log kept earlier under the same name is overwritten.
    std::ofstream(kept / (name + ".log")) << text();
}

void Orca::read(const std::stop_token& stop) {
    char buffer[65536];
    while (!stop.stop_requested()) {
        pollfd ready{terminal_, POLLIN, 0};
        // The 100 ms limit bounds how long a stop request goes unnoticed while Orca is silent.
        if (::poll(&ready, 1, 100) <= 0 || !(ready.revents & POLLIN))
            continue;
        const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        // Locked only for the append, so text() does not wait while the thread waits for output.
        const std::lock_guard lock(mutex_);
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] != '\r')
                log_.push_back(buffer[i]);
    }
}

} // namespace tandro::test
