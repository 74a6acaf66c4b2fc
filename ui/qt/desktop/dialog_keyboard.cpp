#include "ui/qt/desktop/dialog_keyboard.hpp"
#include "ui/qt/desktop/held_keys.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

namespace tandro::ui::qt {

namespace {

// How long the other program may take to show its window (the bus may be starting it).
constexpr int kShowsWithinMs = 30000;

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

// Follows the window manager's list of clients (a property of the root window, whose changes the X server
// notes) until a window transient for `over` joins it.
class DialogHandover final : public QObject, public QAbstractNativeEventFilter {
public:
    DialogHandover(xcb_connection_t* c, xcb_window_t root, xcb_window_t over, std::uint32_t time,
                   QObject& watch, std::function<void(bool)> gone)
        : QObject(&watch), c_(c), root_(root), over_(over), time_(time), gone_(std::move(gone)),
          clients_(x11Atom(c, "_NET_CLIENT_LIST")), active_(x11Atom(c, "_NET_ACTIVE_WINDOW")) {
        // The root's property changes are noted to this connection too.
        auto* attributes = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, root_), nullptr);
        if (attributes && !(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
            const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(c_, root_, XCB_CW_EVENT_MASK, &mask);
        }
        std::free(attributes);
        known_ = windowList(c_, root_, clients_, XCB_ATOM_WINDOW);
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Once it has come, it is followed until it goes, however long the person takes.
        QTimer::singleShot(kShowsWithinMs, this, [this] {
            if (!dialog_)
                deleteLater();
        });
    }
    ~DialogHandover() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        // What it was shown for has ended while it still shows (its portal replaced or gone, the dialog
        // taken away): nothing answers it any more, and it would stay modal over the window, with its keys.
        if (dialog_ != XCB_WINDOW_NONE && !went_)
            closeDialog();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* note = static_cast<const xcb_property_notify_event_t*>(message);
            if (!dialog_ && note->window == root_ && note->atom == clients_ && !checking_) {
                listedAt_ = note->time;
                checking_ = true;
                QMetaObject::invokeMethod(
                    this, [this] { check(); }, Qt::QueuedConnection);
            }
            // Another window became the active one: the person may be back in the one it is shown for.
            if (waiting_ && note->window == root_ && note->atom == active_) {
                activeAt_ = note->time;
                QMetaObject::invokeMethod(
                    this, [this] { handOver(); }, Qt::QueuedConnection);
            }
            if (dialog_ && !went_ && note->window == root_ && note->atom == active_)
                QMetaObject::invokeMethod(
                    this, [this] { followKeysAsItGoes(); }, Qt::QueuedConnection);
            break;
        }
        case XCB_MAP_NOTIFY:
            if (static_cast<const xcb_map_notify_event_t*>(message)->window == dialog_ && !handed_)
                QMetaObject::invokeMethod(
                    this, [this] { handOver(); }, Qt::QueuedConnection);
            break;
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            // Both start with the window whose notes they are, then the window that went.
            if (dialog_ && reinterpret_cast<const xcb_unmap_notify_event_t*>(message)->window == dialog_ &&
                !went_) {
                went_ = true;
                if (gone_)
                    gone_(dialogOrOursActive());
                deleteLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void check() {
        checking_ = false;
        if (dialog_)
            return;
        for (const xcb_window_t w : windowList(c_, root_, clients_, XCB_ATOM_WINDOW)) {
            if (std::find(known_.begin(), known_.end(), w) != known_.end())
                continue;
            known_.push_back(w);
            const auto parent = windowList(c_, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
            if (parent.empty() || parent.front() != over_)
                continue;
            dialog_ = w;
            followKeysAsItGoes();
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
        if (handed_ || went_)
            return;
        // No key or click of the person's asked for it: the window manager has its own way.
        if (time_ == 0) {
            handed_ = true;
            return;
        }
        // Only while the window it is shown for is the active one: a window the person went to meanwhile
        // (another program's) keeps the keyboard, and the dialog has it once they are back.
        const xcb_window_t active = activeWindow();
        if (active == dialog_) {
            handed_ = true;
            return;
        }
        waiting_ = active != over_;
        if (waiting_)
            return;
        handed_ = true;
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = dialog_;
        ask.type = active_;
        ask.data.data32[0] = 1;
        // Stamped no earlier than the window joined the window manager's clients: a focus change since the
        // person's ask (a menu of the program's closing as it asked) would have the X server refuse the
        // window's own taking of the keyboard with the ask's time.
        ask.data.data32[1] = std::max({time_, listedAt_, activeAt_});
        ask.data.data32[2] = over_;
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ask));
        xcb_flush(c_);
    }

    // Whether the dialog, or a window of the program, has the keyboard: the window manager names it active,
    // or names nothing; not when another program's window is the active one. Asked as the dialog goes, it
    // tells whether the dialog had the keyboard then.
    bool dialogOrOursActive() {
        const xcb_window_t active = activeWindow();
        if (active == dialog_ || active == XCB_WINDOW_NONE || active <= XCB_INPUT_FOCUS_POINTER_ROOT)
            return true;
        const auto windows = QGuiApplication::allWindows();
        return std::any_of(windows.begin(), windows.end(), [active](const QWindow* w) {
            return w->handle() && static_cast<xcb_window_t>(w->winId()) == active;
        });
    }

    // The X server's raw keys are followed from before the dialog goes, so that the keys typed the moment
    // it goes are seen; only while the dialog or a window of the program has the keyboard: what the person
    // types in another program's window meanwhile never comes here.
    void followKeysAsItGoes() {
        if (went_ || !dialogOrOursActive()) {
            delete rawKeys_.data();
            return;
        }
        if (!rawKeys_) {
            rawKeys_ = new QObject(this);
            followRawKeys(*rawKeys_);
        }
    }

    // As its title bar's close button does: the window manager asks the other program to close it.
    void closeDialog() {
        xcb_client_message_event_t close{};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = dialog_;
        close.type = x11Atom(c_, "_NET_CLOSE_WINDOW");
        close.data.data32[0] = XCB_CURRENT_TIME;
        close.data.data32[1] = 1;
        xcb_send_event(c_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&close));
        xcb_flush(c_);
    }

