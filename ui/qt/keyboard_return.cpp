#include "ui/qt/keyboard_return.hpp"

#include <algorithm>

#include <QVariant>

#include "ui/qt/quit.hpp"

namespace tandro::ui::qt {

namespace {
// On a window: the program follows its hiding, to give the keyboard back.
constexpr const char* kFollowed = "tandroFollowed";
} // namespace

void KeyboardReturn::noteBrought(QWindow* front, QWindow* from) {
    brought_ = front;
    broughtFrom_ = from;
}

void KeyboardReturn::noteFocus(QWindow* focus) {
    // Menus, tooltips and the program going to the background change nothing.
    if (!focus || focus->type() == Qt::Popup || focus->type() == Qt::ToolTip)
        return;
    std::erase_if(focusOrder_, [focus](const QPointer<QWindow>& w) { return !w || w == focus; });
    focusOrder_.emplace_back(focus);
    if (brought_ && focus != brought_ && focus->transientParent() != brought_)
        brought_ = nullptr;
    if (focus->property(kFollowed).toBool())
        return;
    focus->setProperty(kFollowed, true);
    QObject::connect(focus, &QWindow::visibleChanged, this,
                     [this, going = QPointer<QWindow>(focus)](bool shown) {
                         if (!shown && going)
                             giveKeyboardBack(*going);
                     });
}

void KeyboardReturn::giveKeyboardBack(QWindow& going) {
    // A window that closes with the keyboard gives it back to the window it came from: the main window after
    // a dialog of the Ask panel.
    const bool had = !focusOrder_.empty() && focusOrder_.back() == &going;
    std::erase_if(focusOrder_, [&going](const QPointer<QWindow>& w) { return !w || w == &going; });
    if (!had || quitting())
        return;
    // A sheet of a window the program brought forward for it (a tray's item) gives the keyboard back to the
    // window that had it before.
    QPointer<QWindow> from;
    if (brought_ && going.transientParent() == brought_ && broughtFrom_ && broughtFrom_->isVisible())
        from = broughtFrom_;
    brought_ = nullptr;
    for (auto it = focusOrder_.rbegin(); it != focusOrder_.rend(); ++it)
        if ((*it)->isVisible() && (*it)->transientParent() != &going) {
            // Once the closing window has let go of the window it held (a window-modal dialog its parent),
            // unless it only went to be shown again.
            QMetaObject::invokeMethod(
                this,
                [back = from ? from : QPointer<QWindow>(*it), gone = QPointer<QWindow>(&going)] {
                    if (back && back->isVisible() && !(gone && gone->isVisible()) && !quitting())
                        back->requestActivate();
                },
                Qt::QueuedConnection);
            return;
        }
}

} // namespace tandro::ui::qt
