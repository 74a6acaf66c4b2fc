#pragma once

#include <QAccessibleInterface>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <utility>

#include "base/log/logger.hpp"

namespace tandro::ui::qt {

// Qt 6.4's bridge gives assistive technology the rectangles of the widgets in Qt's own scaled pixels: under
// Qt's scaling (an X11 screen at 2×) a magnifier following the focus, or a pointer sent to a named control,
// lands at half the place. The scale the bridge leaves out for the widget's screen (1 where none is).
double unreportedScale(const QWidget* w);
// A rectangle in Qt's pixels in the screen's pixels: the window's corner where the X server has it, and the
// scale times the distance from it (an element of no size keeps its place); without the X server's word, the
// scale times the distance from the screen's corner, which Qt keeps where the screen puts it.
QRect inScreenPixels(const QRect& r, const QWidget* w);
// Back from the screen's pixels to Qt's.
QPoint fromScreenPixels(const QPoint& p, const QWidget* w);

// The rectangle an accessible interface tells for `r` (in Qt's pixels on the screen) of a part of `w`: in the
// screen's pixels, or from the corner of `w`'s window while the bridge answers a question in window
// coordinates. Qt 6.4's bridge takes a rectangle in window coordinates as the element's with its top-left
// edges moved by the window's place (its far edges stay on the screen's), so that its size grows by the
// window's distance from the screen's corner: asked so, every interface tells its place in its window,
// and the window its own as at the corner, which the bridge then leaves as they are. The place in the window
// is the one the screen's place is made of, so that the two differ by the window's corner to the pixel. The
// window is the one the bridge tells `self` in: its nearest ancestor of the window's role (a menu or a
// picker's list pops up in a window of its own, and is told in the window it belongs to), else its own.
QRect toldRect(const QRect& r, const QWidget* w, const QAccessibleInterface* self);
// Watches the questions assistive technology asks, for those in window coordinates (once; main thread).
void watchCoordinateQuestions();
// Where Qt's bridge is not where it is looked for, `logger` says so once (the first logger given).
void logCoordinateQuestionsTo(const log::Logger& logger);

// The program's own accessible interfaces, every one with its rectangles in the screen's pixels: the one
// registry of what is ours. They are known by address: some of the web engine's interfaces have no type
// information to ask. A wrapper of one of Qt's also says what it stands for.
class OwnInterface {
public:
    explicit OwnInterface(const QAccessibleInterface* self);
    virtual ~OwnInterface();
    OwnInterface(const OwnInterface&) = delete;
    OwnInterface& operator=(const OwnInterface&) = delete;

    [[nodiscard]] static bool is(const QAccessibleInterface* i);
    // What a wrapper stands for (null once that has gone); any other interface itself.
    [[nodiscard]] static const QAccessibleInterface* unwrapped(const QAccessibleInterface* i);

protected:
    virtual const QAccessibleInterface* standsFor(const QAccessibleInterface* self) const { return self; }

private:
    const QAccessibleInterface* self_;
};

// A widget's interface with its rectangle in the screen's pixels.
template <class Base> class OnScreen : public Base, public OwnInterface {
public:
    template <class... Args>
    explicit OnScreen(Args&&... args) : Base(std::forward<Args>(args)...), OwnInterface(this) {}

    QRect rect() const override { return toldRect(Base::rect(), Base::widget(), this); }

    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0, n = Base::childCount(); i < n; ++i) {
            QAccessibleInterface* c = Base::child(i);
            if (!c || !c->isValid())
                continue;
            // Qt's own interfaces among the children still give their rectangles unscaled.
            const QRect r = OwnInterface::is(c) ? c->rect() : inScreenPixels(c->rect(), Base::widget());
            if (r.contains(x, y))
                return c;
        }
        return nullptr;
    }
};

} // namespace tandro::ui::qt
