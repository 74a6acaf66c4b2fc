#include "ui/qt/desktop/held_keys.hpp"
#include "ui/qt/desktop/x11_desktop.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

namespace tandro::ui::qt {

namespace {

// How long the keys given again may take to come back from the X server at most (the window gone, they
// never come).
constexpr int kBackWithinMs = 2000;
// How long after the hold begins the keys typed where no window takes them are looked for: the window
// manager's own moment between the dialog's going and its giving the keyboard to a window.
constexpr int kStraysWithinMs = 3000;

// Where a key typed in another window of the program is meant to go while a hold is on (`setKeysMeantFor`).
QWindow* (*keysMeantFor)(const QWindow* in) = nullptr;

class KeyHold final : public QObject, public QAbstractNativeEventFilter {
public:
    KeyHold(X11Desktop& desktop, QWindow& window, bool strays, xcb_window_t gone)
        : QObject(&window), desktop_(desktop), c_(desktop.connection()),
          window_(static_cast<xcb_window_t>(window.winId())), gone_(gone) {
        if (strays)
            catchStrays();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~KeyHold() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    [[nodiscard]] bool given() const { return given_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || finished_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto kind = event->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) {
            // The keyboard given to a window of the program (not the pointer's being in one while the
            // keyboard follows the pointer).
            const auto* in = static_cast<const xcb_focus_in_event_t*>(message);
            if (kind == XCB_FOCUS_IN && catching_ && in->detail <= XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL &&
                X11Desktop::windowOf(in->event))
                stopCatching();
            return false;
        }
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        const bool press = kind == XCB_KEY_PRESS;
        if (key->event == desktop_.root()) {
            // Given to no client: a stray, where it was typed on no other program's window.
            if (!catching_ || !stray(*key, press))
                return false;
            take(*key);
            return true;
        }
        if (key->event != window_) {
            // The person's key in another window of the program, meant for this one: in the order typed,
            // behind those held or on their way.
            if (!(event->response_type & 0x80) && meantHere(*key, press)) {
                take(*key);
                return true;
            }
            return false;
        }
        // What this hold gave again (sent, so marked) comes back in the order it was given.
        if (event->response_type & 0x80) {
            if (given_ && outstanding_ > 0 && --outstanding_ == 0)
                maybeFinish();
            return false;
        }
        // Typed after the held keys, it comes after them too.
        take(*key);
        return true;
    }

    void give(bool toWindow) {
        if (given_)
            return;
        given_ = true;
        for (auto& [event, from] : held_) {
            if (toWindow || from == window_) {
                send(event);
                continue;
            }
            // Where it was typed: it does not come back here. A stray goes nowhere.
            if (from == desktop_.root())
                continue;
            xcb_key_press_event_t key{};
            std::memcpy(&key, event.data(), sizeof key);
            key.event = from;
            std::memcpy(event.data(), &key, sizeof key);
            xcb_send_event(c_, 0, from, XCB_EVENT_MASK_NO_EVENT, event.data());
        }
        xcb_flush(c_);
        held_.clear();
        // Should they never come back (the window gone), the hold goes all the same.
        QTimer::singleShot(kBackWithinMs + kStraysWithinMs, this, [this] { finish(); });
        maybeFinish();
    }

private:
    // A key held, and the window it was typed in.
    struct Held {
        std::array<char, 32> event;
        xcb_window_t from;
    };

    // Whether a key the window system gave another window of the program is meant for this one. A release
    // follows its press.
    bool meantHere(const xcb_key_press_event_t& key, bool press) {
        const auto taken = std::find(takenPresses_.begin(), takenPresses_.end(), key.detail);
        if (!press) {
            if (taken == takenPresses_.end())
                return false;
            takenPresses_.erase(taken);
            return true;
        }
        QWindow* in = keysMeantFor ? X11Desktop::windowOf(key.event) : nullptr;
        if (!in || keysMeantFor(in) != parent())
            return false;
        takenPresses_.push_back(key.detail);
        return true;
    }

