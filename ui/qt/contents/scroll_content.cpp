#include "ui/qt/contents/scroll_content.hpp"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "base/async/qt/posted_events.hpp"
#include "ui/qt/contents/text_content.hpp"
#include "ui/qt/look/shape_path.hpp"
#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/styling.hpp"

namespace tandro::ui::qt {

namespace {

// Room kept around a control scrolled into view, for its focus mark.
constexpr int focusRoom = 8;

// On a scroll area of the views: it brings into view a control the keyboard moves to inside its window.
constexpr const char* kFollowsKeyboard = "tandroFollowsKeyboard";

// Scrolls `area` so that `control` shows, along the axes the view scrolls: a page that scrolls up and down
// never moves sideways.
void bringIntoArea(QScrollArea& area, QWidget& control) {
    const QVariant axes = area.property("tandroScrolls");
    const int along = axes.isValid() ? axes.toInt() : static_cast<int>(Axis::both);
    QScrollBar* sideways = area.horizontalScrollBar();
    QScrollBar* upDown = area.verticalScrollBar();
    const int across = sideways->value();
    const int down = upDown->value();
    // The whole control's height where it fits: Qt's own call keeps only a field's cursor in view, so a
    // field low on the page could show with its foot cut off.
    const QSize room = area.viewport()->size() - QSize(2 * focusRoom, 2 * focusRoom);
    if (area.widget() && area.widget()->isAncestorOf(&control) && control.height() <= room.height()) {
        const QRect r(control.mapTo(area.widget(), QPoint(0, 0)), control.size());
        const bool wide = r.width() > room.width();
        area.ensureVisible(wide ? r.left() : r.center().x(), r.center().y(),
                           wide ? focusRoom : r.width() / 2 + focusRoom, r.height() / 2 + focusRoom);
    } else {
        area.ensureWidgetVisible(&control, focusRoom, focusRoom);
    }
    if (!(along & static_cast<int>(Axis::horizontal)))
        sideways->setValue(across);
    if (!(along & static_cast<int>(Axis::vertical)))
        upDown->setValue(down);
}

// A control is scrolled into view when the keyboard moves to it inside its window: Tab, Shift+Tab, a
// shortcut, the program. Its window getting the keyboard back, a menu or popup closing and a click leave the
// page where the person has it. Qt's focusChanged says none of that, so the reason comes from the event.
class KeyboardFollower final : public QObject {
public:
    // `rebuilding`: whether views are being rebuilt now, the host's rule (every host hands the same one).
    static void install(const std::function<bool()>& rebuilding) {
        static KeyboardFollower* const follower = [&] {
            auto* f = new KeyboardFollower(qApp, rebuilding);
            qApp->installEventFilter(f);
            return f;
        }();
        (void)follower;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        if (event->type() != QEvent::FocusIn)
            return false;
        auto* now = qobject_cast<QWidget*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt passes the keyboard on "by Tab" from a widget that a rebuild takes away: the rebuild says
        // where it goes.
        const bool passedOn = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
                              rebuilding_ && rebuilding_();
        if (!now || !now->isVisible() || !movedInside(reason) || passedOn ||
            QGuiApplication::mouseButtons() != Qt::NoButton)
            return false;
        bringIntoView(*now);
        return false;
    }

private:
    KeyboardFollower(QObject* parent, std::function<bool()> rebuilding)
        : QObject(parent), rebuilding_(std::move(rebuilding)) {}
    static bool movedInside(Qt::FocusReason reason) {
        switch (reason) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:
            return false;
        }
    }
    std::function<bool()> rebuilding_;
};

} // namespace

void bringIntoView(QWidget& control) {
    for (QWidget* p = control.parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->property(kFollowsKeyboard).toBool() &&
                                                        area->widget() &&
                                                        area->widget()->isAncestorOf(&control))
            bringIntoArea(*area, control);
}

