#include "ui/qt/keyboard/keyboard_return.hpp"

#include "base/async/qt/posted_events.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVariant>

#include "ui/qt/desktop/held_keys.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/desktop/server_time.hpp"
#include "ui/qt/desktop/workspace.hpp"
#include "ui/qt/desktop/x11_desktop.hpp"

namespace tandro::ui::qt {

namespace {
// On a window: the program follows its hiding, to give the keyboard back.
constexpr const char* kFollowed = "tandroFollowed";
// On a window: its keyboard came from another program, for an ask made outside the program's windows.
constexpr const char* kFromOutside = "tandroKeyboardFromOutside";

QWidget* widgetOf(const QWindow* w) {
    QWidget* top = w ? QWidget::find(w->winId()) : nullptr;
    return top && top->windowHandle() == w ? top : nullptr;
}

// A person's ask, until it is used or runs out; and whether it was made outside the program's windows.
QDeadlineTimer& personsAsk() {
    static QDeadlineTimer until;
    return until;
}
bool askedFromOutside = false;
// The program's start is the person's ask until one of its windows first has the keyboard, or for a while
// after the rule is first asked (as the first window shows): a window manager that maps it without the
// keyboard, the person typing elsewhere by then, must not leave the start an ask for the whole run.
bool launching = true;
constexpr int kAskHoldsMs = 5000;
// How long the window manager has to give a window asked for from outside the keyboard before the window
// asks for the person's attention instead.
constexpr int kRefusedAfterMs = 2000;
constexpr int kStartHoldsMs = 30000;
bool startHolds() {
    static const QDeadlineTimer until(kStartHoldsMs);
    if (launching && until.hasExpired())
        launching = false;
    return launching;
}
// How many times the program has brought a window forward, and whether it is doing so now: a window that
// closes as another is brought (a box done with first) leaves the keyboard to that one.
int brings = 0;
bool bringing = false;
// The window the program last brought forward, until it has the keyboard (a while at most): a window that
// closes before then (the palette done with as its choice opens a window) leaves the keyboard to that one.
QPointer<QWindow> awaited;
QDeadlineTimer awaitedUntil;
bool awaitedFromOutside = false; // its keyboard comes from another program
// The window the program meant to bring forward but only marked: it comes up once the person is back in a
// window of the program (in `meantVia`, where that is set).
QPointer<QWidget> meant;
QPointer<QWindow> meantVia;

// The window the program gave the keyboard back to as another of its windows closed (its own dialog, or
// the desktop's), for a while: the window manager may give the keyboard to a window of its own choosing
// after the program asked for it (as it takes the closed window away, and when is up to it), and then the
// keyboard goes back there once more, unless the person has pressed a button since: a window the window
// manager fell back to is no choice of theirs, one they click is.
QPointer<QWindow> returning;
QDeadlineTimer returningUntil;
int returnsLeft = 0;
constexpr int kReturnHoldsMs = 3000;
constexpr int kReturnsAtMost = 3;

// The window a dialog the desktop draws (in its own process) is shown for, while it shows: as it goes, the
// window manager may give the keyboard to another window of the program before the program hears of the
// end. Keys typed there then wait for the keyboard's return: a moment at most while the dialog still
// shows, and once it has gone until the return comes, however late (a key given back to a window still
// blocked is a key lost, and the portal's answer can come well after its window went).
QPointer<QWindow> awaitingReturn;
QDeadlineTimer heldUntil;
bool dialogWent = false; // the desktop's dialog has gone from the screen
constexpr int kKeysWaitMs = kReturnHoldsMs;

// A key that reached a window the window manager fell back to, meant for the window the keyboard returns
// to: where it arrived, should the return not come.
struct HeldKey {
    std::unique_ptr<QKeyEvent> event;
    QPointer<QWidget> arrivedIn;
};
std::vector<HeldKey> heldKeys;
// The keys whose press went to the returning window: their releases follow.
std::vector<int> sentOn;

// The window system's time of the person's last key or button in the program's windows, as Qt gives it (0
// before any).
std::uint32_t lastKeyOrButtonTime = 0;

bool shownFor(const QWindow& w, const QWindow& ancestor);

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

// The keys held for `window` reach it, in the order typed.
void deliverHeld(QWindow* window) {
    auto keys = std::exchange(heldKeys, {});
    for (auto& k : keys) {
        QWidget* to = window ? keyTarget(*window) : k.arrivedIn.data();
        if (to)
            deliver(*k.event, *to);
    }
}

// Where keys that arrive now in another window of the program should go instead: the window the keyboard
// returns to, while it returns or the desktop's dialog for it is going.
QWindow* keysFor(const QWindow* in) {
    if (returning && (returningUntil.hasExpired() || !returning->isVisible()))
        returning = nullptr;
    QWindow* to = returning ? returning.data() : nullptr;
    // Before the return, only just after the window manager gave another window the keyboard.
    if (!to && awaitingReturn && awaitingReturn->isVisible() && !heldUntil.hasExpired())
        to = awaitingReturn;
    if (!to || !in || in == to || in->type() == Qt::Popup || shownFor(*in, *to))
        return nullptr;
    return to;
}

// Where the window system's hold of keys (on X11) sends a key typed in `in`: it keeps them in the order
// typed, those that reached no window and those typed in `in` alike, where a key redirected here would come
// before the keys the hold gives back. Not while a dialog of the program still blocks the window (the key
// waits here, see `redirectKey`).
QWindow* keysMeant(const QWindow* in) {
    if (!returning && !awaitingReturn)
        return nullptr;
    QWindow* to = keysFor(in);
    return to && to == returning && KeyboardReturn::blockerOf(*to) ? nullptr : to;
}

bool redirectKey(QObject* watched, QEvent* event) {
    // To the window, or to a widget in it (a screen reader's bridge holds the window system's keys a moment
    // and gives them to the window again, as the program's own).
    auto* widget = qobject_cast<QWidget*>(watched);
    QWindow* in =
        widget && widget->window() ? widget->window()->windowHandle() : qobject_cast<QWindow*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyRelease) {
        const auto sent = std::find(sentOn.begin(), sentOn.end(), key->key());
        if (sent == sentOn.end())
            return false;
        sentOn.erase(sent);
        if (QWindow* to = returning ? returning.data() : nullptr; to && in != to)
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
    if (to == returning && !KeyboardReturn::blockerOf(*to)) {
        deliverHeld(to);
        if (QWidget* target = keyTarget(*to)) {
            sentOn.push_back(key->key());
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
    heldKeys.push_back(std::move(held));
    sentOn.push_back(key->key());
    // No return came: they go where they were typed.
    QTimer::singleShot(heldUntil.remainingTime() + 1, QCoreApplication::instance(), [] {
        if (heldUntil.hasExpired() && !heldKeys.empty())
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
                lastKeyOrButtonTime = static_cast<std::uint32_t>(t);
            [[fallthrough]];
        case QEvent::ShortcutOverride:
            return (returning || awaitingReturn) && redirectKey(watched, event);
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: {
            if (const auto t = static_cast<QInputEvent*>(event)->timestamp(); t != 0 && event->spontaneous())
                lastKeyOrButtonTime = static_cast<std::uint32_t>(t);
            if (event->type() == QEvent::MouseButtonRelease)
                break;
            auto* widget = qobject_cast<QWidget*>(watched);
            QWindow* in = widget && widget->window() ? widget->window()->windowHandle() : nullptr;
            const QPointer<QWindow> was = returning;
            returning = nullptr;
            if (in && in->type() != Qt::Popup && (was || awaitingReturn) && in != was &&
                in != awaitingReturn) {
                awaitingReturn = nullptr;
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

void watchPersonsInput() {
    static PersonsInput* input = [] {
        auto* filter = new PersonsInput;
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
        setKeysMeantFor(&keysMeant);
        return filter;
    }();
    (void)input;
}

// A panel floating over every window (the palette).
bool floats(const QWindow* w) {
    return w && (w->flags() & Qt::WindowStaysOnTopHint);
}

// The ask was answered: what comes forward next comes by itself.
void askUsed() {
    personsAsk() = QDeadlineTimer();
}

} // namespace

void notePersonAsked(bool outside) {
    personsAsk() = QDeadlineTimer(kAskHoldsMs);
    askedFromOutside = outside;
}

void startIsNoAsk() {
    launching = false;
}

namespace {
bool mayBring(QWidget& window);
} // namespace

bool mayTakeKeyboard() {
    // A menu of the program has the keyboard too; "none" is another program's, or nobody's.
    return startHolds() || !personsAsk().hasExpired() || QGuiApplication::focusWindow() != nullptr;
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

void returnKeyboard(QWindow& window, bool stampNow) {
    watchPersonsInput();
    returning = &window;
    returningUntil = QDeadlineTimer(kReturnHoldsMs);
    returnsLeft = kReturnsAtMost;
    if (awaitingReturn == &window) {
        awaitingReturn = nullptr;
        dialogWent = false;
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
        if (w && w == returning && w->isVisible() && !quitting())
            takeKeyboard(*w, true);
    });
}

void holdKeysFor(QWindow& window) {
    watchPersonsInput();
    awaitingReturn = &window;
    heldUntil = QDeadlineTimer();
    dialogWent = false;
}

void desktopDialogWent(QWindow& window, bool hadKeyboard, std::uint32_t dialog) {
    if (awaitingReturn != &window)
        return;
    dialogWent = true;
    heldUntil = QDeadlineTimer(QDeadlineTimer::Forever);
    // The keys no client takes are looked for only where the dialog had the keyboard.
    holdKeysOf(window, hadKeyboard && !quitting(), dialog);
    if (!hadKeyboard || quitting())
        return;
    if (X11Desktop* desktop = X11Desktop::get())
        desktop->keepFromFallback(window, kReturnHoldsMs);
    afterServerNow(window, [w = QPointer<QWindow>(&window)] {
        if (w && w == awaitingReturn && w->isVisible() && !quitting())
            takeKeyboard(*w, true);
    });
}

void holdNoKeys(QWindow& window) {
    giveHeldKeys(window, false);
    if (awaitingReturn != &window)
        return;
    awaitingReturn = nullptr;
    dialogWent = false;
    deliverHeld(nullptr);
}

std::uint32_t personsLastInputTime() {
    // The window system's own, where it has one: what reaches the program's filters may come again from a
    // screen reader's bridge, without its time.
    if (const std::uint32_t x11 = lastInputTime())
        return x11;
    return lastKeyOrButtonTime;
}

QWindow* shownOver(const QWindow& w) {
    if (QWindow* p = w.transientParent())
        return p;
    const QWidget* widget = widgetOf(&w);
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return parent ? parent->window()->windowHandle() : nullptr;
}

namespace {

// Whether `ancestor` is among the windows `w` is shown for (its transient parent, theirs, and so on).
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
bool mayBring(QWidget& window) {
    const QWindow* mine = window.windowHandle();
    const QWindow* focus = QGuiApplication::focusWindow();
    const bool asked = !personsAsk().hasExpired();
    const bool overPanel = floats(focus) && focus != mine && !(mine && shownFor(*mine, *focus));
    const bool another = awaited && awaited != mine && awaited->isVisible() && !awaitedUntil.hasExpired() &&
                         !(mine && shownFor(*mine, *awaited));
    return mayTakeKeyboard() && (asked || (!overPanel && !another));
}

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
        meant = &front;
        meantVia = nullptr;
        return;
    }
    meant = nullptr;
    returning = nullptr;
    // Asked from outside while another program has the keyboard: it goes back there after.
    const bool fromOutside =
        !personsAsk().hasExpired() && askedFromOutside && QGuiApplication::focusWindow() == nullptr;
    askUsed();
    ++brings;
    const QScopedValueRollback<bool> now(bringing, true);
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
    awaited = taker->windowHandle();
    awaitedUntil = QDeadlineTimer(kAskHoldsMs);
    awaitedFromOutside = fromOutside;
    if (!fromOutside || !awaited) {
        taker->activateWindow();
        return;
    }
    // Asked for from outside the program's windows, it comes to the person's workspace. The request is
    // stamped as of now: the person asked where the program saw no key or click of theirs (the tray, the
    // hot key, a later start), after whatever they last did in the program they were in.
    toCurrentWorkspace(*handle);
    if (taker != &front)
        toCurrentWorkspace(*awaited);
    useLaunchToken(*awaited);
    afterServerNow(*awaited, [w = QPointer<QWidget>(taker)] {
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
    launching = false;
    // The window manager gave another window of the program the keyboard the program had just given back,
    // or is giving it one as the desktop's dialog goes: a click of the person's there comes after its
    // keyboard, and ends the return; until then what is typed there goes on to the returning window.
    if (returning && (returningUntil.hasExpired() || !returning->isVisible()))
        returning = nullptr;
    if (awaitingReturn && !dialogWent && focus != awaitingReturn && !shownFor(*focus, *awaitingReturn))
        heldUntil = QDeadlineTimer(kKeysWaitMs);
    if (returning && focus != returning && !shownFor(*focus, *returning) && !blockerOf(*returning) &&
        returnsLeft > 0 && !quitting()) {
        --returnsLeft;
        afterServerNow(*returning, [focus = QPointer<QWindow>(focus)] {
            if (returning && focus && QGuiApplication::focusWindow() == focus && returning->isVisible() &&
                !returningUntil.hasExpired() && !blockerOf(*returning) && !quitting())
                takeKeyboard(*returning, true);
        });
    }
    // Where its keyboard came from: another program for an ask from outside; another window of the program
    // (not one shown over it, which gives back what it was lent); from nowhere of the program, as before.
    if (focus == awaited) {
        awaited = nullptr;
        focus->setProperty(kFromOutside, awaitedFromOutside);
    } else if (before && !shownFor(*before, *focus)) {
        focus->setProperty(kFromOutside, false);
    }
    // The person is back in a window of the program: what it meant to bring forward comes up.
    if (meant && meant->windowHandle() == focus)
        meant = nullptr;
    if (meant && meant->isVisible() && !floats(focus) && (!meantVia || meantVia == focus) && !quitting())
        QMetaObject::invokeMethod(
            this,
            [w = meant] {
                if (w && w == meant && w->isVisible() && QGuiApplication::focusWindow() && !quitting())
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
    if (!had || quitting() || bringing) {
        // A sheet that had the keyboard last, another program having it now: the window it would have gone
        // back to comes up once the person is back in the window the sheet was shown over.
        QWindow* over = shownOver(going);
        if (last && over && !current_ && !quitting() && !bringing)
            for (auto it = focusOrder_.rbegin(); it != focusOrder_.rend(); ++it)
                if ((*it)->isVisible() && (*it)->transientParent() != &going) {
                    meant = widgetOf(*it);
                    meantVia = over;
                    break;
                }
        return;
    }
    // A sheet of a window the program brought forward for it (a tray's item) gives the keyboard back to the
    // window that had it before.
    QPointer<QWindow> from;
    if (brought_ && going.transientParent() == brought_ && broughtFrom_ && broughtFrom_->isVisible())
        from = broughtFrom_;
    if (awaited && awaited != &going && awaited->isVisible() && !awaitedUntil.hasExpired())
        from = awaited;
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
        [back = from, gone = QPointer<QWindow>(&going), since = brings] {
            if (back && back->isVisible() && !(gone && gone->isVisible()) && !quitting() && since == brings)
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
