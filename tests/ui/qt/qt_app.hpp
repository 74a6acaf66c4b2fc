#pragma once

#include <QApplication>
#include <QCoreApplication>

#include "base/log/logger.hpp"
#include "ui/qt/windows/view_host.hpp"

namespace tandro::ui::qt::testing {

// The one application of the test program (offscreen), with the async runtime's main queue on its loop.
QApplication& app();

inline log::Logger testLogger() {
    return log::Logger("app.tandro.desktop", "ui-test");
}

// Runs posted events until the host has no rebuild queued.
inline void settle(ViewHost& host) {
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (!host.flushPending() && !host.tree().pending())
            break;
    }
    QCoreApplication::processEvents();
}

} // namespace tandro::ui::qt::testing