    // Whether a key the X server gave no client is this window's: typed where the window manager's own
    // window has the keyboard (the frame the desktop's dialog went from, its window for none), or none has
    // it; not on another program's window that takes no keys. A release follows its press.
    bool stray(const xcb_key_press_event_t& key, bool press) {
        const auto taken = std::find(strayPresses_.begin(), strayPresses_.end(), key.detail);
        if (!press) {
            if (taken == strayPresses_.end())
                return false;
            strayPresses_.erase(taken);
            return true;
        }
        const xcb_window_t client = desktop_.clientIn(key.child);
        if (client != XCB_WINDOW_NONE && client != gone_ && !X11Desktop::windowOf(client))
            return false;
        strayPresses_.push_back(key.detail);
        return true;
    }

    // Held until given, else sent on at once: behind every key before it either way.
    void take(const xcb_key_press_event_t& key) {
        xcb_key_press_event_t typed = key;
        const xcb_window_t from = typed.event;
        typed.event = window_;
        typed.child = XCB_WINDOW_NONE;
        std::array<char, 32> copy{};
        std::memcpy(copy.data(), &typed, sizeof typed);
        if (!given_) {
            held_.push_back({copy, from});
            return;
        }
        send(copy);
        xcb_flush(c_);
    }

    // Keys typed while the window manager gives the keyboard to no client (its own window, none): the
    // person typing on as the desktop's dialog goes meant them for this window. The X server gives the
    // program those no client takes, as it gives them; a key another program's window took, or one a
    // program grabbing the keyboard took, never comes.
    void catchStrays() {
        catchesFor_ = new QObject(this);
        desktop_.followUntakenKeys(*catchesFor_);
        catching_ = true;
        QTimer::singleShot(kStraysWithinMs, this, [this] { stopCatching(); });
    }

    void stopCatching() {
        if (!catching_)
            return;
        catching_ = false;
        delete catchesFor_.data();
        maybeFinish();
    }

    // All given back, and a window of the program has the keyboard again (or no more strays are looked
    // for): what comes from now on is typed after them.
    void maybeFinish() {
        if (given_ && outstanding_ == 0 && !catching_)
            finish();
    }

    void finish() {
        if (finished_)
            return;
        stopCatching();
        finished_ = true;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        deleteLater();
    }

    // Sent to the window, the X server hands it to the program that made it: this one.
    void send(const std::array<char, 32>& event) {
        xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT, event.data());
        ++outstanding_;
    }

    X11Desktop& desktop_;
    xcb_connection_t* c_;
    xcb_window_t window_;
    xcb_window_t gone_; // the desktop's dialog that went, whose frame the window manager's own now
    std::vector<Held> held_;
    std::vector<xcb_keycode_t> takenPresses_; // of keys typed in another window, taken here
    std::vector<xcb_keycode_t> strayPresses_; // of keys given no client, taken here
    int outstanding_ = 0;                     // given again, not yet back
    bool given_ = false, finished_ = false;
    bool catching_ = false; // the keys no client takes (see `catchStrays`)
    QPointer<QObject> catchesFor_;
};

KeyHold* holdOf(QWindow& window) {
    for (QObject* child : window.children())
        if (auto* hold = dynamic_cast<KeyHold*>(child); hold && !hold->given())
            return hold;
    return nullptr;
}

} // namespace

void holdKeysOf(QWindow& window, bool strays, std::uint32_t gone) {
    X11Desktop* desktop = X11Desktop::get();
    if (!desktop || !window.handle() || holdOf(window))
        return;
    new KeyHold(*desktop, window, strays, gone);
}

void setKeysMeantFor(QWindow* (*meantFor)(const QWindow* in)) {
    keysMeantFor = meantFor;
}

void giveHeldKeys(QWindow& window, bool toWindow) {
    if (KeyHold* hold = holdOf(window))
        hold->give(toWindow);
}

} // namespace tandro::ui::qt
