#include "ui/qt/keyboard/dialog_hold.hpp"

#include "base/async/qt/posted_events.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include "ui/qt/desktop/server_time.hpp"
#include "ui/qt/desktop/x11_atom.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"

namespace tandro::ui::qt {

namespace {

// How long the other program may take to show its window (the bus may be starting it).
constexpr int kShowsWithinMs = 30000;
// The keys given back come back from the X server at once; should some never (their window gone), the
// program's keys are its own again after this.
constexpr int kBackWithinMs = 2000;

using RawEvent = std::array<char, 32>;

std::vector<xcb_window_t> windowList(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                     xcb_atom_t type) {
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
    std::vector<xcb_window_t> out;
    if (reply && reply->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        out.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
}

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

class DialogHold;
// Every hold, the one whose dialog went last last: what another window of the program is given is for the
// dialog the person answered last.
std::vector<QPointer<DialogHold>> holds;
// How many holds follow the root's keys, and the keys the first had the root give this connection.
int rootFollowers = 0;
std::uint32_t rootKeysAdded = 0;

class DialogHold final : public QObject, public QAbstractNativeEventFilter {
public:
    DialogHold(QDialog& dialog, QWindow& over)
        : QObject(&dialog), over_(&over), c_(over.handle() ? x11Connection() : nullptr),
          time_(personsLastInputTime()) {
        holds.emplace_back(this);
        bound_.setSingleShot(true);
        bound_.setInterval(kBackWithinMs);
        QObject::connect(&bound_, &QTimer::timeout, this, [this] { finish(); });
        QCoreApplication::instance()->installEventFilter(this);
        QObject::connect(&dialog, &QDialog::finished, this, [this](int) { giveBack(); });
        // Where the program cannot follow the dialog's window (another window system): the window manager
        // giving another window of the program the keyboard is its going.
        QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            if (phase_ == Phase::showing && !c_ && w && over_ && w != over_ && w->type() != Qt::Popup &&
                !shownFor(*w, *over_))
                went();
        });
        if (c_)
            followWindowManager();
    }
    ~DialogHold() override {
        if (c_)
            QCoreApplication::instance()->removeNativeEventFilter(this);
        std::erase_if(holds, [this](const QPointer<DialogHold>& h) { return !h || h == this; });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            // A press of the person's in another window of the program: what they type there is theirs.
            if (QWindow* in = windowOf(watched); in && in != over_ && in->type() != Qt::Popup)
                others_ = false;
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            return takesFromAnother(watched, *static_cast<QKeyEvent*>(event));
        default:
            break;
        }
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const bool sent = (event->response_type & 0x80) != 0;
        switch (event->response_type & 0x7f) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            return nativeKey(*static_cast<const xcb_key_press_event_t*>(message), sent);
        case XCB_PROPERTY_NOTIFY: {
            const auto* note = static_cast<const xcb_property_notify_event_t*>(message);
            if (!chooser_ && note->window == root_ && note->atom == clients_ && !checking_) {
                listedAt_ = note->time;
                checking_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { check(); }, Qt::QueuedConnection);
            }
            break;
        }
        case XCB_MAP_NOTIFY:
            if (static_cast<const xcb_map_notify_event_t*>(message)->window == chooser_ && !handed_)
                QMetaObject::invokeMethod(
                    this, [this] { handOver(); }, Qt::QueuedConnection);
            break;
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            // Both start with the window whose notes they are, then the window that went.
            if (chooser_ && reinterpret_cast<const xcb_unmap_notify_event_t*>(message)->window == chooser_) {
                chooser_ = XCB_WINDOW_NONE;
                // Until the window manager gives a window the keyboard, the X server gives what is typed to
                // the window under the pointer (the root, often): the person's, for `over`.
                gap_ = true;
                if (phase_ == Phase::givingBack)
                    bound_.start();
                went();
            }
            break;
        case XCB_FOCUS_IN:
            // A window of the program has the keyboard; not the X server's falling back to the pointer's.
            if (gap_ &&
                static_cast<const xcb_focus_in_event_t*>(message)->detail < XCB_NOTIFY_DETAIL_POINTER) {
                gap_ = false;
                if (phase_ == Phase::givingBack && inFlight_ == 0 && !chooser_)
                    QMetaObject::invokeMethod(
                        this, [this] { finish(); }, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    enum class Phase { showing, went, givingBack };

    static QWindow* windowOf(QObject* watched) {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() ? widget->window()->windowHandle()
                                          : qobject_cast<QWindow*>(watched);
    }

    // The dialog's window has gone: what the person types now is for `over`, until the answer comes.
    void went() {
        if (phase_ != Phase::showing)
            return;
        phase_ = Phase::went;
        others_ = true;
        // The one the person answered last.
        std::erase_if(holds, [this](const QPointer<DialogHold>& h) { return !h || h == this; });
        holds.emplace_back(this);
    }

    // A key the person typed in another window of the program while the dialog's answer is awaited.
    bool takesFromAnother(QObject* watched, QKeyEvent& key) {
        QWindow* in = windowOf(watched);
        if (phase_ != Phase::went || !others_ || !over_ || !in || in == over_ || in->type() == Qt::Popup ||
            shownFor(*in, *over_) || holds.empty() || holds.back() != this)
            return false;
        // No shortcut of the window the keys are not for: the press itself is held.
        if (key.type() == QEvent::ShortcutOverride) {
            key.accept();
            return true;
        }
        Held held;
        held.time = static_cast<std::uint32_t>(key.timestamp());
        if (c_) {
            // Given back as the window system's own, in order with those it gave `over` itself.
            xcb_key_press_event_t raw{};
            raw.response_type = key.type() == QEvent::KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
            raw.detail = static_cast<xcb_keycode_t>(key.nativeScanCode());
            raw.time = held.time;
            raw.root = root_;
            raw.event = overId_;
            raw.state = static_cast<std::uint16_t>(key.nativeModifiers());
            raw.same_screen = 1;
            std::memcpy(held.raw.data(), &raw, sizeof raw);
        } else {
            held.key = std::make_unique<QKeyEvent>(
                key.type(), key.key(), key.modifiers(), key.nativeScanCode(), key.nativeVirtualKey(),
                key.nativeModifiers(), key.text(), key.isAutoRepeat(), static_cast<ushort>(key.count()));
            held.key->setTimestamp(key.timestamp());
        }
        held_.push_back(std::move(held));
        return true;
    }

    bool nativeKey(const xcb_key_press_event_t& key, bool sent) {
        if (sent) {
            // One given back, on its way to Qt.
            if (phase_ == Phase::givingBack && key.event == overId_ && inFlight_ > 0 && --inFlight_ == 0 &&
                !gap_ && !chooser_)
                finish();
            return false;
        }
        const bool orphan = gap_ && key.event == root_;
        // `over` is blocked: Qt would drop it.
        if (phase_ == Phase::went && (key.event == overId_ || orphan)) {
            Held held;
            held.time = key.time;
            std::memcpy(held.raw.data(), &key, sizeof key);
            held_.push_back(std::move(held));
            return true;
        }
        // Typed after the answer while those before are still on their way: it follows them.
        if (phase_ == Phase::givingBack && (inFlight_ > 0 || orphan)) {
            RawEvent raw{};
            std::memcpy(raw.data(), &key, sizeof key);
            send(raw);
            xcb_flush(c_);
            return true;
        }
        return false;
    }

    void send(RawEvent& raw) {
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(raw.data());
        key->event = overId_;
        key->child = XCB_WINDOW_NONE;
        // Sent to the window, the X server hands them to the program that made it: this one.
        xcb_send_event(c_, 0, overId_, XCB_EVENT_MASK_NO_EVENT, raw.data());
        ++inFlight_;
    }

    // The dialog ended: `over` is live again, and has what was typed for it, in order.
    void giveBack() {
        if (phase_ == Phase::givingBack)
            return;
        phase_ = Phase::givingBack;
        QCoreApplication::instance()->removeEventFilter(this);
        auto keys = std::exchange(held_, {});
        // By the window system's time of each: those it gave `over` were taken before Qt handed on those it
        // gave another window.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Held& a, const Held& b) { return a.time < b.time; });
        if (!over_ || !over_->isVisible() || !c_) {
            QWidget* to = over_ && over_->isVisible() ? keysTargetOf(*over_) : nullptr;
            for (auto& k : keys)
                if (to && k.key) {
                    QKeyEvent copy(k.key->type(), k.key->key(), k.key->modifiers(), k.key->nativeScanCode(),
                                   k.key->nativeVirtualKey(), k.key->nativeModifiers(), k.key->text(),
                                   k.key->isAutoRepeat(), static_cast<ushort>(k.key->count()));
                    copy.setTimestamp(k.key->timestamp());
                    QCoreApplication::sendEvent(to, &copy);
                }
            finish();
            return;
        }
        // The dialog may be deleted as it ends: the hold lives on with the window until its keys are back.
        setParent(over_);
        for (auto& k : keys)
            send(k.raw);
        xcb_flush(c_);
        if (inFlight_ == 0 && !gap_ && !chooser_) {
            finish();
            return;
        }
        bound_.start();
    }

    void finish() {
        phase_ = Phase::givingBack;
        inFlight_ = 0;
        bound_.stop();
        if (c_) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
            // The root's keys are followed while any hold lasts.
            if (followsRoot_ && --rootFollowers == 0 && rootKeysAdded) {
                auto* attributes =
                    xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr);
                if (attributes) {
                    const std::uint32_t mask = attributes->your_event_mask & ~rootKeysAdded;
                    xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
                    xcb_flush(c_);
                }
                std::free(attributes);
            }
        }
        c_ = nullptr;
        deleteLater();
    }

