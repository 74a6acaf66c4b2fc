// links: tandro_ui_qt
#include <benchmark/benchmark.h>

#include "bench/support/pictures.hpp"

#include <QApplication>
#include <QBasicTimer>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Start to the first painted window: the demo shell and the signed-out start against a bare Qt Widgets
// window, on a fresh session bus for each start (dbus-run-session) and on one warm bus, in interleaved runs
// of the same process. Needs a display (run it under
// xvfb-run). Prints the medians and each launch's ratio to the bare window ("demo_ratio", goal at most 1.5).
// A second benchmark keeps both running after the first paint and reads their resident memory 5 s later and
// the processor time they use in the 5 s after that, while nothing changes.

extern char** environ;

// What QGraphicsDropShadowEffect blurs with; QtWidgets exports it.
void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                  int transposed = 0);

namespace {

constexpr int runs = 7;

// The bare window: paints once, says so and ends.
class BareWindow : public QWidget {
public:
    explicit BareWindow(bool stay) : stay_(stay) {}

protected:
    void paintEvent(QPaintEvent*) override {
        if (said_)
            return;
        said_ = true;
        std::puts("first paint");
        std::fflush(stdout);
        if (!stay_)
            QTimer::singleShot(0, [] { QApplication::exit(0); });
    }

private:
    bool stay_;
    bool said_ = false;
};

int bareWindow(int argc, char** argv, bool stay) {
    QApplication app(argc, argv);
    BareWindow window(stay);
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}

// The floor of a breathing orb: a bare window that animates one circle of the orb's size (28, its glow a
// blur 28 wide) the way a careful Qt program would: the glow blurred once for its pixel ratio and drawn at
// each frame's opacity and scale, and only the circle's rectangle repainted. An ease-in-out of 0.9 s,
// repeating and reversing: the glow's opacity from 0.3 to 0.55, the scale from 1 to 1.04. Frames are paced
// as the program paces a breath: on a 16 ms grid, a frame only when the glow's strength has moved by 8/255
// or the circle's edge by an eighth of a pixel since the last one drawn, on one precise timer.
class BreathingWindow : public BareWindow {
public:
    BreathingWindow() : BareWindow(true) { clock_.start(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        BareWindow::paintEvent(event);
        const qreal ratio = devicePixelRatioF();
        if (glow_.isNull() || glow_.devicePixelRatio() != ratio)
            glow_ = blurred(ratio);
        const qint64 now = clock_.elapsed();
        const double t = at(now);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPointF centre = QRectF(area()).center();
        const double scale = 1 + 0.04 * t;
        p.translate(centre);
        p.scale(scale, scale);
        p.translate(-centre);
        p.setOpacity(glowAt(t));
        p.drawPixmap(QRectF(centre - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach)), glow_,
                     QRectF(glow_.rect()));
        p.setOpacity(1);
        QRadialGradient fill(centre - QPointF(side / 6, side / 6), side / 2);
        fill.setColorAt(0, QColor(120, 170, 255));
        fill.setColorAt(1, QColor(40, 90, 220));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(centre, side / 2, side / 2);
        drawn_ = t;
        if (!timer_.isActive())
            timer_.start(static_cast<int>(next(now) - now), Qt::PreciseTimer, this);
    }
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != timer_.timerId())
            return BareWindow::timerEvent(event);
        timer_.stop();
        update(area());
    }

private:
    static constexpr double side = 28, blur = 28, reach = side / 2 + blur;
    // Where the breath stands, 0 to 1: an ease-in-out swing each 0.9 s, every other one going back.
    static double at(qint64 ms) {
        const double phase = static_cast<double>(ms) / 900;
        const double swing = std::floor(phase);
        const double t = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(phase - swing);
        return static_cast<long long>(swing) % 2 == 1 ? 1 - t : t;
    }
    static double glowAt(double t) { return 0.3 + 0.25 * t; }
    static bool showsDifferently(double a, double b) {
        return std::abs(glowAt(a) - glowAt(b)) >= 8.0 / 255 || std::abs(0.04 * (a - b)) * side / 2 >= 0.125;
    }
    // The first moment on the grid that draws other pixels than the last frame.
    qint64 next(qint64 now) const {
        for (qint64 t = now + 16; t < now + 500; t += 16)
            if (showsDifferently(at(t), drawn_))
                return t;
        return now + 500;
    }
    // The circle with its glow at the largest scale, on whole pixels.
    QRect area() const {
        const double r = reach * 1.04 + 1;
        return QRectF(QPointF(200, 200) - QPointF(r, r), QSizeF(2 * r, 2 * r)).toAlignedRect();
    }
    static QPixmap blurred(qreal ratio) {
        const QSize size = (QSizeF(2 * reach, 2 * reach) * ratio).toSize();
        QImage shape(size, QImage::Format_ARGB32_Premultiplied);
        shape.fill(0);
        {
            QPainter p(&shape);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(ratio, ratio);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 90, 220));
            p.drawEllipse(QPointF(reach, reach), side / 2, side / 2);
        }
        QImage glow(size, QImage::Format_ARGB32_Premultiplied);
        glow.fill(0);
        {
            QPainter p(&glow);
            qt_blurImage(&p, shape, blur * ratio, false, false);
        }
        QPixmap out = QPixmap::fromImage(glow);
        out.setDevicePixelRatio(ratio);
        return out;
    }
    QElapsedTimer clock_;
    QBasicTimer timer_;
    QPixmap glow_;
    double drawn_ = -1;
};

int breathingWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    BreathingWindow window;
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}

std::string self() {
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<size_t>(n)) : std::string();
}

// What a process that stays after its first paint uses: resident memory 5 s after the paint (MB, of the
// process and its children) and processor time in the next 5 s (ms).
struct Idle {
    double rssMb = 0;
    double cpuMs = 0;
};

// The resident set and processor ticks of a process and all its descendants.
std::pair<double, double> usage(pid_t root) {
    double rssKb = 0, ticks = 0;
    std::vector<pid_t> pids = {root};
    for (std::size_t i = 0; i < pids.size(); ++i) {
        const std::string base = "/proc/" + std::to_string(pids[i]);
        if (FILE* f = std::fopen((base + "/status").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::strncmp(line, "VmRSS:", 6) == 0)
                    rssKb += std::atof(line + 6);
            std::fclose(f);
        }
        if (FILE* f = std::fopen((base + "/stat").c_str(), "r")) {
            char buffer[1024] = {};
            const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
            std::fclose(f);
            const char* close = std::strrchr(buffer, ')');
            if (n > 0 && close) {
                // Fields after the command: state is 3rd; utime and stime are the 14th and 15th.
                unsigned long utime = 0, stime = 0;
                std::sscanf(close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime);
                ticks += static_cast<double>(utime + stime);
            }
        }
        if (FILE* f = std::fopen((base + "/task/" + std::to_string(pids[i]) + "/children").c_str(), "r")) {
            int child = 0;
            while (std::fscanf(f, "%d", &child) == 1)
                pids.push_back(child);
            std::fclose(f);
        }
    }
    return {rssKb / 1024.0, ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK))};
}

