/*
 * Builds the container widgets and keeps them in step with the tree. A sync reads what the
 * instance holds, hands its children to a StackContent or a ChildList and then adjusts the Qt
 * parts around them. What the person does goes the other way, through a callback kept from the
 * last sync or a call on the instance. Instances needed after sync returns are held as Kept and
 * looked up in the context's tree again, since they may be gone by then. Navigation and first
 * fitting also finish their work in a queued call, once the new children have been laid out.
 */
#include "ui/qt/contents/container_contents.hpp"

#include <QApplication>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "ui/qt/contents/scroll_content.hpp"
#include "ui/qt/contents/tab_list.hpp"
#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/node/styling.hpp"

namespace tandro::ui::qt {

namespace {

// Adaptive columns: as many as fit at the minimum width (no wider than the maximum), rows as tall as their
// tallest cell.
class GridLayout : public QLayout {
public:
    explicit GridLayout(QWidget* owner) : QLayout(owner) { setContentsMargins(0, 0, 0, 0); }
    // QLayout leaves its items to the subclass to delete. Deleting a QWidgetItem does not delete
    // the widget it wraps, so the views live on.
    ~GridLayout() override {
        while (QLayoutItem* i = takeAt(0))
            delete i;
    }
    void setLook(const GridProps& p) {
        props_ = p;
        invalidate();
    }
    // Replaces the items with one for each view, in the order the cells are filled. Only the items
    // are deleted, so a view found in both the old and the new list is kept as it is.
    void setViews(const std::vector<NodeView*>& views) {
        while (QLayoutItem* i = takeAt(0))
            delete i;
        for (NodeView* v : views) {
            addChildWidget(v);
            items_.push_back(new QWidgetItem(v));
        }
        invalidate();
    }
    QSize sizeHint() const override {
        // The hint asks for three columns at most, fewer with fewer items or a lower cap, and one
        // even when empty. Five items that hint 120 each, with a minimum of 100 and a spacing of
        // 10, ask for 3 * 120 + 2 * 10 = 380. Only the hint stops at three: run fits more where
        // there is room.
        const int cols = std::max<int>(1, std::min<int>({static_cast<int>(items_.size()), 3, columnCap()}));
        const double w = cols * std::max(props_.minimum, cell()) + (cols - 1) * props_.spacing;
        return {static_cast<int>(w), heightForWidth(static_cast<int>(w))};
    }
    // The height stays 0 because it depends on the width; heightForWidth answers for it.
    QSize minimumSize() const override { return {static_cast<int>(least()), 0}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return static_cast<int>(run(QRect(0, 0, width, 0), false));
    }
    void setGeometry(const QRect& r) override {
        QLayout::setGeometry(r);
        run(r, true);
    }
    void addItem(QLayoutItem* item) override { items_.push_back(item); }
    QLayoutItem* itemAt(int i) const override {
        return i >= 0 && i < count() ? items_[static_cast<size_t>(i)] : nullptr;
    }
    QLayoutItem* takeAt(int i) override {
        if (i < 0 || i >= count())
            return nullptr;
        QLayoutItem* item = items_[static_cast<size_t>(i)];
        items_.erase(items_.begin() + i);
        return item;
    }
    int count() const override { return static_cast<int>(items_.size()); }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    // Never below 1, because run clamps the column count between 1 and this, and std::clamp needs
    // its bounds in order.
    int columnCap() const { return std::max(1, props_.maxColumns.value_or(std::numeric_limits<int>::max())); }
    double cell() const {
        double w = 0;
        for (auto* i : items_)
            w = std::max<double>(w, i->sizeHint().width());
        return w;
    }
    // A column is never narrower than a cell's least width, so that no cell is cut for a column more.
    double least() const {
        // Starting from 1 keeps the divisor in run above zero even when the minimum and the
        // spacing are both 0.
        double w = std::max(props_.minimum, 1.0);
        for (auto* i : items_)
            w = std::max<double>(w, i->minimumSize().width());
        return w;
    }
    // Takes the items row by row, each row in two passes: the first finds the tallest cell, the
    // second places the cells against that height and runs only when apply is set. Measuring and
    // placing share this code, so the height promised for a width is the height used. Returns that
    // height.
    double run(const QRect& r, bool apply) const {
        const double spacing = props_.spacing;
        const double min = least();
        // n columns need n * min + (n - 1) * spacing, so one spacing is added to both sides before
        // dividing. At a width of 320 with min 100 and spacing 10 that is 330 / 110 = 3 columns of
        // 100; at 319 it is 2 columns of 154.5. Room for less than one column still gives one.
        int cols =
            std::clamp(static_cast<int>(std::floor((r.width() + spacing) / (min + spacing))), 1, columnCap());
        double w = (r.width() - (cols - 1) * spacing) / cols;
        if (props_.maximum && w > *props_.maximum) {
            w = *props_.maximum;
        }
        // Only a width capped by the maximum leaves room over. Otherwise used equals the full
        // width and the alignment moves nothing.
        double used = cols * w + (cols - 1) * spacing;
        double left = r.left();
        if (props_.alignment == HAlign::center)
            left += (r.width() - used) / 2;
        else if (props_.alignment == HAlign::trailing)
            left += r.width() - used;
        double y = r.top();
        for (size_t start = 0; start < items_.size(); start += static_cast<size_t>(cols)) {
            double rowH = 0;
            const size_t end = std::min(items_.size(), start + static_cast<size_t>(cols));
            for (size_t i = start; i < end; ++i) {
                QLayoutItem* it = items_[i];
                rowH =
                    std::max<double>(rowH, it->hasHeightForWidth() ? it->heightForWidth(static_cast<int>(w))
                                                                   : it->sizeHint().height());
            }
            if (apply)
                for (size_t i = start; i < end; ++i) {
                    QLayoutItem* it = items_[i];
                    const double x = left + static_cast<double>(i - start) * (w + spacing);
                    // A cell that expands vertically fills the row; the others keep their own
                    // height and are placed by cellAlignment. In a row 60 high, a cell of 40
                    // starts 10 down when centred and 20 down at the bottom.
                    const double h =
                        (it->expandingDirections() & Qt::Vertical)
                            ? rowH
                            : std::min<double>(rowH, it->hasHeightForWidth()
                                                         ? it->heightForWidth(static_cast<int>(w))
                                                         : it->sizeHint().height());
                    double top = y;
                    if (props_.cellAlignment == VAlign::center)
                        top += (rowH - h) / 2;
                    else if (props_.cellAlignment == VAlign::bottom)
                        top += rowH - h;
                    it->setGeometry(QRectF(x, top, w, h).toAlignedRect());
                }
            y += rowH + props_.rowSpacing;
        }
        // The last row added a spacing after itself that nothing follows, so it is taken off: rows
        // of 40 and 30 with a spacing of 10 bring y to 90, and the height is 80.
        return items_.empty() ? 0 : y - props_.rowSpacing - r.top();
    }

