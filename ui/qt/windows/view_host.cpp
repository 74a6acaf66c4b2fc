#include "ui/qt/windows/view_host.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "base/observe/changes_pending.hpp"
#include "ui/core/first_picture.hpp"
#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/focus/focus_marks.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/node/styling.hpp"
#include "ui/qt/windows/presenter.hpp"
#include "ui/qt/windows/toolbar_strip.hpp"

namespace tandro::ui::qt {

namespace {

bool descends(const Instance* inst, const Instance* from) {
    for (const Instance* i = inst; i; i = i->parent())
        if (i == from)
            return true;
    return false;
}

} // namespace

ViewHost::ViewHost(Environment environment, log::Logger logger, QWidget* parent, TokenResolver tokens)
    : QWidget(parent), owned_(std::make_unique<Tree>(std::move(environment))), tree_(owned_.get()),
      ctx_(std::make_unique<RenderContext>(*tree_, logger, std::move(tokens))) {
    setUp();
}

ViewHost::ViewHost(Tree& tree, log::Logger logger, QWidget* parent, TokenResolver tokens)
    : QWidget(parent), tree_(&tree),
      ctx_(std::make_unique<RenderContext>(*tree_, logger, std::move(tokens))) {
    setUp();
    flushNow();
}

void ViewHost::setUp() {
    // A plain element for assistive technology: what it holds is read.
    setAccessibleRole(*this, QAccessible::Client);
    installAccessibility(ctx_->logger);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    toolbar_ = new ToolbarStrip(*ctx_, false, this);
    body_ = new QWidget(this);
    layout_ = new ChainLayout(body_);
    outer->addWidget(toolbar_);
    outer->addWidget(body_, 1);
    ctx_->colors.setScheme(tree_->environment().colorScheme);
    setPalette(widgetPalette(ctx_->colors));
    ctx_->requestSync = [this] { schedule(); };
    ctx_->catchUp = [this] { return catchUp(); };
    ctx_->lastActedOn = [](const QWidget& window) { return lastActedOn(window); };
    ctx_->viewsRebuilding = [] { return viewsRebuilding(); };
    column_ = std::make_unique<StackContent>(*ctx_, Qt::Vertical);
    column_->widget()->setParent(body_);
    layout_->setBody(column_->widget(), {});
    presenter_ = std::make_unique<Presenter>(
        PresentationHost(*this, *ctx_, [this](const Instance* inst) { return viewFor(inst); }));
    marks_ = std::make_unique<FocusMarks>(*ctx_, [this](const QWidget* w) {
        if (isAncestorOf(w))
            return true;
        for (QWidget* p : presenter_->windows())
            if (p == w->window())
                return true;
        return false;
    });
    tree_->onFlushNeeded([this] { schedule(); });
}

ViewHost::~ViewHost() {
    marks_.reset();
    presenter_.reset();
    // The widgets point into the tree; they go before it, those kept a moment for a screen reader too.
    for (const QPointer<QWidget>& kept : ctx_->lingering)
        delete kept.data();
    ctx_->lingering.clear();
    delete column_->widget();
    column_.reset();
    delete toolbar_;
    toolbar_ = nullptr;
    // A borrowed tree goes back to flushing on the main queue by itself.
    tree_->onFlushNeeded({});
    owned_.reset();
}

void ViewHost::mount(Node root) {
    tree_->setDefaultOfferedSize(Size{static_cast<double>(width()), static_cast<double>(height())});
    tree_->mount(std::move(root));
    flushNow();
}

void ViewHost::setColorScheme(ColorScheme scheme) {
    if (scheme == ctx_->colors.scheme() && tree_->environment().colorScheme == scheme)
        return;
    ctx_->colors.setScheme(scheme);
    setPalette(widgetPalette(ctx_->colors));
    tree_->changeEnvironment([scheme](Environment& e) { e.colorScheme = scheme; });
    schedule();
    update();
}

void ViewHost::schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(this, &ViewHost::flushNow, Qt::QueuedConnection);
}

void ViewHost::flushNow() {
    scheduled_ = false;
    // A flush may run inside another (a nested event loop of a modal window): it runs as any other.
    ++flushing_;
    const std::uint64_t widgetsWere = ctx_->widgetsChanged;
    {
        FocusKeeper keeper(*this);
        tree_->flush();
        sync();
        keeper.restore();
    }
    --flushing_;
    if (ctx_->widgetsChanged != widgetsWere && isVisible())
        holdUntilLaidOut();
    Q_EMIT synced();
}