namespace {

void transparentArea(QScrollArea* area, const RenderContext& ctx) {
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    // No stop of Tab of its own: what it holds takes the keyboard (and passes it the paging keys).
    area->setFocusPolicy(Qt::NoFocus);
    area->setProperty(kFollowsKeyboard, true);
    KeyboardFollower::install(ctx.viewsRebuilding);
}

// A page that scrolls up and down would be as tall as its content, so that a window sized to its content
// shows all of it and what is around the page keeps its height; given less, the page scrolls. (Qt's own
// scroll area asks for 24 lines at most.)
class PageArea final : public QScrollArea {
public:
    PageArea() { verticalScrollBar()->installEventFilter(this); }

    [[nodiscard]] QSize sizeHint() const override {
        QSize s = QScrollArea::sizeHint() - QSize(keptRoom(), 0);
        const QWidget* content = widget();
        if (content && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            s.setHeight(content->sizeHint().height() + 2 * frameWidth());
        return s;
    }
    // The room kept for the bar is the page's to give: it asks for none.
    [[nodiscard]] QSize minimumSizeHint() const override {
        return QScrollArea::minimumSizeHint() - QSize(keptRoom(), 0);
    }

    // The vertical bar's room is kept while it is hidden, where the content has width to spare for it, so
    // that content growing past the view (an answer or a note coming late) is not laid out again narrower,
    // every line of it moved, as the bar comes.
    void keepBarRoom() {
        const QScrollBar* bar = verticalScrollBar();
        const QWidget* content = widget();
        const int width = bar->sizeHint().width();
        const bool kept = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && !bar->isVisibleTo(this) &&
                          content &&
                          content->minimumSizeHint().width() + width <= this->width() - 2 * frameWidth();
        const int room = kept ? width : 0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QMargins margins(rtl ? room : 0, 0, rtl ? 0 : room, 0);
        if (viewportMargins() != margins)
            setViewportMargins(margins);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == verticalScrollBar() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide))
            keepBarRoom();
        return QScrollArea::eventFilter(watched, event);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LayoutDirectionChange)
            keepBarRoom();
        QScrollArea::changeEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        keepBarRoom();
        QScrollArea::resizeEvent(event);
    }

private:
    [[nodiscard]] int keptRoom() const { return viewportMargins().left() + viewportMargins().right(); }
};

NodeView* findKeyed(QWidget* root, const std::string& key) {
    for (QObject* child : root->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w)
            continue;
        if (auto* v = qobject_cast<NodeView*>(w)) {
            // A keyed view may be opened up into its first widget.
            for (const Instance* i = v->instance(); i; i = i->parent()) {
                if (i->node().key() == key)
                    return v;
                if (!transparent(*i) && i != v->instance())
                    break;
            }
        }
        if (NodeView* found = findKeyed(w, key))
            return found;
    }
    return nullptr;
}

std::optional<std::string> tagOf(const Instance* inst) {
    for (const Instance* i = inst; i; i = i->parent()) {
        for (const auto* t : i->node().modifiers<mod::Tag>())
            return t->value;
        if (i != inst && !transparent(*i))
            break;
    }
    return std::nullopt;
}

// The row of a lazy stack or list that a widget shows, if it shows one.
Instance* rowOf(Instance* inst) {
    Instance* row = inst;
    for (Instance* up = inst->parent(); up; up = up->parent()) {
        if (up->kind() == Kind::LazyVStack || up->kind() == Kind::List)
            return row;
        if (!transparent(*up))
            return nullptr;
        row = up;
    }
    return nullptr;
}

// The lazy stack a row of it belongs to (through the group of a `ForEach`).
Instance* lazyStackOf(Instance* row) {
    for (Instance* up = row->parent(); up; up = up->parent()) {
        if (up->kind() == Kind::LazyVStack)
            return up;
        if (up->kind() != Kind::Group)
            return nullptr;
    }
    return nullptr;
}

