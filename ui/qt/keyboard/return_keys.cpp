#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/keyboard/keyboard_state.hpp"

#include "base/async/qt/posted_events.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "ui/qt/desktop/held_keys.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/desktop/server_time.hpp"
#include "ui/qt/desktop/x11_desktop.hpp"

// The keyboard's return as a window of the program, or a dialog over one, ends: where the person's keys go
// meanwhile.
namespace tandro::ui::qt {

using namespace detail;

namespace {

// Where keys for `window` go: the control with its keyboard, else the window itself.
QWidget* keyTarget(const QWindow& window) {
    QWidget* top = widgetOf(&window);
    if (!top)
        return nullptr;
    QWidget* to = top->focusWidget();
    return to ? to : top;
}

void deliver(QKeyEvent& key, QWidget& to) {
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                   key.nativeModifiers(), key.text(), key.isAutoRepeat(), static_cast<ushort>(key.count()));
    copy.setTimestamp(key.timestamp());
    QCoreApplication::sendEvent(&to, &copy);
}

} // namespace

void detail::deliverHeld(QWindow* window) {
    auto keys = std::exchange(state().held.keys, {});
    for (auto& k : keys) {
        QWidget* to = window ? keyTarget(*window) : k.arrivedIn.data();
        if (to)
            deliver(*k.event, *to);
    }
}

namespace {

// Where keys that arrive now in another window of the program should go instead: the window the keyboard
// returns to, while it returns or the desktop's dialog for it is going.
QWindow* keysFor(const QWindow* in) {
    if (state().back.to && (state().back.until.hasExpired() || !state().back.to->isVisible()))
        state().back.to = nullptr;
    QWindow* to = state().back.to ? state().back.to.data() : nullptr;
    // Before the return, only just after the window manager gave another window the keyboard.
    if (!to && state().held.awaiting && state().held.awaiting->isVisible() &&
        !state().held.until.hasExpired())
        to = state().held.awaiting;
    if (!to || !in || in == to || in->type() == Qt::Popup || shownFor(*in, *to))
        return nullptr;
    return to;
}

// Where the window system's hold of keys (on X11) sends a key typed in `in`: it keeps them in the order
// typed, those that reached no window and those typed in `in` alike, where a key redirected here would come
// before the keys the hold gives back. Not while a dialog of the program still blocks the window (the key
// waits here, see `redirectKey`).
QWindow* keysMeant(const QWindow* in) {
    if (!state().back.to && !state().held.awaiting)
        return nullptr;
    QWindow* to = keysFor(in);
    return to && to == state().back.to && KeyboardReturn::blockerOf(*to) ? nullptr : to;
}

bool redirectKey(QObject* watched, QEvent* event) {
    // To the window, or to a widget in it (a screen reader's bridge holds the window system's keys a moment
    // and gives them to the window again, as the program's own).
    auto* widget = qobject_cast<QWidget*>(watched);
    QWindow* in =
        widget && widget->window() ? widget->window()->windowHandle() : qobject_cast<QWindow*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyRelease) {
        const auto sent = std::find(state().held.sentOn.begin(), state().held.sentOn.end(), key->key());
        if (sent == state().held.sentOn.end())
            return false;
        state().held.sentOn.erase(sent);
        if (QWindow* to = state().back.to ? state().back.to.data() : nullptr; to && in != to)
            if (QWidget* target = keyTarget(*to)) {
                deliver(*key, *target);
                return true;
            }
        return false;
    }
    // What the person types: the window system's keys, in the window it gave the keyboard (or, while it
    // gives it none, the one under the pointer).
    QWindow* to = keysFor(in);
    if (!to)
        return false;
    // No shortcut of the window the keys are not for: the press itself goes on.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (to == state().back.to && !KeyboardReturn::blockerOf(*to)) {
        deliverHeld(to);
        if (QWidget* target = keyTarget(*to)) {
            state().held.sentOn.push_back(key->key());
            deliver(*key, *target);
        }
        return true;
    }
    // The desktop's dialog is still going: the key waits for the return (a moment at most).
    HeldKey held{std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                                             key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                             key->isAutoRepeat(), static_cast<ushort>(key->count())),
                 widget ? widget : keyTarget(*in)};
    held.event->setTimestamp(key->timestamp());
    state().held.keys.push_back(std::move(held));
    state().held.sentOn.push_back(key->key());
    // No return came: they go where they were typed.
    QTimer::singleShot(state().held.until.remainingTime() + 1, QCoreApplication::instance(), [] {
        if (state().held.until.hasExpired() && !state().held.keys.empty())
            deliverHeld(nullptr);
    });
    return true;
}

