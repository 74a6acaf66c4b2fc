/*
 * Wraps a window's content in a scroll area whose minimum size follows the content but stops at
 * what the screen can hold. needs() and room() supply the two sides, and both the minimum size and
 * the sideways scrolling policy come from comparing them.
 */
#include "ui/qt/content_scroll.hpp"

#include <QEvent>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScrollBar>

#include "ui/qt/window_fit.hpp"

namespace tandro::ui::qt {

ContentScroll::ContentScroll(QWidget* content) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    // setWidget turns the content's background filling on, so its own choice is kept here and put
    // back afterwards.
    const bool fills = content->autoFillBackground();
    setWidget(content);
    content->setAutoFillBackground(fills);
    content->installEventFilter(this);
}

QSize ContentScroll::sizeHint() const {
    return widget() ? widget()->sizeHint() : QSize();
}

QSize ContentScroll::minimumSizeHint() const {
    if (!widget())
        return QScrollArea::minimumSizeHint();
    // With needs of 915 by 1200 and room for 1280 by 700, the minimum is 915 by 700 and the rest
    // scrolls.
    return needs().boundedTo(room()).expandedTo(QScrollArea::minimumSizeHint());
}

bool ContentScroll::eventFilter(QObject* watched, QEvent* event) {
    // The content needs another size: the window's minimum follows.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

void ContentScroll::resizeEvent(QResizeEvent* event) {
    // Only a screen too narrow for the content scrolls it sideways.
    if (widget())
        setHorizontalScrollBarPolicy(needs().width() > room().width() ? Qt::ScrollBarAsNeeded
                                                                      : Qt::ScrollBarAlwaysOff);
    QScrollArea::resizeEvent(event);
}

QSize ContentScroll::room() const {
    const QWidget* win = window();
    QSize beside;
    if (const auto* main = qobject_cast<const QMainWindow*>(win);
        main && main->menuWidget() && !main->menuWidget()->isHidden())
        beside.setHeight(main->menuWidget()->sizeHint().height());
    return (roomFor(*win) - beside).expandedTo({1, 1});
}

QSize ContentScroll::needs() const {
    // Needs a widget; both callers check for one first. An explicit minimum size counts where it
    // exceeds the layout's hint.
    QSize content = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    if (content.height() > room().height())
        content.rwidth() += verticalScrollBar()->sizeHint().width();
    return content;
}

} // namespace tandro::ui::qt