    // Follows the window manager's list of clients (a property of the root window, whose changes the X
    // server notes) until a window transient for `over` joins it.
    void followWindowManager() {
        overId_ = static_cast<xcb_window_t>(over_->winId());
        auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, overId_), nullptr);
        root_ = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
        std::free(tree);
        if (root_ == XCB_WINDOW_NONE) {
            c_ = nullptr;
            return;
        }
        clients_ = x11Atom(c_, "_NET_CLIENT_LIST");
        active_ = x11Atom(c_, "_NET_ACTIVE_WINDOW");
        // The root's property changes are noted to this connection too, and, while the hold lasts, the keys
        // the X server gives the root (no window has the keyboard, the pointer over no window).
        auto* attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr);
        if (attributes) {
            constexpr std::uint32_t keys = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
            followsRoot_ = true;
            if (rootFollowers++ == 0)
                rootKeysAdded = keys & ~attributes->your_event_mask;
            const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE | keys;
            xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        }
        std::free(attributes);
        known_ = windowList(c_, root_, clients_, XCB_ATOM_WINDOW);
        QCoreApplication::instance()->installNativeEventFilter(this);
        QTimer::singleShot(kShowsWithinMs, this, [this] { looking_ = false; });
    }

    void check() {
        checking_ = false;
        if (chooser_ || !looking_ || phase_ != Phase::showing || !c_)
            return;
        for (const xcb_window_t w : windowList(c_, root_, clients_, XCB_ATOM_WINDOW)) {
            if (std::find(known_.begin(), known_.end(), w) != known_.end())
                continue;
            known_.push_back(w);
            const auto parent = windowList(c_, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
            if (parent.empty() || parent.front() != overId_)
                continue;
            chooser_ = w;
            // Its mapping and its going are noted to this connection too; it is handed the keyboard once it
            // shows (a window manager that is still to show it would refuse, or keep it from the keyboard
            // as it shows).
            const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
            auto* attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
            const bool shows = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (shows)
                handOver();
            return;
        }
    }

    // As a program asks for one of its own windows (source 1), for the person's ask, with the window it is
    // shown for as the one that has the keyboard.
    void handOver() {
        if (handed_ || !chooser_ || !c_ || phase_ != Phase::showing)
            return;
        handed_ = true;
        // No key or click of the person's asked for it: the window manager has its own way.
        if (time_ == 0)
            return;
        // Only while the window that asked is still the active one: a window the person went to since (the
        // dialog slow to come) keeps the keyboard.
        const auto active = windowList(c_, root_, active_, XCB_ATOM_WINDOW);
        const xcb_window_t now = active.empty() ? xcb_window_t(XCB_WINDOW_NONE) : active.front();
        if (now != XCB_WINDOW_NONE && now != overId_ && now != chooser_)
            return;
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = chooser_;
        ask.type = active_;
        ask.data.data32[0] = 1;
        // Stamped no earlier than the window joined the window manager's clients: a focus change since the
        // person's ask (a menu of the program's closing as it asked) would have the X server refuse the
        // window's own taking of the keyboard with the ask's time. A press of the person's after that is
        // later still, and outbids it.
        ask.data.data32[1] = std::max(time_, listedAt_);
        ask.data.data32[2] = overId_;
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ask));
        xcb_flush(c_);
    }

    // A key held for `over`: as the window system gave it (on X11), else as Qt did.
    struct Held {
        std::uint32_t time = 0;
        RawEvent raw{};
        std::unique_ptr<QKeyEvent> key;
    };

    QPointer<QWindow> over_;
    xcb_connection_t* c_;
    std::uint32_t time_;
    Phase phase_ = Phase::showing;
    bool others_ = false; // keys given another window of the program are `over`'s
    std::vector<Held> held_;
    int inFlight_ = 0;
    xcb_window_t root_ = XCB_WINDOW_NONE, overId_ = XCB_WINDOW_NONE, chooser_ = XCB_WINDOW_NONE;
    xcb_atom_t clients_ = XCB_ATOM_NONE, active_ = XCB_ATOM_NONE;
    std::vector<xcb_window_t> known_;
    xcb_timestamp_t listedAt_ = 0;
    bool checking_ = false, handed_ = false, looking_ = true;
    bool gap_ = false; // the dialog's window went, and no window has had the keyboard since
    bool followsRoot_ = false;
    QTimer bound_; // once given back
};

} // namespace

void holdKeysForDesktopDialog(QDialog& dialog, QWindow& over) {
    for (QObject* child : dialog.children())
        delete dynamic_cast<DialogHold*>(child);
    new DialogHold(dialog, over);
}

} // namespace tandro::ui::qt
