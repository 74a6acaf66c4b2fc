#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

class QWindow;

namespace tandro::ui::qt {

// The windows a window's property lists (a client list, an active window, a transient parent); none where it
// holds none. A round trip.
[[nodiscard]] std::vector<xcb_window_t> windowList(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                                   xcb_atom_t type = XCB_ATOM_WINDOW);

// The desktop as the program's X connection sees it, one view for every part of the program that asks: the
// program's own windows by their X id, the frame the window manager put a window in, the window it names
// active (_NET_ACTIVE_WINDOW) and its clients (_NET_CLIENT_LIST), read again only as the root window's
// property notes say they changed, never per key; and the keys the X server gave no client (typed where the
// keyboard is on no client's window, none grabbing it), while someone follows them. On X11 only.
class X11Desktop final : public QObject, public QAbstractNativeEventFilter {
public:
    // The program's view; none elsewhere than on X11.
    [[nodiscard]] static X11Desktop* get();

    [[nodiscard]] xcb_connection_t* connection() const { return c_; }
    [[nodiscard]] xcb_window_t root() const { return root_; }

    // The program's window the X server knows as `id` (none when it is no window of the program's).
    [[nodiscard]] static QWindow* windowOf(xcb_window_t id);
    // The window the window manager put `w` in (its frame: `w`'s parent below the root), `w` itself where
    // it has none; none for a window that is gone.
    [[nodiscard]] xcb_window_t frameOf(xcb_window_t w);
    // The window the window manager names active, none when it names none; and the X server's time of its
    // note that it changed (0 before any).
    [[nodiscard]] xcb_window_t active() const { return active_; }
    [[nodiscard]] xcb_timestamp_t activeSince() const { return activeSince_; }
    // The windows the window manager manages, and the time of its note that they changed.
    [[nodiscard]] const std::vector<xcb_window_t>& clients() const { return clients_; }
    [[nodiscard]] xcb_timestamp_t clientsSince() const { return clientsSince_; }
    // The client the window manager manages in `top` (a frame of its, or the client itself), none when
    // `top` holds none (the window manager's own window, an unmanaged one).
    [[nodiscard]] xcb_window_t clientIn(xcb_window_t top);

    // What changed, as the X server noted it.
    enum class Change { active, clients };
    // `changed` runs (in a turn of its own, so it may ask the X server) after each change while `follower`
    // lives.
    void follow(QObject& follower, std::function<void(Change, xcb_timestamp_t)> changed);
    // While `follower` lives, the keys the X server gives no client reach the program's X connection, as
    // key events of the root window (`child`: the window below the root they were typed in, none for the
    // root itself). Keys a client takes (its window has the keyboard and takes keys, or it grabs the
    // keyboard) never come. Those nobody takes on its way are dropped.
    void followUntakenKeys(QObject& follower);
    // While `follower` lives, the X server's raw keys (XInput 2's, every key typed, whoever takes it) reach
    // the program's X connection too, each before the X server gives it where it goes; those nobody takes on
    // its way are dropped. `xinput` is their extension's code (0 where the X server has none).
    void followRawKeys(QObject& follower);
    [[nodiscard]] std::uint8_t xinput() const { return xinput_; }
    // The X server tells the program where the keyboard comes and goes in `w` (its focus events) from now.
    void followFocusIn(xcb_window_t w);
    // The window manager's own window (_NET_SUPPORTING_WM_CHECK), where openbox puts the keyboard when it
    // gives it to no client; none without one.
    [[nodiscard]] xcb_window_t managerWindow();

    // A dialog of another program's over `window` that had the keyboard has just gone: should the window
    // manager fall back to another program's window within `withinMs` (its first change of the active
    // window since; openbox passes over a panel), the keyboard goes back to `window` as of that change's
    // time, so that a later choice of the person's still wins. The person was in the dialog: what the window
    // manager picked is no choice of theirs.
    void keepFromFallback(QWindow& window, int withinMs);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

private:
    X11Desktop(xcb_connection_t* c, xcb_window_t root);
    ~X11Desktop() override;

    void readActive();
    void readClients();
    void selectOnRoot();
    void selectRawKeys(bool on);

    xcb_connection_t* c_;
    xcb_window_t root_;
    xcb_atom_t activeAtom_, clientsAtom_;
    std::uint32_t rootMask_ = 0; // what Qt selects on the root window itself
    xcb_window_t active_ = XCB_WINDOW_NONE;
    xcb_timestamp_t activeSince_ = 0, clientsSince_ = 0;
    std::vector<xcb_window_t> clients_;
    std::unordered_map<xcb_window_t, xcb_window_t> frames_; // by window, as last known
    struct Follower {
        QPointer<QObject> owner;
        std::function<void(Change, xcb_timestamp_t)> changed;
    };
    std::vector<Follower> followers_;
    std::vector<QPointer<QObject>> keyFollowers_, rawFollowers_;
    std::uint8_t xinput_ = 0;
    std::optional<xcb_window_t> manager_;
};

} // namespace tandro::ui::qt