// Re-checks the rows once the layout after a change has run.
class RowWatcher : public QObject {
public:
    RowWatcher(QScrollArea& area, Tree& tree) : QObject(&area), area_(area), tree_(tree) {
        area.viewport()->installEventFilter(this);
        if (area.widget())
            area.widget()->installEventFilter(this);
        QObject::connect(area.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { soon(); });
        QObject::connect(area.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { soon(); });
    }
    void soon() {
        if (queued_)
            return;
        queued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                queued_ = false;
                trackRowsInView(area_, tree_);
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            soon();
        return QObject::eventFilter(watched, event);
    }

private:
    QScrollArea& area_;
    Tree& tree_;
    bool queued_ = false;
};

} // namespace

void trackRowsInView(QScrollArea& area, Tree& tree) {
    QWidget* content = area.widget();
    if (!content)
        return;
    const QRect visible = area.viewport()->rect();
    std::vector<Instance*> growing;
    for (NodeView* v : content->findChildren<NodeView*>()) {
        Instance* inst = v->instance();
        if (!inst)
            continue;
        Instance* row = rowOf(inst);
        if (!row)
            continue;
        if (Instance* stack = lazyStackOf(row);
            stack && stack->rowsToCome() && std::find(growing.begin(), growing.end(), stack) == growing.end())
            growing.push_back(stack);
        const QRect at(v->mapTo(area.viewport(), QPoint(0, 0)), v->size());
        const bool inView = v->isVisibleTo(content) && at.intersects(visible);
        if (inView && row->offscreen())
            tree.scrollIn(*row);
        else if (!inView && !row->offscreen())
            tree.scrollOut(*row);
    }
    // Within a screenful of the end of what is built, lazy stacks build their next rows.
    const int shownTo = area.verticalScrollBar()->value() + visible.height();
    if (area.isVisible() && visible.height() > 0 && content->height() - shownTo <= visible.height())
        for (Instance* stack : growing)
            tree.showMoreRows(*stack);
}

void watchRowsInView(QScrollArea& area, Tree& tree) {
    static constexpr const char* property = "tandroRowWatcher";
    auto* watcher = static_cast<RowWatcher*>(area.property(property).value<QObject*>());
    if (!watcher) {
        watcher = new RowWatcher(area, tree);
        area.setProperty(property, QVariant::fromValue<QObject*>(watcher));
    }
    watcher->soon();
}

