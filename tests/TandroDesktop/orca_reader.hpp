#pragma once
// Orca, Debian's screen reader, as the journeys run it: on buses a test names, with a home and preferences of
// its own, never ending another Orca nor heard by the person's own.

#include "tests/TandroDesktop/desktop_support.hpp"
#include "tests/base/temp_dir.hpp"

#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace tandro::test {

// Whether `program` is on PATH.
bool installed(const char* program);

// The buses a screen reader runs on: a session bus, and the accessibility bus where it is not the one the
// session bus's launcher tells of (empty: that one, which the X server's root window tells every reader of
// the display too).
struct ReaderBuses {
    std::string session;
    std::string accessibility;
};

// A session bus and an accessibility bus of their own, for a screen reader that stands for the person's: it
// hears nothing of the test desktop's programs.
class OtherBuses {
public:
    OtherBuses();
    OtherBuses(const OtherBuses&) = delete;
    OtherBuses& operator=(const OtherBuses&) = delete;

    // Whether both buses take connections.
    [[nodiscard]] bool ready() const;
    [[nodiscard]] ReaderBuses buses() const { return {session_, accessibility_}; }

private:
    TempDir dir_;
    Child sessionDaemon_;
    Child accessibilityDaemon_;
    std::string session_;
    std::string accessibility_;
};

// Orca, logging what it speaks: one "SPEECH OUTPUT" line for each thing said, with preferences that speak an
// item's place in its list (which Orca leaves out unless asked). Its log is a terminal, which Python writes a
// line at a time (a file it would write in blocks, its last lines kept back), read as it comes. Started by
// Orca's own start, without its look for other Orcas of the user: that look refuses to start beside the
// person's Orca, and its --replace ends every Orca of the user, whatever its buses.
class Orca {
public:
    // On the test desktop's buses.
    Orca();
    explicit Orca(const ReaderBuses& buses);
    ~Orca();
    Orca(const Orca&) = delete;
    Orca& operator=(const Orca&) = delete;

    [[nodiscard]] bool started() const { return started_; }
    // Whether it has started listening to the accessibility bus.
    [[nodiscard]] bool listening() const {
        return text().find("ORCA: Starting registry") != std::string::npos;
    }
    // Whether it is still running (not ended, nor ended and unreaped).
    [[nodiscard]] bool running() const;
    // How it ended, once it has ("exited 1", "killed by signal 9"), or nothing.
    [[nodiscard]] std::string ending() const;
    // The whole of its log as it is now.
    [[nodiscard]] std::string text() const;
    // What it has said, one entry a line of speech, in its order.
    [[nodiscard]] std::vector<std::string> spoken() const;
    // What it said from the `from`th line of speech on, joined by spaces.
    [[nodiscard]] std::string saidSince(std::size_t from) const;
    // Keeps its log in the build's test-artifacts/orca/`name`.log, for the one who reads a failure.
    void keep(const std::string& name) const;

private:
    void read(const std::stop_token& stop);

    TempDir home_;
    int terminal_ = -1;
    int side_ = -1;
    mutable std::mutex mutex_;
    std::string log_;
    std::jthread reading_;
    std::unique_ptr<Child> orca_ = std::make_unique<Child>();
    bool started_ = false;
};

} // namespace tandro::test