    // The window the window manager names as the active one (_NET_ACTIVE_WINDOW), else the one with the
    // X server's keyboard.
    xcb_window_t activeWindow() {
        const auto named = windowList(c_, root_, active_, XCB_ATOM_WINDOW);
        if (!named.empty() && named.front() != XCB_WINDOW_NONE)
            return named.front();
        auto* focus = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        const xcb_window_t w = focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(focus);
        return w;
    }

    xcb_connection_t* c_;
    xcb_window_t root_, over_;
    std::uint32_t time_;
    std::function<void(bool)> gone_;
    xcb_atom_t clients_, active_;
    std::vector<xcb_window_t> known_;
    xcb_window_t dialog_ = XCB_WINDOW_NONE;
    xcb_timestamp_t listedAt_ = 0, activeAt_ = 0;
    bool checking_ = false, handed_ = false, went_ = false;
    bool waiting_ = false;      // for the window it is shown for to be the active one again
    QPointer<QObject> rawKeys_; // while the X server's raw keys are followed
};

} // namespace

void handKeyboardToDialogOver(QWindow& over, std::uint32_t personsTime, QObject& watch,
                              std::function<void(bool hadKeyboard)> gone) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !over.handle())
        return;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, static_cast<xcb_window_t>(over.winId())), nullptr);
    const xcb_window_t root = tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
    std::free(tree);
    if (root == XCB_WINDOW_NONE)
        return;
    new DialogHandover(c, root, static_cast<xcb_window_t>(over.winId()), personsTime, watch, std::move(gone));
}

} // namespace tandro::ui::qt
