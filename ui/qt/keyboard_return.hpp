#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace tandro::ui::qt {

// The window `w` is shown for: its transient parent, else its widget's parent's (the window system may be
// told of that later).
[[nodiscard]] QWindow* shownOver(const QWindow& w);

// Where the keyboard goes when a window of the program closes: back to the window it came from (the one
// that had it before), not to whichever the window manager picks; and never to a window a modal dialog
// blocks, nor while another program has it.
class KeyboardReturn final : public QObject {
public:
    explicit KeyboardReturn(QObject* parent = nullptr) : QObject(parent) {}

    // The window with the keyboard now (none while the program is in the background).
    void noteFocus(QWindow* focus);
    // The program brought `front` forward over `from`, which had the keyboard: a sheet of `front` gives the
    // keyboard back to `from`.
    void noteBrought(QWindow* front, QWindow* from);
    // Brings `front` forward with the keyboard. A dialog of its own that blocks it comes with it and keeps
    // the keyboard (what brought the window waits for the dialog). A box of another window that blocks
    // every window (an application-modal one, as the About box) is done with first, as its Cancel would,
    // when the person `asked` for the window; else it keeps the keyboard.
    static void bringForward(QWidget& front, bool asked);
    // The modal window, over all the others, that blocks `window`; none when nothing blocks it.
    [[nodiscard]] static QWindow* blockerOf(QWindow& window);

private:
    void giveKeyboardBack(QWindow& going);

    std::vector<QPointer<QWindow>> focusOrder_; // the last to have the keyboard last
    QPointer<QWindow> current_;                 // the window with the keyboard; none while another has it
    // The window the program last brought forward over the one with the keyboard, and that one.
    QPointer<QWindow> brought_, broughtFrom_;
};

} // namespace tandro::ui::qt
