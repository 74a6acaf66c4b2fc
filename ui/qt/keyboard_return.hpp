#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <vector>

namespace tandro::ui::qt {

// Where the keyboard goes when a window of the program closes: back to the window it came from (the one
// that had it before), not to whichever the window manager picks.
class KeyboardReturn final : public QObject {
public:
    explicit KeyboardReturn(QObject* parent = nullptr) : QObject(parent) {}

    // The window with the keyboard now (none while the program is in the background).
    void noteFocus(QWindow* focus);
    // The program brought `front` forward over `from`, which had the keyboard: a sheet of `front` gives the
    // keyboard back to `from`.
    void noteBrought(QWindow* front, QWindow* from);

private:
    void giveKeyboardBack(QWindow& going);

    std::vector<QPointer<QWindow>> focusOrder_; // the last to have the keyboard last
    // The window the program last brought forward over the one with the keyboard, and that one.
    QPointer<QWindow> brought_, broughtFrom_;
};

} // namespace tandro::ui::qt