// Milliseconds from starting the command to its line at the first paint; nothing when it never comes. With
// `idle`, the process is left running after the paint and measured (then ended).
std::optional<double> timeToFirstPaint(std::vector<std::string> command, bool flagged, Idle* idle = nullptr) {
    // Each start gets a home and runtime folder of its own: no earlier run's settings, first-run marks or
    // sockets count.
    char home[] = "/tmp/bench-startup-XXXXXX";
    if (!mkdtemp(home))
        return std::nullopt;
    const std::string runtime = std::string(home) + "/run";
    if (mkdir(runtime.c_str(), 0700) != 0)
        return std::nullopt;
    // What the demo's first start leaves (it opens the permissions window once): a later start is measured.
    const std::filesystem::path settings = std::filesystem::path(home) / ".config" / "tandro";
    std::error_code ec;
    std::filesystem::create_directories(settings, ec);
    if (FILE* f = std::fopen((settings / "tandro.launch.demo.json").c_str(), "w")) {
        std::fputs(R"({"tandro.mac.permissionsShown":true,"tandro.mac.askShortcutChecked":true})", f);
        std::fclose(f);
    }
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "HOME=", 5) != 0 &&
            std::strncmp(*e, "XDG_", 4) != 0)
            env.emplace_back(*e);
    env.emplace_back(std::string("HOME=") + home);
    env.emplace_back("XDG_RUNTIME_DIR=" + runtime);
    if (flagged)
        env.emplace_back("TANDRO_EXIT_AFTER_FIRST_PAINT=1");
    if (flagged && idle)
        env.emplace_back("TANDRO_STAY_AFTER_FIRST_PAINT=1");
    std::vector<char*> argv, envp;
    for (auto& a : command)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::optional<double> ms;
    if (spawned == 0) {
        std::string got;
        pollfd fd{out[0], POLLIN, 0};
        char buffer[256];
        while (got.find("first paint") == std::string::npos && poll(&fd, 1, 20'000) > 0) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        if (got.find("first paint") != std::string::npos)
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (idle && ms) {
            sleep(5);
            const auto [rss, before] = usage(pid);
            sleep(5);
            const auto [rss2, after] = usage(pid);
            (void)rss2;
            idle->rssMb = rss;
            idle->cpuMs = after - before;
            kill(pid, SIGTERM);
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    std::filesystem::remove_all(home, ec);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A session bus of the benchmark's own, started once and shared by every later start (a warm bus).
class WarmBus {
public:
    WarmBus() {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--session"),
                        const_cast<char*>("--nofork"), const_cast<char*>("--print-address"), nullptr};
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv, environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        char buffer[512] = {};
        pollfd fd{out[0], POLLIN, 0};
        if (pid_ && poll(&fd, 1, 5000) > 0) {
            const ssize_t n = read(out[0], buffer, sizeof buffer - 1);
            address_.assign(buffer, n > 0 ? static_cast<size_t>(n) : 0);
            while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r'))
                address_.pop_back();
        }
        close(out[0]);
    }
    ~WarmBus() {
        if (pid_) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    WarmBus(const WarmBus&) = delete;
    WarmBus& operator=(const WarmBus&) = delete;
    const std::string& address() const { return address_; }

private:
    pid_t pid_ = 0;
    std::string address_;
};

// The argument: the bus (0 a fresh one for each start, 1 a warm one). The bare window, the demo shell and the
// signed-out start (the sign-in screen) take turns, so each ratio comes from the same runs.
void BM_StartToFirstPaint(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const bool warm = state.range(0) == 1;
    std::optional<WarmBus> bus;
    std::vector<std::string> prefix;
    if (warm) {
        bus.emplace();
        if (bus->address().empty()) {
            state.SkipWithError("no dbus-daemon");
            return;
        }
        prefix = {"env", "DBUS_SESSION_BUS_ADDRESS=" + bus->address()};
    } else {
        // STARTUP_DBUS_CONFIG names a bus configuration of one's own, such as one whose settings portal is
        // slow to start.
        prefix = {"dbus-run-session"};
        if (const char* config = std::getenv("STARTUP_DBUS_CONFIG"))
            prefix.push_back(std::string("--config-file=") + config);
        prefix.emplace_back("--");
    }
    std::vector<std::string> bare = prefix, demo = prefix, signedOut = prefix;
    bare.insert(bare.end(), {self(), "--bare-window"});
    demo.insert(demo.end(), {TANDRO_PROGRAM, "-TandroLaunch", "demo"});
    signedOut.emplace_back(TANDRO_PROGRAM);
    std::vector<double> bareMs, demoMs, signedOutMs;
    for (auto _ : state) {
        // One start of each first, to warm the disk cache.
        timeToFirstPaint(bare, false);
        timeToFirstPaint(demo, true);
        timeToFirstPaint(signedOut, true);
        for (int i = 0; i < runs; ++i) {
            const auto b = timeToFirstPaint(bare, false);
            const auto d = timeToFirstPaint(demo, true);
            const auto s = timeToFirstPaint(signedOut, true);
            if (!b || !d || !s) {
                state.SkipWithError("a window never painted");
                return;
            }
            bareMs.push_back(*b);
            demoMs.push_back(*d);
            signedOutMs.push_back(*s);
        }
    }
    state.counters["bare_ms"] = median(bareMs);
    state.counters["demo_ms"] = median(demoMs);
    state.counters["signed_out_ms"] = median(signedOutMs);
    state.counters["demo_ratio"] = median(demoMs) / median(bareMs);
    state.counters["signed_out_ratio"] = median(signedOutMs) / median(bareMs);
}
BENCHMARK(BM_StartToFirstPaint)
    ->ArgNames({"warm_bus"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Resident memory 5 s after the first paint (goal: at most 1.5 times the bare window's) and processor time
// while idle (goal: none), in three interleaved rounds of the bare window, the demo and the signed-out start.
// The program runs directly (not under dbus-run-session) so that only its own process tree is measured.
void BM_ResidentAndIdle(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    constexpr int rounds = 3;
    std::vector<double> bareRss, demoRss, signedOutRss, bareCpu, demoCpu, signedOutCpu;
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            Idle bare, demo, signedOut;
            timeToFirstPaint({self(), "--bare-window-stay"}, false, &bare);
            if (!timeToFirstPaint({TANDRO_PROGRAM, "-TandroLaunch", "demo"}, true, &demo) ||
                !timeToFirstPaint({TANDRO_PROGRAM}, true, &signedOut)) {
                state.SkipWithError("the program never painted");
                return;
            }
            bareRss.push_back(bare.rssMb);
            demoRss.push_back(demo.rssMb);
            signedOutRss.push_back(signedOut.rssMb);
            bareCpu.push_back(bare.cpuMs);
            demoCpu.push_back(demo.cpuMs);
            signedOutCpu.push_back(signedOut.cpuMs);
        }
    }
    state.counters["bare_rss_mb"] = median(bareRss);
    state.counters["demo_rss_mb"] = median(demoRss);
    state.counters["signed_out_rss_mb"] = median(signedOutRss);
    if (median(bareRss) > 0) {
        state.counters["demo_rss_ratio"] = median(demoRss) / median(bareRss);
        state.counters["signed_out_rss_ratio"] = median(signedOutRss) / median(bareRss);
    }
    state.counters["bare_idle_cpu_ms"] = median(bareCpu);
    state.counters["demo_idle_cpu_ms"] = median(demoCpu);
    state.counters["signed_out_idle_cpu_ms"] = median(signedOutCpu);
}
BENCHMARK(BM_ResidentAndIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--bare-window")
        return bareWindow(argc, argv, false);
    if (argc > 1 && std::string(argv[1]) == "--bare-window-stay")
        return bareWindow(argc, argv, true);
    if (argc > 1 && std::string(argv[1]) == "--breathing-window")
        return breathingWindow(argc, argv);
    // For the runtime profile: the camera photo the photo benchmarks prepare, as a file.
    if (argc > 2 && std::string(argv[1]) == "--write-photo") {
        const auto& bytes = tandro::bench::cameraPhoto();
        std::FILE* out = std::fopen(argv[2], "wb");
        const bool written = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        return out && std::fclose(out) == 0 && written ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