    std::vector<QLayoutItem*> items_;
    GridProps props_;
};

// Takes whatever room it is offered along its axis; the options are measured against that room.
class FittingBox : public QWidget {
public:
    std::function<void()> resized;
    Axis axis = Axis::horizontal;
    // Along the axis the box claims no minimum, so the layout around it may make it smaller than
    // the option shown. Otherwise the room could not shrink below that option and a smaller one
    // would not get its turn.
    [[nodiscard]] QSize minimumSizeHint() const override {
        QSize s = QWidget::minimumSizeHint();
        if (axis == Axis::vertical)
            s.setHeight(0);
        else
            s.setWidth(0);
        return s;
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (resized)
            resized();
    }
};

class ResizeWatcher : public QWidget {
public:
    std::function<void(QSize)> resized;

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (resized)
            resized(e->size());
    }
};

} // namespace

LabeledRowContent::LabeledRowContent(RenderContext& ctx) : row_(ctx, Qt::Horizontal) {}

// The number of label parts is kept because it is also the index where the gap between label and
// content belongs.
void LabeledRowContent::sync(Instance& inst, const Inherit& in) {
    std::vector<Instance*> parts;
    if (Instance* l = inst.slot(Slot::label))
        collectLayoutChildren(l, parts);
    const size_t labels = parts.size();
    for (auto* c : layoutChildren(inst))
        parts.push_back(c);
    row_.syncChildren(parts, in, 12, Qt::AlignVCenter);
    // The content sits on the trailing side.
    auto* box = static_cast<QBoxLayout*>(row_.widget()->layout());
    // With one label part and two children the stretch goes in at index 1 and the children move to
    // 2 and 3. A row without content gets none, and a stretch still there from an earlier sync is
    // not doubled.
    if (box->count() > static_cast<int>(labels) && !(box->itemAt(static_cast<int>(labels))->spacerItem()))
        box->insertStretch(static_cast<int>(labels), 1);
}

