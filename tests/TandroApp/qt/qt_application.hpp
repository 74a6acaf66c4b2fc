#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace tandro::qt_test {

/// The program's one application, made on first use and never destroyed: destroying it among the exit
/// handlers runs after Qt's own statics are gone.
inline QApplication& application() {
    static int argc = 1;
    static char name[] = "tests_TandroApp_qt";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

} // namespace tandro::qt_test
