#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

#include "ui/qt/node/render_context.hpp"

class QFocusFrame;
class QWidget;

namespace tandro::ui::qt {

// Draws where the keyboard is in a host's windows: a ring in the focus colour of the window's scheme around
// whatever widget takes it, unless the pointer put it there or the widget shows focus its own way (text
// fields). One per host; `ours` tells its widgets from other hosts'.
class FocusMarks : public QObject {
public:
    FocusMarks(RenderContext& ctx, std::function<bool(const QWidget*)> ours);
    ~FocusMarks() override;

    // Puts the mark on a widget that has the keyboard (or takes it away, with null).
    void mark(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RenderContext& ctx_;
    std::function<bool(const QWidget*)> ours_;
    QPointer<QFocusFrame> frame_;
    // The marked widget lost the keyboard: the ring goes once the move has ended, unless it was moved on
    // to the widget that took it (hidden and shown again, Qt would lay out its parent and look for the
    // pointer at each key).
    bool leaving_ = false;
};

// Puts the Tab order of the widgets under `root` in the order of the tree (what a rebuild adds joins Qt's
// chain at its end, not where it shows).
void orderTabChain(QWidget& root, const Instance* treeRoot);

// Where the keyboard goes in a window that first shows when it has no field for typing: on the window itself
// (a main window: the first Tab reaches its first control), or on its first control (a popover the person
// opened, so that a screen reader names a control of it and the arrows go on from there).
enum class StartWithout { window, firstControl };

// Where the keyboard starts in a window or sheet that first shows, with `root` its views: in its first
// control for typing (a text field or editor, in the order of the tree), else as `without` says (on the
// window itself, Qt would put it quietly on the first control, and Tab then on the second). A field whose own
// focus binding already holds the keyboard keeps it.
void startFocus(QWidget& root, const Instance* treeRoot, StartWithout without = StartWithout::window);

// Keeps the keyboard on something the person sees while the widgets under `root` change: made before they
// change, it notes the widget with the keyboard there; `restore` afterwards moves the keyboard, when that
// widget has gone or no longer shows, to the first control that shows in the nearest part of the window
// that stayed (a column that gave way hands it to what took its place); where nothing but `root` stayed, to
// the window itself, as where the window first shows. A list's row a click gave the keyboard hands it on as
// it would on Return (the page that took the list's place has it in its first field), the page staying at
// its top unless that field lies under its fold (a short screen), where the page scrolls to it. Where another
// change answers a click, the page stays where it is: the keyboard goes to the row that shows as selected
// (the one open before), else to the window itself.
class FocusKeeper {
public:
    explicit FocusKeeper(QWidget& root);
    ~FocusKeeper();
    FocusKeeper(const FocusKeeper&) = delete;
    FocusKeeper& operator=(const FocusKeeper&) = delete;
    void restore();

private:
    QWidget& root_;
    // The widget with the keyboard, then its parents up to `root`.
    std::vector<QPointer<QWidget>> from_;
    // The change answers the person's click.
    bool byClick_ = false;
    // The widget with the keyboard was a field, or a list's open row.
    bool fromField_ = false;
    bool fromRow_ = false;
    // Another row of a list had it (a click gives a row the keyboard as it opens it).
    bool fromListRow_ = false;
    // Clicked while the window itself had the keyboard: the rows that showed as selected then. A row that
    // shows as selected after the change and was none of them is the one the click went back to.
    bool fromWindow_ = false;
    std::vector<QPointer<QWidget>> selectedBefore_;
    // The other controls that showed then.
    std::vector<QPointer<QWidget>> shownBefore_;
};

// Whether views are being rebuilt now (a FocusKeeper is at work): the keyboard Qt passes on from a widget
// that goes, as if by Tab, is no Tab of the person's.
[[nodiscard]] bool viewsRebuilding();

// The control the person acted on last in `window`: the one they pressed with the pointer since their last
// key, else the one with the keyboard.
[[nodiscard]] QWidget* lastActedOn(const QWidget& window);

// Puts the keyboard on `to` for the person to see: its mark shows, now or when its window comes forward.
void giveKeyboard(QWidget& to);

// A control a person types into: a text field or editor, not the line inside a date, number or choice box.
[[nodiscard]] bool forTyping(const QWidget* w);
// The first control under `under` in the Tab order that takes the keyboard: widgets a rebuild just made have
// no room until their layout runs, so visible is what counts for them.
[[nodiscard]] QWidget* firstShownControl(QWidget& under);

} // namespace tandro::ui::qt
