// The part of a host's look that reaches past what holds its widget, drawn by a view of its own in an
// ancestor with room for it, and where that view is placed.
#include "ui/qt/paint/frame_clock.hpp"
#include "ui/qt/paint/paint_backdrop.hpp"
#include "ui/qt/paint/paint_effect.hpp"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace tandro::ui::qt {

// Draws the part of a host layer's look (its shadow, its grown body) that falls outside what holds its
// widget, in an ancestor with room.
class ReachView final : public QWidget {
public:
    ReachView(PaintLayer& layer, QWidget& room) : QWidget(&room), layer_(&layer) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (Backdrop::capturesLookOf(*this))
            return;
        // Until its layer places it anew, it may stand beside its widget's branch rather than above it.
        if (!layer_ || !parentWidget()->isAncestorOf(&layer_->widget_))
            return;
        // The look its widget was last drawn with: the two halves of one look, even a moment apart.
        const PaintLook& look = layer_->drawn_;
        if (look.opacity <= 0 || look.scale <= 0)
            return;
        const bool shadow = look.shadow.shows() && !layer_->shadow_.image.isNull();
        const bool body = !layer_->reached_.isNull();
        if (!shadow && !body)
            return;
        // Only what Qt cuts off the widget's own drawing: the rest is drawn there, in its place among the
        // views around it.
        const QWidget& widget = layer_->widget_;
        QPainter p(this);
        p.setClipRegion(layer_->cutOff(*this));
        layer_->place(p, widget.mapTo(parentWidget(), QPoint()) - pos(), look);
        if (shadow)
            layer_->drawShadow(p, layer_->shadow_, look);
        if (body)
            p.drawPixmap(QPointF(), layer_->reached_);
    }

private:
    QPointer<PaintLayer> layer_;
};

QRegion PaintLayer::cutOff(const QWidget& view) const {
    QRect seen = widget_.parentWidget()->rect();
    for (const QWidget* w = widget_.parentWidget(); w && w != view.parentWidget(); w = w->parentWidget())
        seen = (seen & w->rect()).translated(w->pos());
    return QRegion(view.rect()) - QRegion(seen.translated(-view.pos()));
}

QWidget* PaintLayer::holderFor(const QRect& reach) const {
    // Up to what clips: a clipped view, a scroll view's viewport, the window.
    QWidget* room = nullptr;
    QRect r = reach;
    // Only a view is a room: what a view's content holds may be placed by the content.
    for (QWidget* w = widget_.parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        const bool view = w->inherits("tandro::ui::qt::NodeView");
        if (view)
            room = w;
        const QWidget* up = w->parentWidget();
        if ((view && w->rect().contains(r)) || !w->mask().isEmpty() ||
            (up && up->inherits("QAbstractScrollArea")))
            break;
        r.translate(w->pos());
    }
    return room == widget_.parentWidget() ? nullptr : room;
}

void PaintLayer::placeReachView() {
    placing_ = false;
    QWidget* parent = widget_.parentWidget();
    QWidget* room = nullptr;
    QRect reach;
    if (role_ == Role::host && reachesOut() && parent && widget_.isVisible()) {
        reach = extent(widget_.rect()).toAlignedRect().translated(widget_.pos());
        if (!parent->rect().contains(reach))
            room = holderFor(reach);
    }
    if (reachView_ && reachView_->parentWidget() != room) {
        if (QWidget* old = reachView_->parentWidget())
            old->removeEventFilter(this);
        reachView_->hide();
        reachView_->deleteLater();
        reachView_ = nullptr;
        reached_ = {};
        // The widget's own effect draws the whole look again.
        widget_.update();
    }
    if (!room)
        return;
    const bool made = !reachView_;
    if (made) {
        reachView_ = new ReachView(*this, *room);
        room->installEventFilter(this);
    }
    const QRect place =
        QRect(widget_.mapTo(room, QPoint()) - widget_.pos() + reach.topLeft(), reach.size()) & room->rect();
    if (reachView_->geometry() != place)
        reachView_->setGeometry(place);
    // It covers only what it draws: drawn again, it has none of its widget drawn again under it.
    if (const QRegion mask = cutOff(*reachView_); reachView_->mask() != mask)
        reachView_->setMask(mask);
    // Just over the branch that holds the widget, under what comes after it. The reach views of the other
    // layers of the branch lie there too, in any order: each taking the place right over the branch from
    // the one before would restack them, and repaint them, for ever.
    QWidget* branch = &widget_;
    while (branch->parentWidget() != room)
        branch = branch->parentWidget();
    QList<QWidget*> order;
    for (QObject* o : room->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            order.push_back(w);
    const qsizetype at = order.indexOf(branch);
    qsizetype next = at + 1;
    while (next < order.size() && dynamic_cast<ReachView*>(order[next]))
        ++next;
    if (const qsizetype mine = order.indexOf(reachView_); mine <= at || mine >= next) {
        if (next < order.size())
            reachView_->stackUnder(order[next]);
        else
            reachView_->raise();
    }
    if (made) {
        reachView_->show();
        widget_.update();
    }
}

bool PaintLayer::eventFilter(QObject* watched, QEvent* event) {
    // The window a breath awaits shows again: Qt may put it back from what it held, painting nothing.
    if (awaitedWindow_ && watched == awaitedWindow_ && event->type() == QEvent::Expose &&
        awaitedWindow_->isExposed()) {
        awaitedWindow_->removeEventFilter(this);
        awaitedWindow_ = nullptr;
        if (motion_)
            FrameClock::instance().request(this, paintClockMs());
    }
    if (watched == &widget_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide ||
                                event->type() == QEvent::Move || event->type() == QEvent::Resize))
        queuePlacing();
    // The reach view stays inside its room at once, and is placed anew once the room is laid out.
    if (reachView_ && watched == reachView_->parentWidget() && event->type() == QEvent::Resize) {
        reachView_->setGeometry(reachView_->geometry() & reachView_->parentWidget()->rect());
        queuePlacing();
    }
    return QObject::eventFilter(watched, event);
}

bool PaintLayer::reachesOut() const {
    const QRectF whole(widget_.rect());
    return !whole.contains(extent(whole));
}

void PaintLayer::queuePlacing() {
    if (placing_ || (!reachView_ && (role_ != Role::host || !reachesOut())))
        return;
    placing_ = true;
    QMetaObject::invokeMethod(this, &PaintLayer::placeReachView, Qt::QueuedConnection);
}

} // namespace tandro::ui::qt
