#include "ui/qt/contents/page_window.hpp"

#include "base/async/qt/posted_events.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace tandro::ui::qt {

PageWindow::PageWindow(QWidget& place, QWidget& page) : place_(place), page_(page), window_(new QWidget) {
    page_.setParent(window_);
    // Sized by its container only (a window shown unsized would take its size hint).
    window_->resize(1, 1);
    window_->winId();
    // The node's moves and its ancestors' (a scroll view scrolling moves its content), wherever they are.
    qApp->installEventFilter(this);
}

PageWindow::~PageWindow() {
    qApp->removeEventFilter(this);
    // The page goes back to its owner. The window goes before the container, which would otherwise delete
    // it under the widget that owns it.
    page_.setParent(nullptr);
    delete window_;
    delete container_;
}

void PageWindow::setShown(bool shown) {
    shown_ = shown;
    follow();
}

bool PageWindow::eventFilter(QObject* watched, QEvent* event) {
    rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
    switch (event->type()) {
    case QEvent::Quit:
        // Quitting closes every shown top-level widget first and stops at one whose window does not close,
        // as a child window never does: the page's is hidden for it, and shown again if the program goes on.
        if (watched == qApp && container_ && window_->isVisible()) {
            container_->hide();
            QTimer::singleShot(0, this, [this] { follow(); });
        }
        break;
    case QEvent::Wheel:
        // A turn no part of the page took.
        if (watched == window_) {
            handOn(static_cast<const QWheelEvent&>(*event));
            return true;
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (watched == &place_ ||
            (watched->isWidgetType() && static_cast<QWidget*>(watched)->isAncestorOf(&place_)))
            follow();
        break;
    default:
        break;
    }
    return false;
}

void PageWindow::follow() {
    QWidget* top = place_.window();
    if (top == &place_) {
        if (container_)
            container_->hide();
        return;
    }
    if (!container_) {
        container_ = QWidget::createWindowContainer(window_->windowHandle(), top);
        // Not a stop of our window's focus chain.
        container_->setFocusPolicy(Qt::NoFocus);
    } else if (container_->parentWidget() != top) {
        container_->setParent(top);
    }
    // The part of the node that shows: inside every view around it. Not cut to a clip shape around it (a
    // rounded card): what a shaped child window leaves out shows black, as our window draws nothing under a
    // child window, so square corners are the lesser fault.
    const QPoint origin = place_.mapTo(top, QPoint(0, 0));
    const QRect full(origin, place_.size());
    QRect seen = full;
    for (QWidget* w = place_.parentWidget(); w && w != top; w = w->parentWidget())
        seen &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    // Shown only within a shown window (one not yet shown has no native window to hold the page's in).
    if (!shown_ || !place_.isVisible() || seen.isEmpty()) {
        container_->hide();
        return;
    }
    container_->setGeometry(seen);
    container_->show();
    // Set here too: the window, as it is shown, takes the size its widget had.
    if (QWindow* window = window_->windowHandle(); window && window->geometry() != seen)
        window->setGeometry(seen);
    page_.setGeometry(QRect(origin - seen.topLeft(), full.size()));
}

void PageWindow::handOn(const QWheelEvent& wheel) {
    // To the scroll view around the node, which scrolls as if the page were drawn in it. (A wheel event sent
    // by hand goes to its receiver only, so the scroll view's own viewport gets it.)
    QWidget* around = place_.parentWidget();
    while (around && !qobject_cast<QAbstractScrollArea*>(around))
        around = around->parentWidget();
    if (!around)
        return;
    QWidget* viewport = static_cast<QAbstractScrollArea*>(around)->viewport();
    QWheelEvent copy(viewport->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                     wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(), wheel.modifiers(),
                     wheel.phase(), wheel.inverted(), wheel.source());
    QCoreApplication::sendEvent(viewport, &copy);
}

} // namespace tandro::ui::qt
