#include "ui/qt/desktop/held_keys.hpp"
#include "ui/qt/desktop/x11_atom.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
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

// The window `w` lies in among the root's children (a window manager's frame, or the window itself).
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t w) {
    for (int depth = 0; w != XCB_WINDOW_NONE && depth < 32; ++depth) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return XCB_WINDOW_NONE;
        const xcb_window_t parent = tree->parent, root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return w;
        w = parent;
    }
    return XCB_WINDOW_NONE;
}

// Where a key typed in another window of the program is meant to go while a hold is on (`setKeysMeantFor`).
QWindow* (*keysMeantFor)(const QWindow* in) = nullptr;

// The program's window the window system knows as `id`.
QWindow* windowOf(xcb_window_t id) {
    const auto windows = QGuiApplication::allWindows();
    const auto it = std::find_if(windows.begin(), windows.end(), [id](const QWindow* w) {
        return w->handle() && static_cast<xcb_window_t>(w->winId()) == id;
    });
    return it == windows.end() ? nullptr : *it;
}

// Whether any window of the program lies in `top`.
bool holdsOurs(xcb_connection_t* c, xcb_window_t top) {
    const auto windows = QGuiApplication::allWindows();
    return std::any_of(windows.begin(), windows.end(), [c, top](const QWindow* w) {
        return w->handle() && w->isTopLevel() && topLevelOf(c, static_cast<xcb_window_t>(w->winId())) == top;
    });
}

// Whether a window the window manager manages (another program's, or the program's) lies in `top`.
bool holdsAClient(xcb_connection_t* c, xcb_window_t root, xcb_atom_t clients, xcb_window_t top) {
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, clients, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    bool holds = false;
    if (reply && reply->format == 32) {
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
        for (int i = 0; !holds && i < xcb_get_property_value_length(reply) / 4; ++i)
            holds = topLevelOf(c, ids[i]) == top;
    }
    std::free(reply);
    return holds;
}

