/*
 * Keeps the one keyboard state as a named child of the application, which must exist before any
 * call that reads it.
 */
#include "ui/qt/keyboard/keyboard_state.hpp"

#include <QCoreApplication>

namespace tandro::ui::qt::detail {

KeyboardState& state() {
    QObject* app = QCoreApplication::instance();
    if (auto* made = app->findChild<KeyboardState*>(KeyboardState::kName, Qt::FindDirectChildrenOnly))
        return *made;
    return *new KeyboardState(app);
}

bool startHolds() {
    auto& ask = state().ask;
    if (!ask.startUntil)
        ask.startUntil = QDeadlineTimer(kStartHoldsMs);
    if (ask.launching && ask.startUntil->hasExpired())
        ask.launching = false;
    return ask.launching;
}

QWidget* widgetOf(const QWindow* w) {
    // winId() creates the native window if there is none yet, so asking can have that effect.
    QWidget* top = w ? QWidget::find(w->winId()) : nullptr;
    return top && top->windowHandle() == w ? top : nullptr;
}

bool floats(const QWindow* w) {
    return w && (w->flags() & Qt::WindowStaysOnTopHint);
}

void askUsed() {
    // A default-made timer has already expired, so the ask ends at once.
    state().ask.until = QDeadlineTimer();
}

} // namespace tandro::ui::qt::detail
