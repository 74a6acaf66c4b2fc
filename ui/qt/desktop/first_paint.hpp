#pragma once

#include <QObject>

#include <functional>

namespace tandro::ui::qt {

// Runs `action` on the main thread once some window of the application has painted (right after that
// paint), or after `latestMs` when nothing paints by then. For work that may wait on the session bus: the
// first window never waits for it. Nothing runs once `owner` is gone.
void afterFirstPaint(QObject* owner, std::function<void()> action, int latestMs = 1000);

} // namespace tandro::ui::qt
