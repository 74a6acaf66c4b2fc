#include "ui/qt/desktop/held_keys.hpp"
#include "ui/qt/desktop/x11_desktop.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace tandro::ui::qt {

namespace {

// How long the keys given again may take to come back from the X server at most (the window gone, they
// never come).
constexpr int kBackWithinMs = 2000;
// How long after the hold begins the keys typed where no window takes them are looked for: the window
// manager's own moment between the dialog's going and its giving the keyboard to a window.
constexpr int kStraysWithinMs = 3000;
// How long after a raw key what else the X server made of it (a grab it began) may take to come.
constexpr int kSettlesWithinMs = 30;

// Where a key typed in another window of the program is meant to go while a hold is on (`setKeysMeantFor`).
QWindow* (*keysMeantFor)(const QWindow* in) = nullptr;

class KeyHold final : public QObject, public QAbstractNativeEventFilter {
public:
    KeyHold(X11Desktop& desktop, QWindow& window, bool strays, xcb_window_t gone)
        : QObject(&window), desktop_(desktop), c_(desktop.connection()),
          window_(static_cast<xcb_window_t>(window.winId())), gone_(gone),
          frame_(gone ? desktop.frameOf(gone) : xcb_window_t(XCB_WINDOW_NONE)),
          manager_(desktop.managerWindow()) {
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
        if (catching_ && kind == XCB_GE_GENERIC) {
            const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
            if (raw->extension == desktop_.xinput() && (raw->event_type == XCB_INPUT_RAW_KEY_PRESS ||
                                                        raw->event_type == XCB_INPUT_RAW_KEY_RELEASE)) {
                // Each key comes from its keyboard and again from the keyboard all of them drive: once.
                if (raw->deviceid == raw->sourceid)
                    rawKey(static_cast<xcb_keycode_t>(raw->detail), raw->time,
                           raw->event_type == XCB_INPUT_RAW_KEY_PRESS);
                return true;
            }
        }
        // Whatever comes after a raw key was generated after it: a grab it began (another program's
        // shortcut) says so first.
        if (pending_ && kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) {
            const bool grab = (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) &&
                              static_cast<const xcb_focus_in_event_t*>(message)->mode == XCB_NOTIFY_MODE_GRAB;
            if (grab)
                pending_.reset();
            else
                settlePending();
        }
        if (kind == XCB_FOCUS_IN || kind == XCB_FOCUS_OUT) {
            const auto& note = *static_cast<const xcb_focus_in_event_t*>(message);
            if (note.event != XCB_WINDOW_NONE && (note.event == frame_ || note.event == manager_)) {
                noteManagersFocus(kind == XCB_FOCUS_IN, note);
                return false;
            }
        }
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
            // Given to no client: a stray, where it was typed on no other program's window. Its raw key,
            // should it have been taken as the frame's, is this one.
            const bool sameAsRaw =
                lastRaw_ && lastRaw_->keycode == key->detail && lastRaw_->time == key->time;
            if (sameAsRaw && pending_)
                pending_.reset();
            else if (sameAsRaw && rawTaken_)
                return true;
            if (!catching_ || !stray(*key, press))
                return false;
            take(*key);
            return true;
        }
        // The key came to a window of the program: not the frame's.
        if (pending_ && pending_->keycode == key->detail && pending_->time == key->time)
            pending_.reset();
        else if (pending_)
            settlePending();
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
    // A raw key, as typed.
    struct Raw {
        xcb_keycode_t keycode;
        xcb_timestamp_t time;
        bool press;
        std::uint16_t modifiers; // held as it was typed
    };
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

    // The keyboard at the window manager's own windows or not: the frame the dialog went from (its client
    // gone; in it, or the pointer in it while the keyboard follows the pointer) or its own window; in one
    // as the dialog goes, out of it as the window manager moves it or a program grabs the keyboard.
    void noteManagersFocus(bool in, const xcb_focus_in_event_t& note) {
        // While another program holds the keyboard grabbed its keys are its own, wherever the focus moves
        // meanwhile (a grab begun before the dialog went is told only by the mode of the notes after it).
        if (note.mode == XCB_NOTIFY_MODE_GRAB || note.mode == XCB_NOTIFY_MODE_WHILE_GRABBED)
            grabbed_ = true;
        else
            grabbed_ = false;
        const bool at =
            !grabbed_ && in &&
            (note.detail == XCB_NOTIFY_DETAIL_ANCESTOR || note.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
             note.detail == XCB_NOTIFY_DETAIL_NONLINEAR ||
             (note.event == frame_ && note.detail == XCB_NOTIFY_DETAIL_POINTER));
        (note.event == frame_ ? atFrame_ : atManager_) = at;
    }