// The person's keys and buttons: a press in another window of the program than the one the keyboard
// returns to is their choice, and ends the return; a key typed in a window the window manager fell back to
// meanwhile goes on to the window the keyboard returns to.
class PersonsInput final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (const auto t = static_cast<QInputEvent*>(event)->timestamp(); t != 0 && event->spontaneous())
                state().lastKeyOrButtonTime = static_cast<std::uint32_t>(t);
            [[fallthrough]];
        case QEvent::ShortcutOverride:
            return (state().back.to || state().held.awaiting) && redirectKey(watched, event);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: {
            if (const auto t = static_cast<QInputEvent*>(event)->timestamp(); t != 0 && event->spontaneous())
                state().lastKeyOrButtonTime = static_cast<std::uint32_t>(t);
            if (event->type() == QEvent::MouseButtonRelease)
                break;
            auto* widget = qobject_cast<QWidget*>(watched);
            QWindow* in = widget && widget->window() ? widget->window()->windowHandle() : nullptr;
            const QPointer<QWindow> was = state().back.to;
            state().back.to = nullptr;
            if (in && in->type() != Qt::Popup && (was || state().held.awaiting) && in != was &&
                in != state().held.awaiting) {
                state().held.awaiting = nullptr;
                deliverHeld(nullptr);
                // The keyboard asked back for the window it returned to may come after the click: the
                // window clicked asks for it again.
                if (was && in->type() != Qt::ToolTip && !(in->flags() & Qt::WindowDoesNotAcceptFocus))
                    takeKeyboard(*in, true);
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
};

} // namespace

void detail::watchPersonsInput() {
    KeyboardState& keyboard = state();
    if (keyboard.watching)
        return;
    keyboard.watching = true;
    auto* filter = new PersonsInput;
    filter->setParent(&keyboard);
    QCoreApplication::instance()->installEventFilter(filter);
    setKeysMeantFor(&keysMeant);
}

void returnKeyboard(QWindow& window, bool stampNow) {
    watchPersonsInput();
    state().back.to = &window;
    state().back.until = QDeadlineTimer(kReturnHoldsMs);
    state().back.left = kReturnsAtMost;
    if (state().held.awaiting == &window) {
        state().held.awaiting = nullptr;
        state().held.dialogWent = false;
    }
    // What was typed meanwhile: in a window the window manager fell back to, and in this one while the
    // dialog still blocked it.
    deliverHeld(&window);
    giveHeldKeys(window);
    if (!stampNow) {
        takeKeyboard(window, true);
        return;
    }
    afterServerNow(window, [w = QPointer<QWindow>(&window)] {
        if (w && w == state().back.to && w->isVisible() && !quitting())
            takeKeyboard(*w, true);
    });
}

void holdKeysFor(QWindow& window) {
    watchPersonsInput();
    state().held.awaiting = &window;
    state().held.until = QDeadlineTimer();
    state().held.dialogWent = false;
}

void desktopDialogWent(QWindow& window, bool hadKeyboard, std::uint32_t dialog) {
    if (state().held.awaiting != &window)
        return;
    state().held.dialogWent = true;
    state().held.until = QDeadlineTimer(QDeadlineTimer::Forever);
    // The keys no client takes are looked for only where the dialog had the keyboard.
    holdKeysOf(window, hadKeyboard && !quitting(), dialog);
    if (!hadKeyboard || quitting())
        return;
    if (X11Desktop* desktop = X11Desktop::get())
        desktop->keepFromFallback(window, kReturnHoldsMs);
    afterServerNow(window, [w = QPointer<QWindow>(&window)] {
        if (w && w == state().held.awaiting && w->isVisible() && !quitting())
            takeKeyboard(*w, true);
    });
}

void holdNoKeys(QWindow& window) {
    giveHeldKeys(window, false);
    if (state().held.awaiting != &window)
        return;
    state().held.awaiting = nullptr;
    state().held.dialogWent = false;
    deliverHeld(nullptr);
}

std::uint32_t personsLastInputTime() {
    // The window system's own, where it has one: what reaches the program's filters may come again from a
    // screen reader's bridge, without its time.
    if (const std::uint32_t x11 = lastInputTime())
        return x11;
    return state().lastKeyOrButtonTime;
}

} // namespace tandro::ui::qt
