#include "ui/qt/focus/dialog_return.hpp"
#include "ui/qt/focus/focus_marks.hpp"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "ui/qt/desktop/dialog_keyboard.hpp"
#include "ui/qt/desktop/held_keys.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"

namespace tandro::ui::qt {

namespace {

// What one dialog's end gives the keyboard back to: a control of its anchor, and the window the desktop's
// dialog was shown for.
class DialogEnd final : public QObject {
public:
    static DialogEnd& of(QDialog& dialog) {
        for (QObject* child : dialog.children())
            if (auto* end = dynamic_cast<DialogEnd*>(child))
                return *end;
        return *new DialogEnd(dialog);
    }

    QPointer<QWidget> anchor, had;
    QPointer<QWidget> over;        // the desktop's dialog was shown for its window
    QPointer<QObject> handingOver; // while its window is handed the keyboard
    bool ended_ = false;

    ~DialogEnd() override {
        // Gone without an end (deleted as it showed): nothing waits for a return.
        QWidget* top = over && !ended_ ? over->window() : nullptr;
        if (QWindow* window = top ? top->windowHandle() : nullptr)
            holdNoKeys(*window);
    }

private:
    explicit DialogEnd(QDialog& dialog) : QObject(&dialog) {
        QObject::connect(&dialog, &QDialog::finished, this, [this](int) { ended(); });
    }

    void ended() {
        ended_ = true;
        // The keys typed from now on wait for the return (and, where the desktop's dialog had the keyboard as
        // it went, those typed where no client takes them: its watch tells, as it ends).
        delete handingOver.data();
        if (QWidget* shownFor = over ? over->window() : nullptr; shownFor && shownFor->windowHandle())
            holdKeysOf(*shownFor->windowHandle());
        if (anchor && anchor->isVisible() && !quitting())
            giveControlBack();
        QWidget* top = over ? over->window() : nullptr;
        QWindow* window = top ? top->windowHandle() : nullptr;
        if (!window)
            return;
        // The person answered the dialog, with keys the program never saw.
        if (top->isVisible() && !quitting())
            returnKeyboard(*window, true);
        else
            holdNoKeys(*window);
    }

    void giveControlBack() {
        QWidget* top = anchor->window();
        const auto takes = [top](const QWidget* w) {
            return w && w->isVisibleTo(top) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
        };
        QWidget* to = takes(had) && had->window() == top && (had == anchor || anchor->isAncestorOf(had))
                          ? had.data()
                          : nullptr;
        for (QWidget* w = anchor->nextInFocusChain(); !to && w && w != anchor; w = w->nextInFocusChain())
            if (anchor->isAncestorOf(w) && takes(w) && forTyping(w))
                to = w;
        if (!to && takes(anchor))
            to = anchor;
        if (!to)
            to = firstShownControl(*anchor);
        if (!to && takes(had) && had->window() == top)
            to = had;
        if (to)
            giveKeyboard(*to);
    }
};

} // namespace

void returnKeyboardOnEnd(QDialog& dialog, QWidget& anchor) {
    DialogEnd& end = DialogEnd::of(dialog);
    end.anchor = &anchor;
    // What opened it: the control the person pressed, else the one with the keyboard.
    end.had = lastActedOn(*anchor.window());
}

void followDesktopDialog(QDialog& dialog, QWidget& over) {
    // Qt's stand-in for a desktop's dialog is a window of the program's never put on the screen, there to
    // block the windows the dialog is shown for.
    if (!dialog.isVisible() || !dialog.testAttribute(Qt::WA_DontShowOnScreen))
        return;
    DialogEnd& end = DialogEnd::of(dialog);
    end.over = &over;
    QWindow* window = over.window()->windowHandle();
    if (!window)
        return;
    holdKeysFor(*window);
    delete end.handingOver.data();
    end.handingOver = new QObject(&end);
    handKeyboardToDialogOver(*window, personsLastInputTime(), *end.handingOver,
                             [w = QPointer<QWindow>(window)](bool hadKeyboard, std::uint32_t dialog) {
                                 if (w)
                                     desktopDialogWent(*w, hadKeyboard, dialog);
                             });
}

} // namespace tandro::ui::qt
