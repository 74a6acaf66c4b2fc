#pragma once

#include <QDialog>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <vector>

namespace tandro::ui::qt {

// Whose the keyboard is. The program takes it only for a person's request to it (a key or a click in one of
// its windows, the tray, the hot key, `tandro --ask`, a link) or while one of its windows already has it;
// otherwise a window of it that opens or comes forward is marked for the person's attention, never raised
// over the program they are in.

// A person asked the program for something from outside its windows (the tray, the hot key, a later start's
// `--ask` or link), or from a menu or a key of its own (`outside` false): the next window it brings forward
// takes the keyboard. The ask holds a few seconds, the time the program takes to bring that window; the
// program's start counts as one until one of its windows first has the keyboard. A window brought for an ask
// from outside while another program had the keyboard gives it back to that program as it closes.
void notePersonAsked(bool outside = true);
// The program was started without the person asking for it then (at login): its start is no ask.
void startIsNoAsk();
// Whether the program may take the keyboard now: a person asked it for something, or one of its windows has
// it.
[[nodiscard]] bool mayTakeKeyboard();
// Gives `window` the keyboard where the program may take it (or the person `asked` for it: a menu of its own
// that closed by a key or a choice); else marks it for attention. True when it asked for the keyboard.
bool takeKeyboard(QWindow& window, bool asked = false);
// Before `window` shows: the window manager gives it the keyboard as it maps only where the program may take
// it, and not to a window that shows `behind` the one the program brings forward now.
void keyboardOnShow(QWidget& window, bool behind = false);
// Gives `window` the keyboard back as a dialog over it ended (the program's own, or one the desktop drew
// for it), and holds it there a while: a window the window manager gives it to meanwhile is no choice of the
// person's, and what they type there goes on to `window`; a press of theirs in another window of the
// program is their choice, and ends the return. `stampNow`: the request is stamped as of now, not as of
// the person's last input in the program (they answered the desktop's dialog with keys it never saw).
void returnKeyboard(QWindow& window, bool stampNow);
// While a dialog the desktop draws in its own process shows for `window`: as it goes, the window manager
// may give the keyboard to another window of the program before the program hears of its end; what is
// typed there then waits for the keyboard's return to `window` (`returnKeyboard`), and goes where it was
// typed should none come (`holdNoKeys`, a press of the person's in another window, or a moment passing
// while the dialog still shows).
void holdKeysFor(QWindow& window);
// The desktop's dialog for `window` has gone from the screen: the program may not have heard of its end
// yet, however late that comes, and what is typed in `window` meanwhile (which the dialog still blocks), or
// in another window of the program the window manager gives the keyboard, waits for the return. Where the
// dialog (`dialog`, its X id) had the keyboard as it went (`hadKeyboard`), `window` asks for it back at once,
// whatever window the window manager falls back to (its own, none), and the keys typed on where no client
// takes them wait there too.
void desktopDialogWent(QWindow& window, bool hadKeyboard, std::uint32_t dialog = 0);
void holdNoKeys(QWindow& window);
// The window system's time of the person's last key or button in the program's windows; 0 before any.
[[nodiscard]] std::uint32_t personsLastInputTime();
// Marks a window for the person's attention (the window manager's "demands attention"), where it has not
// the keyboard.
void markForAttention(QWidget& window);

// The window `w` is shown for: its transient parent, else its widget's parent's (the window system may be
// told of that later).
[[nodiscard]] QWindow* shownOver(const QWindow& w);
// Whether `ancestor` is among the windows `w` is shown for (its transient parent, theirs, and so on).
[[nodiscard]] bool shownFor(const QWindow& w, const QWindow& ancestor);

// Where the keyboard goes when a window of the program closes: back to the window it came from (the one
// that had it before), not to whichever the window manager picks; and never to a window a modal dialog
// blocks, nor while another program has it.
class KeyboardReturn final : public QObject {
public:
    explicit KeyboardReturn(QObject* parent = nullptr);

    // The window with the keyboard now (none while the program is in the background).
    void noteFocus(QWindow* focus);
    // The program brought `front` forward over `from`, which had the keyboard: a sheet of `front` gives the
    // keyboard back to `from`.
    void noteBrought(QWindow* front, QWindow* from);
    // Brings `front`, which opens or was asked for, forward with the keyboard, where the program may take
    // it; else marks it for attention, and it comes up once the person is back in a window of the program.
    // Nothing the program brings by itself takes the keyboard from a panel floating over every window (the
    // palette) where the person types. A dialog of its own that blocks it comes with it and keeps the
    // keyboard (what brought the window waits for the dialog). A box of another window that blocks every
    // window (an application-modal one, as the About box) is done with first, as its Cancel would.
    static void bringForward(QWidget& front);
    // The modal window, over all the others, that blocks `window`; none when nothing blocks it.
    [[nodiscard]] static QWindow* blockerOf(QWindow& window);

private:
    void giveKeyboardBack(QWindow& going);

    std::vector<QPointer<QWindow>> focusOrder_; // the last to have the keyboard last
    QPointer<QWindow> current_;                 // the window with the keyboard; none while another has it
    // The window the program last brought forward over the one with the keyboard, and that one.
    QPointer<QWindow> brought_, broughtFrom_;
};

// A menu of `owner`, closed by a key or a choice, leaves the keyboard where it was when it opened: the
// desktop may give it to nothing as the menu goes.
void returnKeyboardAfterMenu(QMenu& menu, QWidget& owner);

} // namespace tandro::ui::qt