// Re-fits the scroll view when its content asks for another size or its visible room changes.
class ScrollContent::Watcher : public QObject {
public:
    Watcher(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            changed_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> changed_;
};

namespace {

// The views of `w` itself: its descendant views not inside another of them.
std::vector<NodeView*> ownViews(QWidget* w) {
    std::vector<NodeView*> views;
    for (NodeView* v : w->findChildren<NodeView*>()) {
        QWidget* up = v->parentWidget();
        while (up != w && !qobject_cast<NodeView*>(up))
            up = up->parentWidget();
        if (up == w && v->isVisibleTo(w))
            views.push_back(v);
    }
    return views;
}

// The leading edges of a strip's items (the views of its first view that holds more than one), in the
// content's coordinates, left to right.
std::vector<int> itemEdges(QWidget* content) {
    QWidget* row = content;
    for (auto views = ownViews(row); views.size() == 1; views = ownViews(row))
        row = views.front();
    std::vector<int> edges;
    for (NodeView* v : ownViews(row))
        edges.push_back(v->mapTo(content, QPoint(0, 0)).x());
    std::sort(edges.begin(), edges.end());
    return edges;
}

} // namespace

// The sign at an edge of a sideways strip that more is there; a click scrolls that way, about a page but
// to an item's edge, so that the first item beside the sign shows whole. It is a scroll by hand: `byHand`
// hears of it first.
class ScrollContent::MoreMark : public QWidget {
public:
    MoreMark(RenderContext& ctx, QScrollArea* area, bool forward, std::function<void()> byHand)
        : QWidget(area), ctx_(ctx), area_(area), forward_(forward), byHand_(std::move(byHand)) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(forward ? QStringLiteral("Scroll right") : QStringLiteral("Scroll left"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF pill = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(ctx_.colors.color(Color(role::border)), 1));
        p.setBrush(ctx_.colors.color(Color(role::raised)));
        p.drawRoundedRect(pill, pill.width() / 2, pill.width() / 2);
        const QPointF c = pill.center();
        const double d = forward_ ? 2.5 : -2.5;
        p.setPen(QPen(ctx_.colors.color(Color(role::secondaryText)), 1.6, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({c + QPointF(-d, -5), c + QPointF(d, 0), c + QPointF(-d, 5)}));
    }
    // The press is the sign's: else it goes on to the window, where a frameless panel starts being moved
    // (and the pointer's release then never reaches the sign).
    void mousePressEvent(QMouseEvent* e) override { e->setAccepted(e->button() == Qt::LeftButton); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
            return;
        byHand_();
        QScrollBar* bar = area_->horizontalScrollBar();
        const int now = bar->value();
        const int step = std::max(40, area_->viewport()->width() * 4 / 5);
        const int goal = now + (forward_ ? step : -step);
        // An item's edge just clear of the sign at the leading side: the farthest within the page, else
        // the nearest beyond it.
        std::optional<int> within, beyond;
        for (int edge : itemEdges(area_->widget())) {
            const int at = edge - width();
            if (forward_ ? at <= now : at >= now)
                continue;
            if (forward_ ? at <= goal : at >= goal) {
                if (!within || (forward_ ? at > *within : at < *within))
                    within = at;
            } else if (!beyond || (forward_ ? at < *beyond : at > *beyond)) {
                beyond = at;
            }
        }
        bar->setValue(within.value_or(beyond.value_or(goal)));
    }

private:
    RenderContext& ctx_;
    QScrollArea* area_;
    bool forward_;
    std::function<void()> byHand_;
};

ScrollContent::ScrollContent(RenderContext& ctx)
    : area_(new PageArea), column_(ctx, Qt::Vertical), ctx_(ctx) {
    transparentArea(area_, ctx_);
    area_->setWidget(column_.widget());
    // The scroll area paints its content's background otherwise; the views draw their own.
    column_.widget()->setAutoFillBackground(false);
    // Scrolling by hand ends following the last request (else the next layout scrolls back to it).
    before_ = new MoreMark(ctx, area_, false, [this] { following_.reset(); });
    after_ = new MoreMark(ctx, area_, true, [this] { following_.reset(); });
    watcher_ = new Watcher(area_, [this] {
        fit();
        keepFollowing();
    });
    area_->viewport()->installEventFilter(watcher_);
    column_.widget()->installEventFilter(watcher_);
    QObject::connect(area_->horizontalScrollBar(), &QScrollBar::valueChanged, watcher_, [this] { fit(); });
    QObject::connect(area_->horizontalScrollBar(), &QScrollBar::rangeChanged, watcher_, [this] { fit(); });
    // Scrolling by hand ends following the last request.
    QObject::connect(area_->verticalScrollBar(), &QScrollBar::actionTriggered, area_,
                     [this] { following_.reset(); });
    QObject::connect(area_->horizontalScrollBar(), &QScrollBar::actionTriggered, area_,
                     [this] { following_.reset(); });
}

// A request comes while the tree syncs, before the rows it names are laid out: it is done once the layout
// has run, and again as the content grows (a new row settling, an answer coming in).
void ScrollContent::follow(const ScrollProxy::Request& request) {
    if (request.keepsPlace) {
        // A scroll already on its way is done, once.
        if (followQueued_)
            lastFollow_ = true;
        else
            following_.reset();
        return;
    }
    following_ = request;
    lastFollow_ = false;
    keepFollowing();
}

void ScrollContent::keepFollowing() {
    if (!following_ || followQueued_)
        return;
    followQueued_ = true;
    QMetaObject::invokeMethod(
        area_,
        [this] {
            followQueued_ = false;
            if (following_)
                scrollTo(following_->key, following_->anchor);
            if (std::exchange(lastFollow_, false))
                following_.reset();
        },
        Qt::QueuedConnection);
}

void ScrollContent::fit() {
    static_cast<PageArea*>(area_)->keepBarRoom();
    QWidget* content = column_.widget();
    if (strip_) {
        // One line: the content keeps the width it asks for, and the strip is as tall as it.
        const QSize hint = content->sizeHint();
        if (content->minimumWidth() != hint.width())
            content->setMinimumWidth(hint.width());
        const int bar = stripIndicators_ ? area_->horizontalScrollBar()->sizeHint().height() : 0;
        const int height =
            std::max(0, content->heightForWidth(hint.width()) > 0 ? content->heightForWidth(hint.width())
                                                                  : hint.height()) +
            bar;
        if (area_->minimumHeight() != height || area_->maximumHeight() != height) {
            area_->setFixedHeight(height);
            area_->updateGeometry();
        }
        const QScrollBar* sb = area_->horizontalScrollBar();
        const QRect view = area_->viewport()->geometry();
        const int side = std::min(22, view.height());
        const int top = view.top() + (view.height() - side) / 2;
        before_->setGeometry(view.left(), top, side, side);
        after_->setGeometry(view.right() + 1 - side, top, side, side);
        before_->setVisible(side > 0 && sb->value() > sb->minimum());
        after_->setVisible(side > 0 && sb->value() < sb->maximum());
        before_->raise();
        after_->raise();
    } else {
        before_->hide();
        after_->hide();
        // The page's ideal height follows its content's.
        if (const int ideal = content->sizeHint().height(); ideal != idealHeight_) {
            idealHeight_ = ideal;
            area_->updateGeometry();
        }
    }
    if (filled_) {
        const int visible = area_->viewport()->height();
        if (filled_->minimumHeight() != visible)
            filled_->setMinimumHeight(visible);
    }
}

ScrollContent::~ScrollContent() {
    // The area outlives this content for a moment; nothing of it calls back here after.
    delete watcher_;
    if (proxy_)
        proxy_->setListener({});
}

void ScrollContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<ScrollProps>();
    const bool h = static_cast<int>(props.axes) & static_cast<int>(Axis::horizontal);
    const bool v = static_cast<int>(props.axes) & static_cast<int>(Axis::vertical);
    const auto policy = [&](bool on) {
        if (!on)
            return Qt::ScrollBarAlwaysOff;
        return props.showsIndicators ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    };
    area_->setHorizontalScrollBarPolicy(policy(h));
    area_->setVerticalScrollBarPolicy(policy(v));
    static_cast<PageArea*>(area_)->keepBarRoom();
    // What it scrolls along, whether it shows indicators or not.
    area_->setProperty("tandroScrolls", static_cast<int>(props.axes));
    Inherit inner = in;
    inner.axis = v ? Axis::vertical : Axis::horizontal;
    const bool wasStrip = strip_;
    strip_ = h && !v;
    // A strip starts at its leading edge.
    column_.syncChildren(layoutChildren(inst), inner, 0, strip_ ? Qt::AlignLeft : Qt::AlignHCenter);
    // Its row too while its column is still as wide as the view (the first layout, before the row's own
    // width is known): else the row is centred in that width until something lays it out again.
    if (strip_)
        for (NodeView* view : column_.views())
            view->chain()->setPlacement(Alignment::leading());
    // Content shorter than the view starts at the top (or the leading edge).
    column_.setTrailingStretch(true);
    stripIndicators_ = props.showsIndicators;
    if (wasStrip && !strip_) {
        column_.widget()->setMinimumWidth(0);
        area_->setMinimumHeight(0);
        area_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // A page asking for a least height fills the visible height when that is more (a page that also
    // scrolls sideways too).
    NodeView* fill = nullptr;
    if (v)
        for (NodeView* view : column_.views())
            if (view->chain()->growsToHeight())
                fill = view;
    if (filled_ && filled_ != fill) {
        filled_->chain()->setFillsHeight(false);
        filled_->setMinimumHeight(0);
    }
    filled_ = fill;
    if (filled_)
        filled_->chain()->setFillsHeight(true);
    fit();
    if (props.proxy != proxy_) {
        if (proxy_)
            proxy_->setListener({});
        proxy_ = props.proxy;
        if (proxy_)
            proxy_->setListener([this](const ScrollProxy::Request& r) { follow(r); });
    }
    watchRowsInView(*area_, ctx_.tree);
    inst_ = Kept<Instance>(inst);
    if (pending_) {
        // After the layout of the rows just built.
        QMetaObject::invokeMethod(
            area_,
            [this, request = *pending_] {
                if (pending_ && pending_->serial == request.serial) {
                    pending_.reset();
                    scrollTo(request.key, request.anchor);
                }
            },
            Qt::QueuedConnection);
    }
}

bool ScrollContent::scrollTo(const std::string& key, UnitPoint anchor) {
    NodeView* target = findKeyed(column_.widget(), key);
    if (!target) {
        // A row a lazy stack has not built yet: build them all, then scroll once they are laid out.
        if (Instance* inst = inst_.in(ctx_.tree); inst && ctx_.tree.showAllRows(inst))
            pending_ = ScrollProxy::Request{key, anchor, ++pendingSerial_};
        return false;
    }
    const QPoint at = target->mapTo(column_.widget(), QPoint(0, 0));
    const int viewport = area_->viewport()->height();
    const double y = at.y() - anchor.y * (viewport - target->height());
    area_->verticalScrollBar()->setValue(static_cast<int>(y));
    const int vw = area_->viewport()->width();
    const double x = at.x() - anchor.x * (vw - target->width());
    area_->horizontalScrollBar()->setValue(static_cast<int>(x));
    return true;
}

// The column of rows; paints the selection and the separators behind them.
class ListContent::Rows : public QWidget {
public:
    Rows(RenderContext& ctx) : ctx_(ctx), box_(new QVBoxLayout(this)), children_(ctx, this) {
        box_->setContentsMargins(0, 0, 0, 0);
    }

