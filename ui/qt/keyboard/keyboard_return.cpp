#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/keyboard/keyboard_state.hpp"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVariant>

#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/desktop/server_time.hpp"
#include "ui/qt/desktop/workspace.hpp"

namespace tandro::ui::qt {

using namespace detail;

namespace {
// On a window: the program follows its hiding, to give the keyboard back.
constexpr const char* kFollowed = "tandroFollowed";
// On a window: its keyboard came from another program, for an ask made outside the program's windows.
constexpr const char* kFromOutside = "tandroKeyboardFromOutside";

} // namespace

void notePersonAsked(bool outside) {
    state().ask.until = QDeadlineTimer(kAskHoldsMs);
    state().ask.fromOutside = outside;
}

void startIsNoAsk() {
    state().ask.launching = false;
}

bool mayTakeKeyboard() {
    // A menu of the program has the keyboard too; "none" is another program's, or nobody's.
    return startHolds() || !state().ask.until.hasExpired() || QGuiApplication::focusWindow() != nullptr;
}

void keyboardOnShow(QWidget& window, bool behind) {
    const bool quiet = behind || !mayBring(window);
    window.setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    // What the X11 platform reads as the window maps (a user time of 0), for a window made before.
    if (QWindow* handle = window.windowHandle()) {
        handle->setProperty("_q_showWithoutActivating", quiet);
        // Shown again (from the tray), it comes where the person is, not where it was hidden.
        if (!quiet && !window.isVisible())
            toCurrentWorkspace(*handle);
    }
}

void markForAttention(QWidget& window) {
    if (!window.isActiveWindow())
        QApplication::alert(&window);
}

bool takeKeyboard(QWindow& window, bool asked) {
    if (!asked && !mayTakeKeyboard()) {
        if (QWidget* widget = widgetOf(&window))
            markForAttention(*widget);
        else
            window.alert(0);
        return false;
    }
    window.requestActivate();
    return true;
}

QWindow* shownOver(const QWindow& w) {
    if (QWindow* p = w.transientParent())
        return p;
    const QWidget* widget = widgetOf(&w);
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return parent ? parent->window()->windowHandle() : nullptr;
}

bool shownFor(const QWindow& w, const QWindow& ancestor) {
    int depth = 0;
    for (const QWindow* p = shownOver(w); p && depth < 32; p = shownOver(*p), ++depth)
        if (p == &ancestor)
            return true;
    return false;
}

// Whether a window that comes forward now, by itself or asked for, may take the keyboard: where the program
// may take it, but not by itself from a panel floating over every window where the person types (its own
// sheets aside), nor while the program brings another window forward for the person's ask.
bool detail::mayBring(QWidget& window) {
    const QWindow* mine = window.windowHandle();
    const QWindow* focus = QGuiApplication::focusWindow();
    const bool asked = !state().ask.until.hasExpired();
    const bool overPanel = floats(focus) && focus != mine && !(mine && shownFor(*mine, *focus));
    const bool another = state().bring.awaited && state().bring.awaited != mine &&
                         state().bring.awaited->isVisible() && !state().bring.awaitedUntil.hasExpired() &&
                         !(mine && shownFor(*mine, *state().bring.awaited));
    return mayTakeKeyboard() && (asked || (!overPanel && !another));
}

namespace {

// As Qt has it: a window-modal window blocks the windows it is shown for; an application-modal one every
// window but those it is shown for itself.
bool blocks(const QWindow& modal, const QWindow& w) {
    if (&modal == &w || !modal.isVisible())
        return false;
    switch (modal.modality()) {
    case Qt::WindowModal:
        return shownFor(modal, w);
    case Qt::ApplicationModal:
        return !shownFor(w, modal);
    case Qt::NonModal:
        break;
    }
    return false;
}

} // namespace

QWindow* KeyboardReturn::blockerOf(QWindow& window) {
    // From the window to what blocks it, and on to what blocks that, up to the one nothing blocks.
    // Of two that block it (two sheets of one window), the one shown last, as Qt has it: the one shown
    // first is blocked itself, and a keyboard given there goes nowhere.
    QWindow* last = QGuiApplication::modalWindow();
    std::vector<QWindow*> seen{&window};
    for (;;) {
        QWindow* next = nullptr;
        if (last && std::find(seen.begin(), seen.end(), last) == seen.end() && blocks(*last, *seen.back()))
            next = last;
        for (QWindow* m : QGuiApplication::topLevelWindows())
            if (!next && std::find(seen.begin(), seen.end(), m) == seen.end() && blocks(*m, *seen.back())) {
                next = m;
                break;
            }
        if (!next)
            break;
        seen.push_back(next);
    }
    return seen.size() > 1 ? seen.back() : nullptr;
}

void KeyboardReturn::bringForward(QWidget& front) {
    if (!mayBring(front)) {
        markForAttention(front);
        state().bring.meant = &front;
        state().bring.meantVia = nullptr;
        return;
    }
    state().bring.meant = nullptr;
    state().back.to = nullptr;
    // Asked from outside while another program has the keyboard: it goes back there after.
    const bool fromOutside = !state().ask.until.hasExpired() && state().ask.fromOutside &&
                             QGuiApplication::focusWindow() == nullptr;
    askUsed();
    ++state().bring.count;
    const QScopedValueRollback<bool> now(state().bring.now, true);
    front.winId();
    QWindow* handle = front.windowHandle();
    // A box of another window that holds them all ends first; one that will not stays, and keeps the
    // keyboard.
    while (QWindow* box = handle ? blockerOf(*handle) : nullptr) {
        if (shownFor(*box, *handle))
            break;
        QWidget* widget = widgetOf(box);
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
        else if (widget)
            widget->close();
        if (box->isVisible())
            break;
    }
    // The headless platform of the tests has no stacking, only the keyboard.
    static const bool stacking = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (stacking)
        front.raise();
    QWindow* dialog = handle ? blockerOf(*handle) : nullptr;
    QWidget* taker = dialog ? widgetOf(dialog) : &front;
    if (!taker) {
        dialog->requestActivate();
        return;
    }
    if (stacking && taker != &front)
        taker->raise();
    state().bring.awaited = taker->windowHandle();
    state().bring.awaitedUntil = QDeadlineTimer(kAskHoldsMs);
    state().bring.awaitedFromOutside = fromOutside;
    if (!fromOutside || !state().bring.awaited) {
        taker->activateWindow();
        return;
    }
    // Asked for from outside the program's windows, it comes to the person's workspace. The request is
    // stamped as of now: the person asked where the program saw no key or click of theirs (the tray, the
    // hot key, a later start), after whatever they last did in the program they were in.
    toCurrentWorkspace(*handle);
    if (taker != &front)
        toCurrentWorkspace(*state().bring.awaited);
    useLaunchToken(*state().bring.awaited);
    afterServerNow(*state().bring.awaited, [w = QPointer<QWidget>(taker)] {
        if (!w || !w->isVisible() || quitting())
            return;
        w->activateWindow();
        // Where the desktop keeps the keyboard where it is, the window asks for the person's attention.
        QTimer::singleShot(kRefusedAfterMs, w, [w] {
            if (w && w->isVisible() && !w->isActiveWindow() && QGuiApplication::focusWindow() == nullptr)
                QApplication::alert(w);
        });
    });
}

KeyboardReturn::KeyboardReturn(QObject* parent) : QObject(parent) {
    // The person's input is followed from the start: the time of what asked for a desktop's dialog.
    watchPersonsInput();
    followInputTime();
}

void KeyboardReturn::noteBrought(QWindow* front, QWindow* from) {
    brought_ = front;
    broughtFrom_ = from;
}

void KeyboardReturn::noteFocus(QWindow* focus) {
    // Menus and tooltips change nothing; the program going to the background leaves it without the keyboard.
    if (focus && (focus->type() == Qt::Popup || focus->type() == Qt::ToolTip))
        return;
    const QPointer<QWindow> before = current_;
    current_ = focus;
    if (!focus)
        return;
    state().ask.launching = false;
    // The window manager gave another window of the program the keyboard the program had just given back,
    // or is giving it one as the desktop's dialog goes: a click of the person's there comes after its
    // keyboard, and ends the return; until then what is typed there goes on to the returning window.
    if (state().back.to && (state().back.until.hasExpired() || !state().back.to->isVisible()))
        state().back.to = nullptr;
    if (state().held.awaiting && !state().held.dialogWent && focus != state().held.awaiting &&
        !shownFor(*focus, *state().held.awaiting))
        state().held.until = QDeadlineTimer(kKeysWaitMs);
    if (state().back.to && focus != state().back.to && !shownFor(*focus, *state().back.to) &&
        !blockerOf(*state().back.to) && state().back.left > 0 && !quitting()) {
        --state().back.left;
        afterServerNow(*state().back.to, [focus = QPointer<QWindow>(focus)] {
            if (state().back.to && focus && QGuiApplication::focusWindow() == focus &&
                state().back.to->isVisible() && !state().back.until.hasExpired() &&
                !blockerOf(*state().back.to) && !quitting())
                takeKeyboard(*state().back.to, true);
        });
    }
    // Where its keyboard came from: another program for an ask from outside; another window of the program
    // (not one shown over it, which gives back what it was lent); from nowhere of the program, as before.
    if (focus == state().bring.awaited) {
        state().bring.awaited = nullptr;
        focus->setProperty(kFromOutside, state().bring.awaitedFromOutside);
    } else if (before && !shownFor(*before, *focus)) {
        focus->setProperty(kFromOutside, false);
    }
    // The person is back in a window of the program: what it meant to bring forward comes up.
    if (state().bring.meant && state().bring.meant->windowHandle() == focus)
        state().bring.meant = nullptr;
    if (state().bring.meant && state().bring.meant->isVisible() && !floats(focus) &&
        (!state().bring.meantVia || state().bring.meantVia == focus) && !quitting())
        QMetaObject::invokeMethod(
            this,
            [w = state().bring.meant] {
                if (w && w == state().bring.meant && w->isVisible() && QGuiApplication::focusWindow() &&
                    !quitting())
                    bringForward(*w);
            },
            Qt::QueuedConnection);
    std::erase_if(focusOrder_, [focus](const QPointer<QWindow>& w) { return !w || w == focus; });
    focusOrder_.emplace_back(focus);
    if (brought_ && focus != brought_ && focus->transientParent() != brought_)
        brought_ = nullptr;
    // A window a dialog blocks passes the keyboard on to the dialog: the window manager may give it to the
    // window under a sheet as the sheet over that one closes. Not to a stand-in for the desktop's dialog,
    // which is never on the screen: the desktop's own window has the keyboard, or gives it back as it ends.
    const QWidget* blocking = nullptr;
    if (QWindow* dialog = blockerOf(*focus);
        dialog && !quitting() &&
        !((blocking = widgetOf(dialog)) && blocking->testAttribute(Qt::WA_DontShowOnScreen)))
        QMetaObject::invokeMethod(
            this,
            [this, dialog = QPointer<QWindow>(dialog), from = QPointer<QWindow>(focus)] {
                if (dialog && from && current_ == from && blockerOf(*from) == dialog && !quitting())
                    takeKeyboard(*dialog);
            },
            Qt::QueuedConnection);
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
    // a dialog of the Ask panel; a sheet to the sheet under it. Not while another program has the keyboard,
    // nor once the program brings another window forward (the one a box was done with for).
    const bool had = current_ == &going;
    const bool last = !focusOrder_.empty() && focusOrder_.back() == &going;
    std::erase_if(focusOrder_, [&going](const QPointer<QWindow>& w) { return !w || w == &going; });
    if (!had || quitting() || state().bring.now) {
        // A sheet that had the keyboard last, another program having it now: the window it would have gone
        // back to comes up once the person is back in the window the sheet was shown over.
        QWindow* over = shownOver(going);
        if (last && over && !current_ && !quitting() && !state().bring.now)
            for (auto it = focusOrder_.rbegin(); it != focusOrder_.rend(); ++it)
                if ((*it)->isVisible() && (*it)->transientParent() != &going) {
                    state().bring.meant = widgetOf(*it);
                    state().bring.meantVia = over;
                    break;
                }
        return;
    }
    // A sheet of a window the program brought forward for it (a tray's item) gives the keyboard back to the
    // window that had it before.
    QPointer<QWindow> from;
    if (brought_ && going.transientParent() == brought_ && broughtFrom_ && broughtFrom_->isVisible())
        from = broughtFrom_;
    if (state().bring.awaited && state().bring.awaited != &going && state().bring.awaited->isVisible() &&
        !state().bring.awaitedUntil.hasExpired())
        from = state().bring.awaited;
    // Its keyboard came from another program: the window manager gives it back there.
    if (!from && going.property(kFromOutside).toBool()) {
        brought_ = nullptr;
        return;
    }
    brought_ = nullptr;
    for (auto it = focusOrder_.rbegin(); !from && it != focusOrder_.rend(); ++it)
        if ((*it)->isVisible() && (*it)->transientParent() != &going)
            from = *it;
    if (!from)
        return;
    // Once the closing window has let go of the window it held (a window-modal dialog its parent), unless it
    // only went to be shown again.
    QMetaObject::invokeMethod(
        this,
        [back = from, gone = QPointer<QWindow>(&going), since = state().bring.count] {
            if (back && back->isVisible() && !(gone && gone->isVisible()) && !quitting() &&
                since == state().bring.count)
                returnKeyboard(*back, false); // the closing window had it
        },
        Qt::QueuedConnection);
}

void returnKeyboardAfterMenu(QMenu& menu, QWidget& owner) {
    QWidget* top = owner.window();
    if (!top->isActiveWindow())
        return;
    const QPointer<QWidget> window = top, had = top->focusWidget();
    QObject::connect(&menu, &QMenu::aboutToHide, top, [window, had] {
        // A press elsewhere (another program's window, perhaps) takes the keyboard where it pressed; a menu
        // that closes as another program takes the keyboard leaves it there.
        if (QGuiApplication::mouseButtons() != Qt::NoButton || !QGuiApplication::focusWindow())
            return;
        QTimer::singleShot(0, window, [window, had] {
            // Unless a window the choice opened has it (a dialog), or the program is going. The menu closed
            // with the keyboard: "none" now is the desktop's, as the menu went.
            if (!window || !window->isVisible() || quitting() || !window->windowHandle())
                return;
            // The window may have the keyboard back already (the desktop's word can come first, as when a
            // screen reader's bridge holds the menu's keys a moment): then only the control it had is given
            // it again, should none of the window's have it.
            const QWindow* focus = QGuiApplication::focusWindow();
            const bool back = focus == window->windowHandle();
            if (focus && focus->type() != Qt::Popup && !back)
                return;
            if (!back)
                takeKeyboard(*window->windowHandle(), true);
            if (had && had->window() == window && had->isVisible() && window->focusWidget() != had &&
                (!back || !window->focusWidget()))
                had->setFocus(Qt::PopupFocusReason);
        });
    });
}

} // namespace tandro::ui::qt