DisclosureContent::DisclosureContent(RenderContext& ctx)
    : widget_(new QWidget), toggle_(new QToolButton), header_(ctx, Qt::Horizontal), body_(ctx, Qt::Vertical) {
    auto* col = new QVBoxLayout(widget_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* head = new QWidget;
    auto* row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    toggle_->setAutoRaise(true);
    toggle_->setArrowType(Qt::RightArrow);
    row->addWidget(toggle_);
    row->addWidget(header_.widget(), 1);
    col->addWidget(head);
    col->addWidget(body_.widget());
    // The click only asks for the change. The arrow and the body follow when a sync brings the new
    // expanded value.
    QObject::connect(toggle_, &QToolButton::clicked, toggle_, [this] {
        if (setExpanded_)
            setExpanded_(!expanded_);
    });
}

void DisclosureContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<DisclosureProps>();
    expanded_ = props.expanded;
    setExpanded_ = props.setExpanded;
    toggle_->setArrowType(expanded_ ? Qt::DownArrow : Qt::RightArrow);
    setAccessibleNameOf(*toggle_, QString::fromStdString(spokenWords(*inst.slot(Slot::label))));
    std::vector<Instance*> head;
    if (Instance* l = inst.slot(Slot::label))
        collectLayoutChildren(l, head);
    header_.syncChildren(head, in, defaultSpacing, Qt::AlignVCenter);
    // The body is synced while closed too and merely hidden, so its children are ready when it
    // opens.
    body_.syncChildren(layoutChildren(inst), in, defaultSpacing, Qt::AlignLeft);
    body_.widget()->setVisible(expanded_);
    expanding_ = body_.expanding() | Qt::Horizontal;
}

SplitContent::SplitContent(RenderContext& ctx) : ctx_(ctx), splitter_(new QSplitter(Qt::Horizontal)) {
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(1);
}

void SplitContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<SplitProps>();
    std::vector<Instance*> panes;
    // An empty slot takes no pane, so panes_ is matched to the slots by position and not by name.
    for (Slot s : {Slot::sidebar, Slot::content, Slot::detail})
        if (Instance* i = inst.slot(s))
            panes.push_back(i);
    while (panes_.size() < panes.size()) {
        auto pane = std::make_unique<StackContent>(ctx_, Qt::Vertical);
        pane->widget()->setAutoFillBackground(false);
        splitter_->addWidget(pane->widget());
        panes_.push_back(std::move(pane));
    }
    while (panes_.size() > panes.size()) {
        // Deleting the widget also takes it out of the splitter. It has to go first, while the
        // content object that leads to it still exists.
        delete panes_.back()->widget();
        panes_.pop_back();
    }
    for (size_t i = 0; i < panes.size(); ++i) {
        std::vector<Instance*> kids;
        collectLayoutChildren(panes[i], kids);
        panes_[i]->syncChildren(kids, in, 0, Qt::Alignment());
        // When the splitter is resized, the first pane keeps its width and the others take up the
        // difference.
        splitter_->setStretchFactor(static_cast<int>(i), i == 0 ? 0 : 1);
    }
    if (!panes_.empty()) {
        QWidget* side = panes_.front()->widget();
        if (props.sidebarMin > 0)
            side->setMinimumWidth(static_cast<int>(props.sidebarMin));
        if (props.sidebarMax > 0)
            side->setMaximumWidth(static_cast<int>(props.sidebarMax));
        // Done once, so that a width the person has dragged to is not put back by a later sync. It
        // waits for a second pane, since a pane alone fills the splitter whatever size is asked.
        if (!sized_ && props.sidebarIdeal > 0 && panes_.size() > 1) {
            QList<int> sizes;
            sizes << static_cast<int>(props.sidebarIdeal);
            // The splitter scales sizes that do not add up to its own width, so these act as
            // proportions: an ideal of 240 beside one other pane is 240 to 1000.
            for (size_t i = 1; i < panes_.size(); ++i)
                sizes << 1000;
            splitter_->setSizes(sizes);
            sized_ = true;
        }
    }
}

