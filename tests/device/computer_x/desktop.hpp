#pragma once

// The desktop the suite's tests share: Xvfb, openbox and a Qt application on them (its windows on the
// accessibility bus), with the pumps that keep the application's event loop going while a test waits.

#include "base/codec/base64.hpp"
#include "tests/support/x_server.hpp"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace tandro::device::test_x {

using namespace std::chrono_literals;

struct Desktop {
    tandro::test::XServer server{"1024x768x24"};
    pid_t openbox = 0;
    std::unique_ptr<QApplication> app;
    std::string missing;

    Desktop() {
        if (server.display().empty()) {
            missing = "Xvfb could not be started";
            return;
        }
        setenv("DISPLAY", server.display().c_str(), 1);
        char wm[] = "openbox";
        char flag[] = "--sm-disable";
        char* argv[] = {wm, flag, nullptr};
        if (posix_spawnp(&openbox, "openbox", nullptr, nullptr, argv, environ) != 0) {
            openbox = 0;
            missing = "openbox could not be started";
            return;
        }
        std::this_thread::sleep_for(500ms);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The test's windows join the accessibility bus, so that the readers can read them.
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        static int argc = 1;
        static char name[] = "computer_on_x_test";
        static char* args[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, args);
    }
    ~Desktop() {
        app.reset();
        if (openbox > 0) {
            kill(openbox, SIGTERM);
            waitpid(openbox, nullptr, 0);
        }
    }
};

inline std::unique_ptr<Desktop>& desktopSlot() {
    static std::unique_ptr<Desktop> d;
    return d;
}

inline Desktop& desktop() {
    if (!desktopSlot())
        desktopSlot() = std::make_unique<Desktop>();
    return *desktopSlot();
}

// The Qt application, the window manager and the X server go before the program's statics do.
struct DesktopEnvironment : ::testing::Environment {
    void TearDown() override { desktopSlot().reset(); }
};
inline const auto* const kDesktopEnvironment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

inline void pump(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
}

template <class F> bool pumpUntil(F done, std::chrono::milliseconds limit = 3000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

// Asks for the window's activation again each second until `inFront` holds: on a busy machine a request
// made as the window is being mapped can be lost, and the window manager then keeps the front elsewhere.
template <class F> bool bringToFront(QWidget& window, F inFront, std::chrono::milliseconds limit = 10000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    do {
        window.activateWindow();
        window.raise();
        if (pumpUntil(inFront, 1000ms))
            return true;
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// A blocking read off the test's thread, which keeps the window's event loop (and so its answers on the
// accessibility bus) going meanwhile.
template <class F> auto offThread(F f, std::chrono::milliseconds limit = 15000ms) -> decltype(f()) {
    auto result = std::async(std::launch::async, f);
    pumpUntil([&] { return result.wait_for(0ms) == std::future_status::ready; }, limit);
    return result.get();
}

// A Base64 picture kept under test-artifacts/.
inline void keepPicture(const std::string& name, const std::string& base64) {
    const auto folder = std::filesystem::path(TANDRO_BINARY_DIR) / "test-artifacts";
    std::filesystem::create_directories(folder);
    const auto bytes = base64Decode(base64);
    ASSERT_TRUE(bytes);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
}

} // namespace tandro::device::test_x
