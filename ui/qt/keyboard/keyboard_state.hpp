#pragma once
// The state of whose the keyboard is (`keyboard_return`), by concern, and what its parts share. Inside
// ui/qt/keyboard only.

#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tandro::ui::qt::detail {

// How long a person's ask holds: the time the program takes to bring the window asked for.
constexpr int kAskHoldsMs = 5000;
// How long the window manager has to give a window asked for from outside the keyboard before the window
// asks for the person's attention instead.
constexpr int kRefusedAfterMs = 2000;
constexpr int kStartHoldsMs = 30000;
// How long the keyboard's return holds against the window manager's own choice, and how many times it asks
// again meanwhile; how long keys wait for it while the desktop's dialog still shows.
constexpr int kReturnHoldsMs = 3000;
constexpr int kReturnsAtMost = 3;
constexpr int kKeysWaitMs = kReturnHoldsMs;

// A key that reached a window the window manager fell back to, meant for the window the keyboard returns
// to: where it arrived, should the return not come.
struct HeldKey {
    std::unique_ptr<QKeyEvent> event;
    QPointer<QWidget> arrivedIn;
};

// Whose the keyboard is, for the whole program: one object, made with the application and going with it,
// its state by concern.
class KeyboardState final : public QObject {
public:
    explicit KeyboardState(QObject* app) : QObject(app) { setObjectName(kName); }
    static constexpr const char* kName = "tandroKeyboardState";

    // A person's ask, until it is used or runs out; and whether it was made outside the program's windows.
    struct Ask {
        QDeadlineTimer until;
        bool fromOutside = false;
        // The program's start is the person's ask until one of its windows first has the keyboard, or for a
        // while after the rule is first asked (as the first window shows, `startUntil`): a window manager
        // that maps it without the keyboard, the person typing elsewhere by then, must not leave the start
        // an ask for the whole run.
        bool launching = true;
        std::optional<QDeadlineTimer> startUntil;
    } ask;

    // What the program brings forward.
    struct Bring {
        // How many times the program has brought a window forward, and whether it is doing so now: a window
        // that closes as another is brought (a box done with first) leaves the keyboard to that one.
        int count = 0;
        bool now = false;
        // The window the program last brought forward, until it has the keyboard (a while at most): a window
        // that closes before then (the palette done with as its choice opens a window) leaves the keyboard
        // to that one.
        QPointer<QWindow> awaited;
        QDeadlineTimer awaitedUntil;
        bool awaitedFromOutside = false; // its keyboard comes from another program
        // The window the program meant to bring forward but only marked: it comes up once the person is back
        // in a window of the program (in `meantVia`, where that is set).
        QPointer<QWidget> meant;
        QPointer<QWindow> meantVia;
    } bring;

    // The window the program gave the keyboard back to as another of its windows closed (its own dialog, or
    // the desktop's), for a while: the window manager may give the keyboard to a window of its own choosing
    // after the program asked for it (as it takes the closed window away, and when is up to it), and then the
    // keyboard goes back there once more, unless the person has pressed a button since: a window the window
    // manager fell back to is no choice of theirs, one they click is.
    struct Back {
        QPointer<QWindow> to;
        QDeadlineTimer until;
        int left = 0;
    } back;

    // The window a dialog the desktop draws (in its own process) is shown for, while it shows: as it goes,
    // the window manager may give the keyboard to another window of the program before the program hears of
    // the end. Keys typed there then wait for the keyboard's return: a moment at most while the dialog still
    // shows, and once it has gone until the return comes, however late (a key given back to a window still
    // blocked is a key lost, and the portal's answer can come well after its window went).
    struct Held {
        QPointer<QWindow> awaiting;
        QDeadlineTimer until;
        bool dialogWent = false; // the desktop's dialog has gone from the screen
        std::vector<HeldKey> keys;
        std::vector<int> sentOn; // the keys whose press went to the returning window: their releases follow
    } held;

    // The window system's time of the person's last key or button in the program's windows, as Qt gives it
    // (0 before any).
    std::uint32_t lastKeyOrButtonTime = 0;
    // Whether the person's input is followed (`watchPersonsInput`).
    bool watching = false;
};

// The program's one state, a child of the application.
[[nodiscard]] KeyboardState& state();
// Whether the program's start still counts as the person's ask.
[[nodiscard]] bool startHolds();
// The ask was answered: what comes forward next comes by itself.
void askUsed();

// The widget whose window `w` is.
[[nodiscard]] QWidget* widgetOf(const QWindow* w);
// A panel floating over every window (the palette).
[[nodiscard]] bool floats(const QWindow* w);
// Whether a window that comes forward now, by itself or asked for, may take the keyboard.
[[nodiscard]] bool mayBring(QWidget& window);

// The person's keys and buttons are followed from now on (the keys held for a return).
void watchPersonsInput();
// The keys held for `window` reach it, in the order typed; with none, each where it arrived.
void deliverHeld(QWindow* window);

} // namespace tandro::ui::qt::detail