TabContent::TabContent(RenderContext& ctx)
    : widget_(new QWidget), bar_(new TabList), body_(ctx, Qt::Vertical) {
    auto* col = new QVBoxLayout(widget_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    bar_->setDrawBase(false);
    bar_->setExpanding(false);
    col->addWidget(bar_, 0, Qt::AlignHCenter);
    col->addWidget(body_.widget(), 1);
    // The index is -1 when the bar runs empty. syncing_ holds back the changes that sync makes
    // itself, which are not the person's choice.
    QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int i) {
        if (!syncing_ && select_ && i >= 0 && static_cast<size_t>(i) < tags_.size())
            select_(tags_[static_cast<size_t>(i)]);
    });
}

void TabContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<TabProps>();
    syncing_ = true;
    select_ = props.select;
    std::vector<std::string> tags;
    for (const auto& t : props.tabs)
        tags.push_back(t.tag);
    // Removing and adding tabs moves the current index and fires currentChanged, so this must run
    // while syncing_ is set.
    if (tags != tags_) {
        while (bar_->count() > 0)
            bar_->removeTab(0);
        for (const auto& t : props.tabs)
            bar_->addTab(QString::fromStdString(t.title));
        tags_ = tags;
    }
    for (size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i] == props.selected)
            bar_->setCurrentIndex(static_cast<int>(i));
    // The list is named by the view's label where it gives one.
    QString name = QStringLiteral("Tabs");
    for (const auto* l : inst.node().modifiers<mod::AccessibilityLabel>())
        name = QString::fromStdString(l->text);
    if (bar_->accessibleName() != name)
        bar_->setAccessibleName(name);
    body_.syncChildren(layoutChildren(inst), in, 0, Qt::Alignment());
    syncing_ = false;
}

