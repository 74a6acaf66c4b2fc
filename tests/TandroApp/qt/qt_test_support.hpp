#pragma once

#include "TandroApp/kit/view_paint.hpp"
#include "base/log/logger.hpp"
#include "tests/support/qt_settle.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/view_host.hpp"
#include "ui/qt/web_page.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>

#include <string>
#include <utility>

// Shared by the Qt renderer tests of the application's screens.
namespace tandro::qt_test {

namespace detail {
// Registered with the first application: ends it after the last test and before the exit's static
// destructors, while Qt's globals are all there.
struct ApplicationEnd : ::testing::Environment {
    QApplication* app = nullptr;
    void TearDown() override { delete std::exchange(app, nullptr); }
};
} // namespace detail

/// The test program's one application, made on first use after what the web engine needs (as the program
/// does) and ended when the run ends, before the process exits: ending it stops the web engine a test
/// started, whose threads would otherwise go on tearing down its pages through the exit's static destructors.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "tests_TandroApp_qt";
    static char* argv[] = {name, nullptr};
    static auto* const end =
        static_cast<detail::ApplicationEnd*>(::testing::AddGlobalTestEnvironment(new detail::ApplicationEnd));
    if (!end->app) {
        ui::qt::prepareWebPages();
        end->app = new QApplication(argc, argv);
    }
    return *end->app;
}

/// Where a picture a test makes is kept: build/test-artifacts/<file>.
inline QString artifact(const std::string& file) {
    const QString folder = QString::fromUtf8(TANDRO_BINARY_DIR) + "/test-artifacts";
    QDir().mkpath(folder);
    return folder + "/" + QString::fromStdString(file);
}

/// Shows the view in the window and runs its turns until it has settled (`test::settle`): laid out and
/// painted, its tasks started and their first steps run.
inline void showFor(ui::qt::ViewHost& window, ui::Node view, int width, int height) {
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    test::settle();
}

/// A view drawn in a window of this size and environment, after its first turns have run.
inline QImage draw(ui::Node view, const ui::Environment& environment, int width, int height) {
    ui::qt::ViewHost window(environment, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    showFor(window, std::move(view), width, height);
    return ui::qt::renderWindow(window);
}

} // namespace tandro::qt_test