    // `captions` are the first and last of `rows` that a section's header and footer gave: not its rows.
    void set(const std::vector<Instance*>& rows, const Inherit& in, QMargins margins, int spacing,
             bool separators, bool card, std::optional<std::string> selected, bool selectable,
             std::pair<size_t, size_t> captions = {0, 0}) {
        if (children_.sync(rows, in)) {
            while (QLayoutItem* item = box_->takeAt(0))
                delete item;
            for (NodeView* v : children_.views())
                box_->addWidget(v);
        }
        box_->setContentsMargins(margins);
        box_->setSpacing(spacing);
        for (NodeView* v : children_.views())
            box_->setAlignment(v, (v->expanding() & Qt::Horizontal) ? Qt::Alignment() : Qt::AlignLeft);
        if (box_->count() == static_cast<int>(children_.views().size()))
            box_->addStretch(1);
        separators_ = separators;
        card_ = card;
        selected_ = std::move(selected);
        // A section is a list of its own rows, not a row; nor are its header and footer (read as what
        // they say).
        const auto& views = children_.views();
        for (size_t i = 0; i < views.size(); ++i) {
            NodeView* v = views[i];
            const bool caption = i < captions.first || i + captions.second >= views.size();
            if (v->kind() != Kind::Section && !caption)
                v->setListRow(selectable ? std::optional<bool>(selected_ && tagOf(v->instance()) == selected_)
                                         : std::nullopt);
        }
        update();
    }
    [[nodiscard]] std::vector<NodeView*> views() const { return children_.views(); }
    [[nodiscard]] Qt::Orientations expanding() const {
        Qt::Orientations e;
        for (NodeView* v : children_.views())
            e |= v->expanding();
        return e;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto views = children_.views();
        if (card_ && !views.empty())
            p.fillPath(shapePath(ShapeKind::roundedRectangle, 10, true, QRectF(rect())),
                       ctx_.colors.color(Color(role::raised)));
        for (size_t i = 0; i < views.size(); ++i) {
            NodeView* v = views[i];
            if (selected_ && tagOf(v->instance()) == selected_) {
                const QRectF r = QRectF(v->geometry()).adjusted(-6, -2, 6, 2);
                p.fillPath(shapePath(ShapeKind::roundedRectangle, 6, true, r),
                           ctx_.colors.color(Color(role::selection)));
            }
            if (separators_ && i + 1 < views.size()) {
                const double y = (v->geometry().bottom() + views[i + 1]->geometry().top()) / 2.0 + 0.5;
                const int right = width() - box_->contentsMargins().right();
                p.fillRect(QRectF(v->geometry().left(), y, right - v->geometry().left(), 1),
                           ctx_.colors.color(Color(role::separator)));
            }
        }
    }

private:
    RenderContext& ctx_;
    QVBoxLayout* box_;
    ChildList children_;
    bool separators_ = false;
    bool card_ = false;
    std::optional<std::string> selected_;
};

ListContent::ListContent(RenderContext& ctx, Kind kind)
    : ctx_(ctx), kind_(kind), outer_(new QWidget), rows_(new Rows(ctx)) {
    auto* box = new QVBoxLayout(outer_);
    box->setContentsMargins(0, 0, 0, 0);
    if (kind_ == Kind::Section) {
        box->addWidget(rows_);
    } else {
        area_ = new QScrollArea;
        transparentArea(area_, ctx_);
        area_->setWidget(rows_);
        rows_->setAutoFillBackground(false);
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->addWidget(area_);
    }
}

ListContent::~ListContent() = default;

Qt::Orientations ListContent::expanding() const {
    if (kind_ == Kind::Section)
        return rows_->expanding() | Qt::Horizontal;
    return Qt::Horizontal | Qt::Vertical;
}

void ListContent::sync(Instance& inst, const Inherit& in) {
    Inherit inner = in;
    inner.axis = Axis::vertical;
    std::vector<Instance*> rows;
    QMargins margins;
    int spacing = 0;
    bool separators = false;
    bool card = false;
    selection_.reset();
    std::optional<std::string> selected;
    std::pair<size_t, size_t> captions{0, 0};
    // Lists and their sections read as lists of items; forms as forms.
    bool list = false;
    switch (kind_) {
    case Kind::List: {
        const auto& props = inst.data().as<ListProps>();
        inner.container = Inherit::Container::list;
        rows = layoutChildren(inst);
        const bool sidebar = props.style == ListStyle::sidebar;
        margins = sidebar ? QMargins(10, 8, 10, 8) : QMargins(16, 8, 16, 8);
        spacing = sidebar ? 4 : 12;
        separators = !sidebar && props.style != ListStyle::inset;
        selection_ = props.selection;
        if (selection_ && selection_->get)
            selected = selection_->get();
        inner.selection.reset();
        if (selection_)
            inner.selection = Inherit::Selection{selected};
        list = true;
        break;
    }
    case Kind::Form:
        inner.container = Inherit::Container::form;
        inner.selection.reset();
        rows = layoutChildren(inst);
        margins = QMargins(20, 16, 20, 16);
        spacing = 16;
        break;
    default: {
        // A section: header, rows, footer; in a form the rows form one card.
        const bool inForm = in.container == Inherit::Container::form;
        if (Instance* h = inst.slot(Slot::header))
            collectLayoutChildren(h, rows);
        const size_t headerCount = rows.size();
        std::vector<Instance*> body = layoutChildren(inst);
        if (!inForm) {
            rows.insert(rows.end(), body.begin(), body.end());
        } else {
            rows.insert(rows.end(), body.begin(), body.end());
            card = headerCount == 0;
        }
        const size_t beforeFooter = rows.size();
        if (Instance* f = inst.slot(Slot::footer))
            collectLayoutChildren(f, rows);
        captions = {headerCount, rows.size() - beforeFooter};
        margins = inForm && card ? QMargins(12, 10, 12, 10) : QMargins(0, 4, 0, 4);
        spacing = inForm ? 10 : 6;
        separators = inForm && card;
        // Headers read as captions unless the tree styles them.
        inner.foreground = in.foreground;
        list = !inForm;
        // The rows of a section in a list with a selection are the list's rows.
        if (in.selection && !inForm)
            selected = in.selection->chosen;
        break;
    }
    }
    const bool selectable =
        selection_.has_value() ||
        (kind_ == Kind::Section && inner.selection.has_value() && in.container != Inherit::Container::form);
    rows_->set(rows, inner, margins, spacing, separators, card, selected, selectable, captions);
    setAccessibleRole(*rows_, list                  ? QAccessible::List
                              : kind_ == Kind::Form ? QAccessible::Form
                                                    : QAccessible::Grouping);
    if (area_)
        watchRowsInView(*area_, ctx_.tree);
    syncRows();
}

void ListContent::collectRows(std::vector<NodeView*>& out) const {
    for (NodeView* v : rows_->views()) {
        if (auto* section = dynamic_cast<ListContent*>(v->content());
            section && section->kind_ == Kind::Section)
            section->collectRows(out);
        else if (v->instance() && tagOf(v->instance()))
            out.push_back(v);
    }
}

// The rows of a list with a selection, in its sections too, choose on a click and take the keyboard; the
// list is one stop of Tab, at its selected row (else its first), and the arrows move within it.
void ListContent::syncRows() {
    for (const QPointer<NodeView>& v : rowViews_)
        if (v)
            v->setRowChoice({});
    rowViews_.clear();
    if (kind_ != Kind::List || !selection_)
        return;
    std::vector<NodeView*> rows;
    collectRows(rows);
    const std::optional<std::string> chosen = selection_->get ? selection_->get() : std::nullopt;
    NodeView* stop = rows.empty() ? nullptr : rows.front();
    for (NodeView* v : rows)
        if (chosen && tagOf(v->instance()) == chosen)
            stop = v;
    for (NodeView* v : rows) {
        v->installEventFilter(this);
        v->setFocusPolicy(v == stop ? Qt::StrongFocus : Qt::ClickFocus);
        // A screen reader's press on the row chooses it, as Space does.
        v->setRowChoice([list = QPointer<ListContent>(this), row = QPointer<NodeView>(v)] {
            if (list && row)
                list->choose(*row);
        });
        rowViews_.emplace_back(v);
    }
}

void ListContent::choose(NodeView& row) {
    if (auto tag = tagOf(row.instance()); tag && selection_ && selection_->set && row.isEnabled())
        selection_->set(*tag);
}

bool ListContent::rowKey(NodeView& row, const QKeyEvent& key) {
    // The row's own keys, not those a field or button inside it passed on.
    if (!row.hasFocus() || (key.modifiers() & ~Qt::KeypadModifier))
        return false;
    const auto at = std::find(rowViews_.begin(), rowViews_.end(), &row);
    if (at == rowViews_.end())
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool up = key.key() == Qt::Key_Up;
        auto to = at;
        // The next row that can take it; at either end the key stops there.
        do {
            if (up ? to == rowViews_.begin() : to + 1 == rowViews_.end())
                return true;
            to += up ? -1 : 1;
        } while (!*to || !(*to)->isEnabled() || !(*to)->isVisible());
        NodeView* next = *to;
        next->setFocus(Qt::OtherFocusReason);
        if (area_)
            area_->ensureWidgetVisible(next, 0, 0);
        choose(*next);
        return true;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As a tap: a row that acts acts, any other is chosen.
        if (row.accessibleFacts().tappable)
            row.tap();
        else
            choose(row);
        return true;
    default:
        return false;
    }
}

bool ListContent::eventFilter(QObject* watched, QEvent* event) {
    auto* v = qobject_cast<NodeView*>(watched);
    if (!v || !selection_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonRelease && selection_->set) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && v->rect().contains(me->position().toPoint()))
            if (auto tag = tagOf(v->instance()))
                selection_->set(*tag);
    } else if (event->type() == QEvent::KeyPress) {
        if (rowKey(*v, *static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tandro::ui::qt
