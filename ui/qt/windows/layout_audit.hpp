#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace tandro::ui::qt {

// What a window's layout gets wrong, as a person would see it:
// - textCut: a text drawn in less room than it needs where it does not elide by design (a wrapping text cut,
//   or a word in it; a text lower than the lines it shows at its width, up to its line limit; a field that
//   grows with its lines but can scroll them out of sight, or a one-line field lower than its line);
// - figureCut: a figure (a text of digits mostly: an amount, a count, a time) cut short, line limit or not;
// - paintedOutside: a text whose lines run past its widget's edges (so its ends are clipped with no "…");
// - controlSqueezed: a control narrower than its label on one line;
// - outside: a view outside the view that holds it (beyond the window, or cut at a scroll view's side that
//   does not scroll);
// - outOfReach: a control or text that no scrolling brings inside every view around it up to the window (a
//   column wider than the window holds it, or a scroll view that scrolls only the other way);
// - unequalColumns: the flexible columns of a row, which share its width equally, at unequal widths (a column
//   wider than another that could be narrower);
// - strayControl: a control shown while the view it acts on is not (its test id is "name@target", target
//   being the test id of that view);
// - inertControl: a control shown where its view takes no input (a scroll bar that neither clicks nor the
//   wheel move, a button that no click reaches), one of Qt's or one a widget draws of its own
//   (`drawnControlsProperty`, a web page's scroll bars);
// - focusHidden: the keyboard focus on a view that is hidden or out of sight, or on nothing in an active
//   window that has something to focus;
// - squeezed: an image or a control laid out lower than it needs (its least height: its size hint's where it
//   cannot shrink), as a short screen squeezes a window's stack (a text lower than its lines is a cut text).
// - toldUnseen: an element the screen reader is told is showing that lies outside what its window shows of it
//   (past the window's edge, scrolled away, in a window that is not shown), Qt's own controls as the
//   program's.
// - actsUntold: an element that offers assistive technology an action (a press, a toggle, the focus) while
//   it has no name or is hidden: one a screen reader would list as an unnamed control, a hidden twin of
//   the control shown among them.
// - covered: a text or a control with another shown element (a text, a control, a fill, an image) laid over
//   it: a view stacked above its own in a view that holds both (an overlay, a layer of a stack), unless it is
//   moved off its place by design (a badge over a corner).
// - emptyRoom: a page that scrolls further than its last shown row by more than a page's padding: room kept
//   past its rows with nothing in it (a note's room while no note can come), so that a page that would fit
//   scrolls.
// Each fault reads with the nearest test id (`where`), the test ids from the window down (`path`) and the
// text concerned.
struct LayoutFault {
    enum class Kind {
        textCut,
        controlSqueezed,
        outside,
        figureCut,
        paintedOutside,
        outOfReach,
        unequalColumns,
        strayControl,
        focusHidden,
        inertControl,
        squeezed,
        toldUnseen,
        actsUntold,
        covered,
        emptyRoom
    };
    Kind kind = Kind::textCut;
    std::string where;
    std::string what;
    std::string path;
};

std::vector<LayoutFault> auditLayout(QWidget& window);
// The rule's short name ("out of reach", ...).
std::string ruleOf(LayoutFault::Kind kind);
std::string describe(const LayoutFault& fault);

} // namespace tandro::ui::qt
