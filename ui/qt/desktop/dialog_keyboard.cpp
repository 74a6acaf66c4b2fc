#include "ui/qt/desktop/dialog_keyboard.hpp"
#include "ui/qt/desktop/x11_atom.hpp"
#include "ui/qt/desktop/x11_desktop.hpp"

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

// Follows the window manager's list of clients until a window transient for `over` joins it.
class DialogHandover final : public QObject, public QAbstractNativeEventFilter {
public:
    DialogHandover(X11Desktop& desktop, xcb_window_t over, std::uint32_t time, QObject& watch,
                   std::function<void(bool, std::uint32_t)> gone)
        : QObject(&watch), desktop_(desktop), c_(desktop.connection()), root_(desktop.root()), over_(over),
          time_(time), gone_(std::move(gone)), known_(desktop.clients()) {
        desktop_.follow(*this, [this](X11Desktop::Change change, xcb_timestamp_t at) {
            if (change == X11Desktop::Change::clients && !dialog_) {
                listedAt_ = at;
                check();
            }
            if (change != X11Desktop::Change::active || went_)
                return;
            // Another window became the active one: the person may be back in the one it is shown for.
            if (waiting_) {
                activeAt_ = at;
                handOver();
            }
            if (dialog_)
                followKeysAsItGoes();
        });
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
        // It goes for the program as it went for the person.
        if (dialog_ != XCB_WINDOW_NONE && !went_) {
            went_ = true;
            if (gone_)
                gone_(dialogOrOursActive(), dialog_);
            closeDialog();
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || dialog_ == XCB_WINDOW_NONE)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            if (static_cast<const xcb_map_notify_event_t*>(message)->window == dialog_ && !handed_)
                QMetaObject::invokeMethod(
                    this, [this] { handOver(); }, Qt::QueuedConnection);
            break;
        case XCB_UNMAP_NOTIFY:
        case XCB_DESTROY_NOTIFY:
            // Both start with the window whose notes they are, then the window that went.
            if (reinterpret_cast<const xcb_unmap_notify_event_t*>(message)->window == dialog_ && !went_) {
                went_ = true;
                if (gone_)
                    gone_(dialogOrOursActive(), dialog_);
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
        if (dialog_)
            return;
        for (const xcb_window_t w : desktop_.clients()) {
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
            // Where the keyboard goes as it goes: to its frame, or to the window manager's own window, till
            // the window manager moves it.
            if (const xcb_window_t frame = desktop_.frameOf(w); frame != w && frame != XCB_WINDOW_NONE)
                desktop_.followFocusIn(frame);
            if (const xcb_window_t manager = desktop_.managerWindow(); manager != XCB_WINDOW_NONE)
                desktop_.followFocusIn(manager);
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
        const xcb_window_t active = desktop_.active();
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
        ask.type = activeAtom_;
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
    bool dialogOrOursActive() const {
        const xcb_window_t active = desktop_.active();
        return active == dialog_ || active == XCB_WINDOW_NONE || X11Desktop::windowOf(active);
    }

    // The keys no client takes, and the raw keys, are followed from before the dialog goes (the X server
    // gives them as they are typed, to those that follow them then), so that the keys typed the moment it
    // goes reach the program; only while the dialog or a window of the program has the keyboard.
    void followKeysAsItGoes() {
        if (went_ || !dialogOrOursActive()) {
            delete untakenKeys_.data();
            return;
        }
        if (!untakenKeys_) {
            untakenKeys_ = new QObject(this);
            desktop_.followUntakenKeys(*untakenKeys_);
            desktop_.followRawKeys(*untakenKeys_);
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

    X11Desktop& desktop_;
    xcb_connection_t* c_;
    xcb_window_t root_, over_;
    std::uint32_t time_;
    std::function<void(bool, std::uint32_t)> gone_;
    xcb_atom_t activeAtom_ = x11Atom(c_, "_NET_ACTIVE_WINDOW");
    std::vector<xcb_window_t> known_;
    xcb_window_t dialog_ = XCB_WINDOW_NONE;
    xcb_timestamp_t listedAt_ = 0, activeAt_ = 0;
    bool handed_ = false, went_ = false;
    bool waiting_ = false;          // for the window it is shown for to be the active one again
    QPointer<QObject> untakenKeys_; // while the keys no client takes are followed
};

} // namespace

void handKeyboardToDialogOver(QWindow& over, std::uint32_t personsTime, QObject& watch,
                              std::function<void(bool hadKeyboard, std::uint32_t dialog)> gone) {
    X11Desktop* desktop = X11Desktop::get();
    if (!desktop || !over.handle())
        return;
    new DialogHandover(*desktop, static_cast<xcb_window_t>(over.winId()), personsTime, watch,
                       std::move(gone));
}

} // namespace tandro::ui::qt
