#pragma once

#include "TandroApp/kit/view_paint.hpp"
#include "base/log/logger.hpp"
#include "ui/qt/screenshot.hpp"
#include "ui/qt/view_host.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QString>

#include <string>

// Shared by the Qt renderer tests of the application's screens.
namespace tandro::qt_test {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "tests_TandroApp_qt";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals may be gone by the time static destructors run.
    // As the program does, for the web engine the website preview loads later.
    static QApplication* instance = [] {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

/// Where a picture a test makes is kept: build/test-artifacts/<file>.
inline QString artifact(const std::string& file) {
    const QString folder = QString::fromUtf8(TANDRO_BINARY_DIR) + "/test-artifacts";
    QDir().mkpath(folder);
    return folder + "/" + QString::fromStdString(file);
}

/// Shows the view in the window and lets its first turns run (about 0.4 s).
inline void showFor(ui::qt::ViewHost& window, ui::Node view, int width, int height) {
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 400) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        window.flushNow();
    }
}

/// A view drawn in a window of this size and environment, after its first turns have run.
inline QImage draw(ui::Node view, const ui::Environment& environment, int width, int height) {
    ui::qt::ViewHost window(environment, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    showFor(window, std::move(view), width, height);
    return ui::qt::renderWindow(window);
}

} // namespace tandro::qt_test
