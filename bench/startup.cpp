// links: tandro_ui_qt
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Start to the first painted window: the program against a bare Qt Widgets window, each started on a fresh
// session bus (dbus-run-session), in interleaved runs of the same process. Needs a display (run it under
// xvfb-run). Prints the medians and their ratio ("ratio", goal at most 1.5).

extern char** environ;

namespace {

constexpr int runs = 7;

// The bare window: paints once, says so and ends.
class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (said_)
            return;
        said_ = true;
        std::puts("first paint");
        std::fflush(stdout);
        QTimer::singleShot(0, [] { QApplication::exit(0); });
    }

private:
    bool said_ = false;
};

int bareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}

std::string self() {
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    return n > 0 ? std::string(path.data(), static_cast<size_t>(n)) : std::string();
}

// Milliseconds from starting the command to its line at the first paint; nothing when it never comes.
std::optional<double> timeToFirstPaint(std::vector<std::string> command, bool flagged) {
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    if (flagged)
        env.emplace_back("TANDRO_EXIT_AFTER_FIRST_PAINT=1");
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
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_StartToFirstPaint(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // STARTUP_DBUS_CONFIG names a bus configuration of one's own, such as one whose settings portal is slow
    // to start.
    std::vector<std::string> bus = {"dbus-run-session"};
    if (const char* config = std::getenv("STARTUP_DBUS_CONFIG"))
        bus.push_back(std::string("--config-file=") + config);
    bus.emplace_back("--");
    std::vector<std::string> bare = bus, program = bus;
    bare.insert(bare.end(), {self(), "--bare-window"});
    program.insert(program.end(), {TANDRO_PROGRAM, "-TandroLaunch", "demo"});
    std::vector<double> bareMs, programMs;
    for (auto _ : state) {
        // One start of each first, to warm the disk cache.
        timeToFirstPaint(bare, false);
        timeToFirstPaint(program, true);
        for (int i = 0; i < runs; ++i) {
            const auto b = timeToFirstPaint(bare, false);
            const auto p = timeToFirstPaint(program, true);
            if (!b || !p) {
                state.SkipWithError("a window never painted");
                return;
            }
            bareMs.push_back(*b);
            programMs.push_back(*p);
        }
    }
    state.counters["bare_ms"] = median(bareMs);
    state.counters["tandro_ms"] = median(programMs);
    state.counters["ratio"] = median(programMs) / median(bareMs);
}
BENCHMARK(BM_StartToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--bare-window")
        return bareWindow(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