void ViewHost::holdUntilLaidOut() {
    // A new screen's parts are laid out over a few turns (a layout asks its parent's in a later one, a
    // choice between layouts is measured once built); a paint between them, as a loaded machine makes
    // likely, would show a part where it does not stay. The last frame stays on the screen meanwhile.
    constexpr int kHoldsAtMostMs = 250;
    if (!held_) {
        held_ = true;
        settleRounds_ = 0;
        heldUntil_ = QDeadlineTimer(kHoldsAtMostMs);
        body_->setUpdatesEnabled(false);
    }
    if (settleQueued_)
        return;
    settleQueued_ = true;
    QMetaObject::invokeMethod(this, &ViewHost::settle, Qt::QueuedConnection);
}

void ViewHost::settle() {
    settleQueued_ = false;
    if (!held_)
        return;
    // The layouts asked for so far come now, each parent's after its children's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Rest: no flush waiting (a choice of layout just measured asks for one) and two turns gone by.
    constexpr int kRounds = 2;
    if (!heldUntil_.hasExpired() && (scheduled_ || ++settleRounds_ < kRounds)) {
        settleQueued_ = true;
        QMetaObject::invokeMethod(this, &ViewHost::settle, Qt::QueuedConnection);
        return;
    }
    held_ = false;
    body_->setUpdatesEnabled(true);
}

bool ViewHost::catchUp() {
    // What the flush just run writes is caught up with too, a few rounds at most.
    for (int round = 0; round < 8; ++round) {
        if (flushing_ > 0)
            return false;
        if (!rt::changesPending() && !tree_->pending())
            return true;
        rt::deliverChanges();
        flushNow();
    }
    return !rt::changesPending() && !tree_->pending();
}

void ViewHost::sync() {
    presenter_->openPopovers();
    if (Instance* root = tree_->root()) {
        column_->syncChildren(layoutChildren(*root), Inherit{}, 0, Qt::AlignHCenter);
        layout_->setBody(column_->widget(), column_->expanding());
        toolbar_->sync(toolbar_->collectChanged(*root));
        if (ctx_->widgetsChanged != tabOrdered_) {
            tabOrdered_ = ctx_->widgetsChanged;
            orderTabChain(*this, root);
        }
    }
    presenter_->sync();
    layout_->invalidate();
    updateGeometry();
}

void ViewHost::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Where the keyboard starts, once, when the window first shows (a host inside another view's window
    // leaves that window's focus alone).
    if (!focusStarted_ && isVisible()) {
        focusStarted_ = true;
        if (window()->focusWidget() == nullptr || window()->focusWidget() == window())
            if (Instance* root = tree_->root())
                startFocus(*this, root);
    }
}

void ViewHost::paintEvent(QPaintEvent*) {
    if (!clear_) {
        QPainter p(this);
        p.fillRect(rect(), ctx_->colors.color(Color(role::background)));
    }
    // What waited for the first picture comes once this paint has reached the screen.
    if (!drawn_ && !tree_->environment().get(windowDrawn)) {
        drawn_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                tree_->changeEnvironment([](Environment& e) { e.set(windowDrawn, true); });
                schedule();
            },
            Qt::QueuedConnection);
    }
}

void ViewHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    tree_->setDefaultOfferedSize(
        Size{static_cast<double>(event->size().width()), static_cast<double>(event->size().height())});
}

NodeView* ViewHost::findTestId(const std::string& id) const {
    const QString name = QString::fromStdString(id);
    if (auto* v = findChild<NodeView*>(name))
        return v;
    return presenter_->findTestId(name);
}

NodeView* ViewHost::viewFor(const Instance* inst) const {
    std::vector<const QWidget*> roots{this};
    for (QWidget* w : presenter_->windows())
        roots.push_back(w);
    // What has the keyboard is most often what is asked for (the button a key opens a popover from), found
    // without going through every view of the window while the key is still down.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* v = qobject_cast<NodeView*>(w); v && v->instance() == inst)
            for (const QWidget* r : roots)
                if (r->isAncestorOf(v))
                    return v;
    NodeView* inside = nullptr;
    for (const QWidget* r : roots)
        for (NodeView* v : r->findChildren<NodeView*>()) {
            if (v->instance() == inst)
                return v;
            if (!inside && v->instance() && descends(v->instance(), inst))
                inside = v;
        }
    return inside;
}

} // namespace tandro::ui::qt