NavigationContent::NavigationContent(RenderContext& ctx)
    : widget_(new QWidget), bar_(new QWidget), back_(new QToolButton), title_(new QLabel),
      page_(ctx, Qt::Vertical), ctx_(ctx) {
    auto* col = new QVBoxLayout(widget_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    back_->setAutoRaise(true);
    back_->setText(QStringLiteral("‹ Back"));
    back_->setAccessibleName(QStringLiteral("Back"));
    // A pushed page's bar: the way back and the page's own title.
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(back_);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    title_->setObjectName(QStringLiteral("navigationTitle"));
    row->addWidget(title_, 1);
    col->addWidget(bar_);
    col->addWidget(page_.widget(), 1);
    // Escape closes the page shown, as Back does (only while Back shows).
    back_->setShortcut(QKeySequence(Qt::Key_Escape));
    QObject::connect(back_, &QToolButton::clicked, back_, [this] {
        if (Instance* stack = inst_.in(ctx_.tree)) {
            // Set before the pop, so that the sync it leads to finds the flag whether it runs at
            // once or later.
            backByPerson_ = true;
            stack->pop();
        }
    });
}

void NavigationContent::sync(Instance& inst, const Inherit& in) {
    inst_ = Kept<Instance>(inst);
    Instance* top = nullptr;
    std::vector<Instance*> root;
    // The last page in order is the top. The root's children are gathered beside it but shown only
    // when there is no page.
    for (const auto& c : inst.childrenInOrder()) {
        if (c.place == Place::page)
            top = c.instance;
        else if (c.place == Place::child)
            root.push_back(c.instance);
    }
    std::vector<Instance*> shown;
    if (top)
        collectLayoutChildren(top, shown);
    else
        for (Instance* r : root)
            collectLayoutChildren(r, shown);
    // Each page shown is kept with the row it was led on from: the way back to the page (or the root)
    // before it gives that row the keyboard again.
    std::optional<Kept<Instance>> ledFrom;
    const auto at =
        std::find_if(led_.begin(), led_.end(), [top](const Led& l) { return top && l.page.is(*top); });
    // Taken when going back, and also when the same page is synced again. With led_ holding A then
    // B, a return to A takes the row from B's entry and keeps A; a return to the root takes it
    // from A's entry and empties the list. If the page shown is the last entry, nothing follows it
    // and no row is returned to.
    if (!top || at != led_.end()) {
        if (const auto after = top ? at + 1 : led_.begin(); after != led_.end()) {
            ledFrom = after->from;
            led_.erase(after, led_.end());
        }
    } else {
        std::erase_if(led_, [this](const Led& l) { return !l.page.in(ctx_.tree); });
        Led led{Kept<Instance>(*top), {}};
        // Climbs from the widget last acted on to the nearest view with an instance. This has to
        // come before page_ is synced below, which may take that view away. With no such widget
        // inside this stack, from stays empty and going back moves no focus.
        if (QWidget* acted = ctx_.lastActedOn ? ctx_.lastActedOn(*widget_->window()) : nullptr;
            acted && widget_->isAncestorOf(acted))
            for (QWidget* w = acted; w && w != widget_; w = w->parentWidget())
                if (auto* v = qobject_cast<NodeView*>(w); v && v->instance()) {
                    led.from = Kept<Instance>(*v->instance());
                    break;
                }
        led_.push_back(std::move(led));
    }
    bar_->setVisible(top != nullptr);
    const auto title = top ? navigationTitle(*top) : std::nullopt;
    title_->setText(QString::fromStdString(title.value_or(std::string())));
    page_.syncChildren(shown, in, 0, Qt::Alignment());
    // Cleared by each sync, so one click on Back counts for one change only.
    const bool byPerson = std::exchange(backByPerson_, false);
    if (ledFrom && !ledFrom->empty())
        // Once the list is laid out again, and after the keyboard kept across the change has been placed.
        QMetaObject::invokeMethod(
            widget_, [this, row = *ledFrom, byPerson] { returnTo(row, byPerson); }, Qt::QueuedConnection);
}

// Runs from the event loop after the sync, so it looks for the row afresh among the views that now
// exist. The row's own view gets the keyboard if Tab can reach it, else the first enabled and
// visible widget inside it that Tab can reach.
void NavigationContent::returnTo(const Kept<Instance>& row, bool byPerson) {
    QWidget* top = widget_->window();
    // The keyboard is this window's to place: nothing else took it meanwhile. Back clicked, the keyboard
    // elsewhere in the window (a click gives Back none) comes to the row too.
    QWidget* now = QApplication::focusWidget();
    if (now && now != top && !widget_->isAncestorOf(now) && !(byPerson && now->window() == top))
        return;
    for (auto* v : widget_->findChildren<NodeView*>()) {
        // isVisibleTo asks whether the view would show if the window did, so a minimised window
        // does not rule the row out.
        if (!v->instance() || !row.is(*v->instance()) || !v->isVisibleTo(top))
            continue;
        QWidget* to = (v->focusPolicy() & Qt::TabFocus) ? static_cast<QWidget*>(v) : nullptr;
        for (QWidget* w : v->findChildren<QWidget*>())
            if (!to && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(top))
                to = w;
        if (to) {
            to->setFocus(Qt::OtherFocusReason);
            bringIntoView(*to);
        }
        return;
    }
}

GridContent::GridContent(RenderContext& ctx) : widget_(new QWidget), children_(ctx, widget_) {
    // Given the widget as its parent, the layout installs itself there and is owned by it. The
    // cast in sync relies on this.
    new GridLayout(widget_);
}

void GridContent::sync(Instance& inst, const Inherit& in) {
    auto* grid = static_cast<GridLayout*>(widget_->layout());
    grid->setLook(inst.data().as<GridProps>());
    Inherit inner = in;
    // The cells stand in no stack, so the axis of a stack around the grid must not reach them.
    inner.axis.reset();
    if (children_.sync(layoutChildren(inst), inner))
        grid->setViews(children_.views());
}

PlacedContent::PlacedContent(RenderContext& ctx)
    : ctx_(ctx), widget_(new ResizeWatcher), children_(ctx, widget_) {}

void PlacedContent::sync(Instance& inst, const Inherit& in) {
    Inherit inner = in;
    inner.axis.reset();
    std::vector<Instance*> kids;
    for (const auto& c : inst.children())
        kids.push_back(c.get());
    children_.sync(kids, inner);
    // Views and kids are matched by index, which puts each frame on the view of its own child. A
    // child without a frame keeps the geometry it has.
    const auto views = children_.views();
    for (size_t i = 0; i < views.size(); ++i)
        if (const auto& f = kids[i]->placedFrame())
            views[i]->setGeometry(QRectF(f->x, f->y, f->width, f->height).toAlignedRect());
    // Set again on each sync to follow the instance. The handler may run much later, so it gives
    // up when the instance has left the tree.
    static_cast<ResizeWatcher*>(widget_)->resized = [ctx = &ctx_, self = Kept<Instance>(inst)](QSize s) {
        Instance* placed = self.in(ctx->tree);
        if (!placed)
            return;
        const Size offered{static_cast<double>(s.width()), static_cast<double>(s.height())};
        // A new offered size makes the node compute its frames again, so an unchanged one is not
        // passed on.
        if (!(placed->offeredSize() == offered))
            placed->setOfferedSize(offered);
    };
}

FirstFittingContent::FirstFittingContent(RenderContext& ctx)
    : ctx_(ctx), widget_(new FittingBox), column_(ctx, Qt::Vertical) {
    auto* box = new QVBoxLayout(widget_);
    box->setContentsMargins(0, 0, 0, 0);
    // The room offered decides the option, so the option shown never sets the least room.
    box->setSizeConstraint(QLayout::SetNoConstraint);
    box->addWidget(column_.widget());
    static_cast<FittingBox*>(widget_)->resized = [this] { refit(); };
}

void FirstFittingContent::sync(Instance& inst, const Inherit& in) {
    // The option shown is centred in the room, its parts centred on one another.
    column_.syncChildren(layoutChildren(inst), in, 0, Qt::AlignHCenter);
    inst_ = Kept<Instance>(inst);
    axis_ = inst.data().as<FirstFittingProps>().axis;
    static_cast<FittingBox*>(widget_)->axis = axis_;
    options_ = inst.data().children.size();
    // New entries are empty, which refit reads as not yet measured. Sizes already measured at the
    // remaining indexes are kept.
    needs_.resize(options_);
    // Without the check for 0, options_ - 1 would wrap round to the largest size_t.
    shown_ = options_ == 0 ? 0 : std::min(inst.fittingChoice(), options_ - 1);
    widget_->updateGeometry();
    // One queued measurement is enough, however many syncs come before it runs.
    if (queued_)
        return;
    // Measured once the option just built has been laid out.
    queued_ = true;
    QMetaObject::invokeMethod(
        widget_,
        [this] {
            queued_ = false;
            refit();
        },
        Qt::QueuedConnection);
}

// Measures the option shown, then picks the first that fits or has no size yet. With options
// needing 300 and 180 in a room of 200, the first measures 300, so the second is tried; once built
// it measures 180 and stays. In a room of 320 the kept 300 fits and the first comes back. When
// none fits, the last is used.
void FirstFittingContent::refit() {
    Instance* inst = inst_.in(ctx_.tree);
    if (!inst || options_ == 0 || !widget_->isVisible())
        return;
    const int room = axis_ == Axis::vertical ? widget_->height() : widget_->width();
    if (room <= 0)
        return;
    const size_t choice = std::min(inst->fittingChoice(), options_ - 1);
    // What shows is still the option before the one just chosen (a resize came first): the new one is
    // measured once it is built, else an option could be judged by another's size and passed over.
    if (choice != shown_)
        return;
    const QSize hint = column_.widget()->sizeHint();
    needs_[choice] = axis_ == Axis::vertical ? hint.height() : hint.width();
    // The first option that fits, going back to a wider one once there is room for it again.
    size_t pick = options_ - 1;
    for (size_t i = 0; i < options_; ++i)
        if (!needs_[i] || *needs_[i] <= room) {
            pick = i;
            break;
        }
    // Compared with the stored choice and not the clamped one, so a choice past the end of a
    // shortened list is corrected as well.
    if (pick != inst->fittingChoice())
        inst->setFittingChoice(pick);
}

} // namespace tandro::ui::qt
