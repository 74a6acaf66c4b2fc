// links: X11 Xdamage Xtst
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Xlib's names (None, Bool, Status...) clash with others': its headers come last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

// What the program sends the X server for a key and for a wheel turn, as a compositing manager sees it: a
// witness client on a private X server (Xvfb) selects Damage on the program's main window (every rectangle
// reported) and counts the damage events and the damaged pixels in the 1.5 s after the input, and those of
// 1.5 s at rest just before (what draws at rest: a caret, the Ask orb). Under mutter (mutter --x11, on a
// private session bus) and under openbox with xcompmgr. The program is the built one, or TANDRO_BENCH_PROGRAM
// (the previous main's, to compare). Counters: damage_events and damaged_pixels per input, rest_events and
// rest_pixels per as long at rest.

namespace {

using namespace std::chrono_literals;

std::string program() {
    if (const char* other = std::getenv("TANDRO_BENCH_PROGRAM"))
        return other;
    return TANDRO_PROGRAM;
}

// A process of its own session, ended with its group.
struct Started {
    pid_t pid = -1;
    Started(std::vector<std::string> args, const std::vector<std::pair<std::string, std::string>>& env) {
        pid = fork();
        if (pid == 0) {
            setsid();
            for (const auto& [key, value] : env)
                setenv(key.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            const int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execvp(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Started() {
        if (pid > 0) {
            kill(-pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;
};

enum class Desk { mutter, xcompmgr };

class Desktop {
public:
    explicit Desktop(Desk desk)
        : home_(std::filesystem::temp_directory_path() / ("frame-damage-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(home_ / "run");
        std::filesystem::permissions(home_ / "run", std::filesystem::perms::owner_all);
        display_ = ":" + std::to_string(700 + getpid() % 200);
        parts_.push_back(std::make_unique<Started>(
            std::vector<std::string>{"Xvfb", display_, "-screen", "0", "1600x1000x24", "-nolisten", "tcp"},
            std::vector<std::pair<std::string, std::string>>{}));
        for (int i = 0; i < 100 && !(d_ = XOpenDisplay(display_.c_str())); ++i)
            std::this_thread::sleep_for(100ms);
        if (!d_)
            return;
        const std::vector<std::pair<std::string, std::string>> env{
            {"DISPLAY", display_}, {"HOME", home_.string()}, {"XDG_RUNTIME_DIR", (home_ / "run").string()}};
        if (desk == Desk::mutter) {
            parts_.push_back(std::make_unique<Started>(
                std::vector<std::string>{"dbus-run-session", "--", "mutter", "--x11"}, env));
        } else {
            parts_.push_back(std::make_unique<Started>(std::vector<std::string>{"openbox"}, env));
            parts_.push_back(std::make_unique<Started>(std::vector<std::string>{"xcompmgr"}, env));
        }
        std::this_thread::sleep_for(3s);
        auto programEnv = env;
        programEnv.emplace_back("QT_QPA_PLATFORM", "xcb");
        // No session bus: nothing of the desktop's services draws beside the page.
        programEnv.emplace_back("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        parts_.push_back(std::make_unique<Started>(
            std::vector<std::string>{program(), "-TandroLaunch", "demo", "-TandroOpen", "inbox"},
            programEnv));
        // The first start's question, answered by its default button until it goes; then the main window, at
        // the Inbox (no animation there), alone.
        bool asked = true;
        for (int i = 0; i < 600 && (asked || !main_); ++i) {
            std::this_thread::sleep_for(100ms);
            asked = false;
            for (const Window w : clients()) {
                const std::string title = titleOf(w);
                if (title.rfind("Let tandro", 0) == 0) {
                    asked = true;
                    if (i % 20 == 19)
                        key(XK_Return);
                }
                if (title.rfind("Inbox \u2014 tandro", 0) == 0)
                    main_ = w;
            }
        }
        // The keyboard to it, as a pager asks (a window manager that keeps focus from a new window gives it
        // then).
        if (main_) {
            XEvent activate{};
            activate.xclient.type = ClientMessage;
            activate.xclient.window = main_;
            activate.xclient.message_type = XInternAtom(d_, "_NET_ACTIVE_WINDOW", False);
            activate.xclient.format = 32;
            activate.xclient.data.l[0] = 2;
            activate.xclient.data.l[1] = CurrentTime;
            XSendEvent(d_, DefaultRootWindow(d_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &activate);
            XFlush(d_);
        }
        std::this_thread::sleep_for(3s);
        int error = 0;
        if (main_ && XDamageQueryExtension(d_, &damageEvent_, &error)) {
            damage_ = XDamageCreate(d_, main_, XDamageReportRawRectangles);
            XWindowAttributes a;
            XGetWindowAttributes(d_, main_, &a);
            Window child = 0;
            // A click on the empty pane beside the list gives the window the keyboard where a window manager
            // keeps it from a new window.
            int x = 0;
            int y = 0;
            XTranslateCoordinates(d_, main_, DefaultRootWindow(d_), a.width * 4 / 5, a.height * 4 / 5, &x, &y,
                                  &child);
            XTestFakeMotionEvent(d_, -1, x, y, CurrentTime);
            XTestFakeButtonEvent(d_, 1, True, CurrentTime);
            XTestFakeButtonEvent(d_, 1, False, CurrentTime);
            XFlush(d_);
            std::this_thread::sleep_for(2s);
            XTranslateCoordinates(d_, main_, DefaultRootWindow(d_), a.width * 3 / 10, a.height * 3 / 5, &x_,
                                  &y_, &child);
        }
    }
    ~Desktop() {
        if (d_)
            XCloseDisplay(d_);
        parts_.clear();
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }

    [[nodiscard]] bool ready() const { return damage_ != 0; }

    void key(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(d_, sym);
        XTestFakeKeyEvent(d_, code, True, CurrentTime);
        XTestFakeKeyEvent(d_, code, False, CurrentTime);
        XFlush(d_);
    }
    void wheel(unsigned button) {
        XTestFakeMotionEvent(d_, -1, x_, y_, CurrentTime);
        XTestFakeButtonEvent(d_, button, True, CurrentTime);
        XTestFakeButtonEvent(d_, button, False, CurrentTime);
        XFlush(d_);
    }

    struct Counted {
        long events = 0;
        long pixels = 0;
    };
    // The damage reported over a while.
    Counted count(std::chrono::milliseconds during) {
        Counted out;
        const auto until = std::chrono::steady_clock::now() + during;
        while (std::chrono::steady_clock::now() < until) {
            while (XPending(d_) > 0) {
                XEvent e;
                XNextEvent(d_, &e);
                if (e.type == damageEvent_ + XDamageNotify) {
                    const auto& n = reinterpret_cast<const XDamageNotifyEvent&>(e);
                    ++out.events;
                    out.pixels += static_cast<long>(n.area.width) * n.area.height;
                }
            }
            std::this_thread::sleep_for(2ms);
        }
        return out;
    }

private:
    std::vector<Window> clients() {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        std::vector<Window> out;
        if (XGetWindowProperty(d_, DefaultRootWindow(d_), XInternAtom(d_, "_NET_CLIENT_LIST", False), 0, 1024,
                               False, XA_WINDOW, &type, &format, &n, &after, &value) == Success &&
            value && format == 32)
            for (unsigned long i = 0; i < n; ++i)
                out.push_back(reinterpret_cast<const Window*>(value)[i]);
        if (value)
            XFree(value);
        return out;
    }
    std::string titleOf(Window w) {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        std::string out;
        if (XGetWindowProperty(d_, w, XInternAtom(d_, "_NET_WM_NAME", False), 0, 256, False,
                               XInternAtom(d_, "UTF8_STRING", False), &type, &format, &n, &after,
                               &value) == Success &&
            value)
            out.assign(reinterpret_cast<const char*>(value), n);
        if (value)
            XFree(value);
        return out;
    }

    std::filesystem::path home_;
    std::string display_;
    std::vector<std::unique_ptr<Started>> parts_;
    Display* d_ = nullptr;
    Window main_ = 0;
    int damageEvent_ = 0;
    Damage damage_ = 0;
    int x_ = 0;
    int y_ = 0;
};

// One input per iteration, and as long at rest just before it.
template <typename Input> void measure(benchmark::State& state, Input input) {
    Desktop desktop(static_cast<Desk>(state.range(0)));
    if (!desktop.ready()) {
        state.SkipWithError(
            "no desktop with the program's main window (Xvfb, mutter or openbox and xcompmgr)");
        return;
    }
    double events = 0;
    double pixels = 0;
    double restEvents = 0;
    double restPixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto rest = desktop.count(1500ms);
        state.ResumeTiming();
        input(desktop, state.iterations());
        const auto after = desktop.count(1500ms);
        events += static_cast<double>(after.events);
        pixels += static_cast<double>(after.pixels);
        restEvents += static_cast<double>(rest.events);
        restPixels += static_cast<double>(rest.pixels);
    }
    state.counters["damage_events"] = benchmark::Counter(events, benchmark::Counter::kAvgIterations);
    state.counters["damaged_pixels"] = benchmark::Counter(pixels, benchmark::Counter::kAvgIterations);
    state.counters["rest_events"] = benchmark::Counter(restEvents, benchmark::Counter::kAvgIterations);
    state.counters["rest_pixels"] = benchmark::Counter(restPixels, benchmark::Counter::kAvgIterations);
    state.SetLabel(state.range(0) == 0 ? "mutter" : "openbox+xcompmgr");
}

// A Tab: the keyboard's focus moves to the next control, its ring drawn.
void BM_KeyDamage(benchmark::State& state) {
    measure(state, [](Desktop& d, benchmark::IterationCount) { d.key(XK_Tab); });
}
BENCHMARK(BM_KeyDamage)->Arg(0)->Arg(1)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// A wheel turn over the Inbox's list, down and back up in turn.
void BM_ScrollDamage(benchmark::State& state) {
    measure(state, [](Desktop& d, benchmark::IterationCount i) { d.wheel(i % 2 == 0 ? 5 : 4); });
}
BENCHMARK(BM_ScrollDamage)->Arg(0)->Arg(1)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