// The X server's raw keys, selected on the root window while anyone follows them; none reach Qt.
class RawKeys final : public QObject, public QAbstractNativeEventFilter {
public:
    RawKeys(xcb_connection_t* c, std::uint8_t xinput, xcb_window_t root, QObject& owner)
        : QObject(&owner), c_(c), xinput_(xinput), root_(root) {
        if (followers()++ == 0)
            select(XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~RawKeys() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        if (--followers() == 0)
            select(0);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
        return (raw->response_type & 0x7f) == XCB_GE_GENERIC && raw->extension == xinput_ &&
               (raw->event_type == XCB_INPUT_RAW_KEY_PRESS || raw->event_type == XCB_INPUT_RAW_KEY_RELEASE);
    }

private:
    static int& followers() {
        static int count = 0;
        return count;
    }
    // The raw keys come from the keyboards themselves (the slave devices): selected for every device,
    // beside what Qt selects on the root window for them (its devices' changes), which stays.
    void select(std::uint32_t raw) {
        constexpr std::uint32_t rawKeys =
            XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
        std::uint32_t mask = raw;
        if (auto* selected = xcb_input_xi_get_selected_events_reply(
                c_, xcb_input_xi_get_selected_events(c_, root_), nullptr)) {
            for (auto it = xcb_input_xi_get_selected_events_masks_iterator(selected); it.rem;
                 xcb_input_event_mask_next(&it))
                if (it.data->deviceid == XCB_INPUT_DEVICE_ALL && it.data->mask_len > 0)
                    mask |= xcb_input_event_mask_mask(it.data)[0] & ~rawKeys;
            std::free(selected);
        }
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t mask;
        } select{{XCB_INPUT_DEVICE_ALL, 1}, mask};
        xcb_input_xi_select_events(c_, root_, 1, &select.head);
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    std::uint8_t xinput_;
    xcb_window_t root_;
};

class KeyHold final : public QObject, public QAbstractNativeEventFilter {
public:
    KeyHold(xcb_connection_t* c, QWindow& window)
        : QObject(&window), c_(c), window_(static_cast<xcb_window_t>(window.winId())) {
        // Its raw keys' follower first: the filter installed last sees the events first.
        catchStrays();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~KeyHold() override {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        stopCatching();
    }
    [[nodiscard]] bool given() const { return given_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || finished_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const auto kind = event->response_type & 0x7f;
        if (catching_ && kind == XCB_GE_GENERIC) {
            const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
            if (raw->extension == xinput_ && (raw->event_type == XCB_INPUT_RAW_KEY_PRESS ||
                                              raw->event_type == XCB_INPUT_RAW_KEY_RELEASE)) {
                // Each key comes from its keyboard and again from the keyboard all of them drive: once.
                if (raw->deviceid != raw->sourceid)
                    return true;
                if (seen_)
                    strayOrNot();
                seen_ = Seen{static_cast<xcb_keycode_t>(raw->detail), raw->time,
                             raw->event_type == XCB_INPUT_RAW_KEY_PRESS, modifiers_};
                noteModifier(static_cast<xcb_keycode_t>(raw->detail), seen_->press);
                return true;
            }
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) {
            // A key the X server saw is given to its window as it sees it: anything else first, it went
            // elsewhere.
            if (seen_)
                strayOrNot();
            // The keyboard given to a window of the program (not the pointer's being in one while the
            // keyboard follows the pointer).
            const auto* in = static_cast<const xcb_focus_in_event_t*>(message);
            if (kind == XCB_FOCUS_IN && catching_ && in->detail <= XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL &&
                holdsOurs(c_, topLevelOf(c_, in->event)))
                stopCatching();
            return false;
        }
        const auto* key = static_cast<const xcb_key_press_event_t*>(message);
        // It came here: no stray.
        if (seen_ && !(event->response_type & 0x80) && seen_->keycode == key->detail &&
            seen_->time == key->time)
            seen_.reset();
        else if (seen_)
            strayOrNot();
        if (key->event != window_) {
            // The person's key in another window of the program, meant for this one: in the order typed,
            // behind those held or on their way.
            if (!(event->response_type & 0x80) && meantHere(*key, kind == XCB_KEY_PRESS)) {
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
            // Where it was typed: it does not come back here.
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
        QWindow* in = keysMeantFor ? windowOf(key.event) : nullptr;
        if (!in || keysMeantFor(in) != parent())
            return false;
        takenPresses_.push_back(key.detail);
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

    // A key the X server saw and that reached no window of the program.
    struct Seen {
        xcb_keycode_t keycode;
        xcb_timestamp_t time;
        bool press;
        std::uint16_t modifiers; // held as it was typed
    };

    // Keys typed while the window manager gives the keyboard to no window (its own, none): the person
    // typing on as the desktop's dialog goes meant them for this window. The X server's raw keys tell of
    // them, each just before the window that takes it, if any, is given it; a key that reached another
    // program's window is left alone.
    void catchStrays() {
        const xcb_query_extension_reply_t* xi = xcb_get_extension_data(c_, &xcb_input_id);
        const xcb_setup_t* setup = xcb_get_setup(c_);
        if (!xi || !xi->present || !setup)
            return;
        xinput_ = xi->major_opcode;
        root_ = xcb_setup_roots_iterator(setup).data->root;
        clients_ = x11Atom(c_, "_NET_CLIENT_LIST");

        // The modifiers held now, and which keys are which, to type the stray keys as they were typed.
        if (auto* pointer = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr)) {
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
        raw_ = new RawKeys(c_, xinput_, root_, *this);
        catching_ = true;
        QTimer::singleShot(kStraysWithinMs, this, [this] { stopCatching(); });
    }

    void stopCatching() {
        if (!catching_)
            return;
        if (seen_)
            strayOrNot();
        catching_ = false;
        delete raw_.data();
        maybeFinish();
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

    // The key seen last reached no window of the program: kept for this window where it reached none at
    // all (the window manager's, or none had the keyboard), as typed here.
    void strayOrNot() {
        const Seen key = *seen_;
        seen_.reset();
        if (!catching_ || finished_)
            return;
        auto* focus = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        xcb_window_t at = focus ? focus->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(focus);
        if (at == XCB_INPUT_FOCUS_POINTER_ROOT)
            if (auto* pointer = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr)) {
                at = pointer->child;
                std::free(pointer);
            }
        const xcb_window_t top =
            at == XCB_WINDOW_NONE || at == root_ ? xcb_window_t(XCB_WINDOW_NONE) : topLevelOf(c_, at);
        if (top != XCB_WINDOW_NONE && !holdsOurs(c_, top) && holdsAClient(c_, root_, clients_, top))
            return;
        xcb_key_press_event_t typed{};
        typed.response_type = key.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        typed.detail = key.keycode;
        typed.time = key.time;
        typed.root = root_;
        typed.event = window_;
        typed.child = XCB_WINDOW_NONE;
        typed.state = key.modifiers;
        typed.same_screen = 1;
        take(typed);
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

    xcb_connection_t* c_;
    xcb_window_t window_;
    std::vector<Held> held_;
    std::vector<xcb_keycode_t> takenPresses_; // of keys typed in another window, taken here
    int outstanding_ = 0;                     // given again, not yet back
    bool given_ = false, finished_ = false;
    // The keys that reach no window (see `catchStrays`).
    bool catching_ = false;
    std::uint8_t xinput_ = 0;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t clients_ = XCB_ATOM_NONE;
    std::uint16_t modifiers_ = 0;
    std::array<std::uint8_t, 256> modifierOf_{}; // by key code: 1 + the modifier's index, 0 for none
    std::optional<Seen> seen_;
    QPointer<RawKeys> raw_;
};

KeyHold* holdOf(QWindow& window) {
    for (QObject* child : window.children())
        if (auto* hold = dynamic_cast<KeyHold*>(child); hold && !hold->given())
            return hold;
    return nullptr;
}

} // namespace

void holdKeysOf(QWindow& window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || !window.handle() || holdOf(window))
        return;
    new KeyHold(c, window);
}

void followRawKeys(QObject& owner) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    const xcb_query_extension_reply_t* xi = c ? xcb_get_extension_data(c, &xcb_input_id) : nullptr;
    if (!xi || !xi->present)
        return;
    new RawKeys(c, xi->major_opcode, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, owner);
}

void setKeysMeantFor(QWindow* (*meantFor)(const QWindow* in)) {
    keysMeantFor = meantFor;
}

void giveHeldKeys(QWindow& window, bool toWindow) {
    if (KeyHold* hold = holdOf(window))
        hold->give(toWindow);
}

} // namespace tandro::ui::qt