    // A raw key: taken as the frame's where the keyboard was at the frame as it was typed (the X server
    // gives the frame's window manager the key itself), unless the next event says it began another
    // program's grab; once at most with the key the X server gives no client.
    void rawKey(xcb_keycode_t keycode, xcb_timestamp_t time, bool press) {
        if (pending_)
            settlePending();
        lastRaw_ = Raw{keycode, time, press, modifiers_};
        rawTaken_ = false;
        noteModifier(keycode, press);
        if (!press) {
            // A release follows its press, wherever the keyboard is now.
            const auto taken = std::find(strayPresses_.begin(), strayPresses_.end(), keycode);
            if (taken == strayPresses_.end() || !rawPresses_.contains(keycode))
                return;
            strayPresses_.erase(taken);
            rawPresses_.erase(keycode);
            rawTaken_ = true;
            typeRaw(*lastRaw_);
            return;
        }
        if (!atFrame_ && !atManager_)
            return;
        pending_ = lastRaw_;
        // Nothing else came of it.
        QTimer::singleShot(kSettlesWithinMs, this, [this, time] {
            if (pending_ && pending_->time == time)
                settlePending();
        });
    }

    void settlePending() {
        const Raw key = *pending_;
        pending_.reset();
        if (!catching_ || finished_)
            return;
        strayPresses_.push_back(key.keycode);
        rawPresses_.insert(key.keycode);
        rawTaken_ = true;
        typeRaw(key);
    }

    void typeRaw(const Raw& key) {
        xcb_key_press_event_t typed{};
        typed.response_type = key.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        typed.detail = key.keycode;
        typed.time = key.time;
        typed.root = desktop_.root();
        typed.event = desktop_.root();
        typed.child = XCB_WINDOW_NONE;
        typed.state = key.modifiers;
        typed.same_screen = 1;
        take(typed);
    }

    void noteModifier(xcb_keycode_t code, bool press) {
        const std::uint8_t mod = modifierOf_[code];
        if (mod == 0)
            return;
        const auto bit = static_cast<std::uint16_t>(1U << (mod - 1));
        if (bit == XCB_MOD_MASK_LOCK)
            modifiers_ = press ? modifiers_ ^ bit : modifiers_;
        else
            modifiers_ = press ? modifiers_ | bit : modifiers_ & ~bit;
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
        if ((frame_ != XCB_WINDOW_NONE && frame_ != gone_) || manager_ != XCB_WINDOW_NONE) {
            desktop_.followRawKeys(*catchesFor_);
            // The modifiers held now, and which keys are which, to type the frame's keys as they were typed.
            if (auto* pointer =
                    xcb_query_pointer_reply(c_, xcb_query_pointer(c_, desktop_.root()), nullptr)) {
                modifiers_ = pointer->mask & 0xff;
                std::free(pointer);
            }
            if (auto* map = xcb_get_modifier_mapping_reply(c_, xcb_get_modifier_mapping(c_), nullptr)) {
                const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map);
                for (int mod = 0; mod < 8; ++mod)
                    for (int i = 0; i < map->keycodes_per_modifier; ++i)
                        if (const xcb_keycode_t code = codes[mod * map->keycodes_per_modifier + i])
                            modifierOf_[code] = static_cast<std::uint8_t>(mod + 1);
                std::free(map);
            }
        }
        catching_ = true;
        QTimer::singleShot(kStraysWithinMs, this, [this] { stopCatching(); });
    }

    void stopCatching() {
        if (!catching_)
            return;
        if (pending_)
            settlePending();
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
    bool grabbed_ = false;  // another program holds the keyboard, as the focus notes say
    QPointer<QObject> catchesFor_;
    // The keys typed at the dialog's frame (see `rawKey`).
    xcb_window_t frame_, manager_;
    bool atFrame_ = false, atManager_ = false;
    std::optional<Raw> lastRaw_, pending_;
    bool rawTaken_ = false;              // the last raw key was taken
    std::set<xcb_keycode_t> rawPresses_; // the presses taken as raw keys: their releases come so too
    std::uint16_t modifiers_ = 0;
    std::array<std::uint8_t, 256> modifierOf_{}; // by key code: 1 + the modifier's index, 0 for none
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
