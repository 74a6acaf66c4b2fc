#pragma once

#include <QApplication>
#include <QDir>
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

} // namespace tandro::qt_test
