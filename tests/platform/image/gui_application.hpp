#pragma once

#include <QGuiApplication>

namespace tandro::platform::test {

/// The one QGuiApplication the picture tests need, made on first use.
inline void guiApplication() {
    static int argc = 1;
    static char name[] = "tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

} // namespace tandro::platform::test
