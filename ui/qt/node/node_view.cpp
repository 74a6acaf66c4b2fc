#include "ui/qt/node/node_view.hpp"

#include "base/async/owning_task.hpp"
#include "base/async/qt/posted_events.hpp"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "ui/core/row_list.hpp"
#include "ui/qt/keyboard/menus.hpp"
#include "ui/qt/keyboard/shortcuts.hpp"
#include "ui/qt/look/shape_path.hpp"
#include "ui/qt/node/modifier_use.hpp"
#include "ui/qt/node/row_list.hpp"
#include "ui/qt/node/transfer.hpp"
#include "ui/qt/paint/paint_effect.hpp"

namespace tandro::ui::qt {

namespace {

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

// Draws the borders of a node over its content, each around the rectangle of the step it was applied at.
// Lying over the whole node, it draws again only when a border changes or moves: a sync of the node for a
// change inside it (a key in a field) leaves them be.
class Decorations : public QWidget {
public:
    Decorations(NodeView& owner, RenderContext& ctx) : QWidget(&owner), owner_(owner), ctx_(ctx) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    struct Border {
        size_t level;
        mod::Border border;
        bool operator==(const Border&) const = default;
    };
    [[nodiscard]] const std::vector<Border>& borders() const { return borders_; }
    void setBorders(std::vector<Border> borders) {
        if (borders == borders_)
            return;
        borders_ = std::move(borders);
        update();
    }
    // The node's steps were placed anew.
    void placed() {
        if (rects() != drawn_)
            update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        drawn_ = rects();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < borders_.size(); ++i) {
            const mod::Border& b = borders_[i].border;
            // What is drawn here lies inside the line: only its band is stroked again.
            const double reach = b.width + b.shape.cornerRadius;
            const bool round = b.shape.kind == ShapeKind::capsule || b.shape.kind == ShapeKind::circle;
            if (!round && drawn_[i].adjusted(reach, reach, -reach, -reach).contains(QRectF(event->rect())))
                continue;
            strokeInside(p, b.shape, drawn_[i], b.paint, b.width, ctx_.colors);
        }
    }

private:
    [[nodiscard]] std::vector<QRectF> rects() const {
        std::vector<QRectF> out;
        out.reserve(borders_.size());
        for (const auto& b : borders_)
            out.push_back(owner_.chain()->levelRect(b.level));
        return out;
    }

    NodeView& owner_;
    RenderContext& ctx_;
    std::vector<Border> borders_;
    std::vector<QRectF> drawn_;
};

} // namespace

NodeView::NodeView(RenderContext& ctx, Kind kind, QWidget* parent)
    : QWidget(parent), ctx_(ctx), kind_(kind), layout_(new ChainLayout(this)) {
    ++ctx_.widgetsChanged;
    layout_->onPlaced([this] {
        if (decorations_)
            static_cast<Decorations*>(decorations_)->placed();
    });
    content_ = makeContent(ctx_, kind_, *this);
    if (QWidget* w = content_->widget()) {
        w->setParent(this);
        layout_->setBody(w, content_->expanding());
    }
}

NodeView::~NodeView() {
    ++ctx_.widgetsChanged;
    // Children go first so that their contents never outlive the context they point into.
    attached_.clear();
    content_.reset();
}

Instance* NodeView::instance() const {
    return inst_.in(ctx_.tree);
}

void NodeView::sync(Instance& inst, const Inherit& in) {
    // Nothing here or under it was rebuilt with anything new since the last sync: nothing to do (a key in a
    // composer leaves the transcript beside it alone).
    const std::uint64_t stamp = inst.changeStamp();
    if (inst_.is(inst) && stamp == synced_ && in == in_)
        return;
    inst_ = Kept<Instance>(inst);
    synced_ = stamp;
    in_ = in;
    ++ctx_.widgetSyncs;
    content_->sync(inst, in);
    syncModifiers(inst, in);
    syncShortcuts(inst);
    layout_->setBody(content_->widget(), content_->expanding());
    expanding_ = layout_->chainExpanding();
    QSizePolicy policy((expanding_ & Qt::Horizontal) ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                       (expanding_ & Qt::Vertical) ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    policy.setHeightForWidth(layout_->hasHeightForWidth());
    policy.setRetainSizeWhenHidden(true);
    if (policy != sizePolicy())
        setSizePolicy(policy);
    layout_->invalidate();
    updateGeometry();
    PaintLayer::contentChanged(*this);
}

// What a node's modifiers ask of its widget, gathered in their order.
struct NodeView::Plan {
    std::vector<ChainStep> steps;
    std::vector<std::pair<Instance*, ChainAttachment>> attachments;
    std::vector<Decorations::Border> borders;
    PaintLook look;
    std::optional<mod::Animate> animate;
    std::optional<Transition> transition;
    bool hidden = false;
    std::optional<mod::Shadow> shadow;
    QString tooltip, accessibleName, accessibleDescription;
};

namespace {

// Sees the app's key presses as they reach a window, before the focused widget: the window id comes from the
// active window's "tandroWindowId" property, which the app's windows carry.
class KeyDownFilter final : public QObject {
public:
    explicit KeyDownFilter(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    std::function<bool(const KeyDown&)> handler;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
        if (event->type() != QEvent::KeyPress || !watched->isWindowType() || !handler)
            return QObject::eventFilter(watched, event);
        const auto* press = static_cast<QKeyEvent*>(event);
        const auto key = shortcutOf(press->key(), press->modifiers());
        if (!key)
            return false;
        const QWidget* active = QApplication::activeWindow();
        KeyDown down{*key,
                     active ? active->property("tandroWindowId").toString().toStdString() : std::string()};
        // The handler may change what this view shows: it runs on a copy.
        const auto handle = handler;
        return handle(down);
    }
};

} // namespace

void NodeView::syncKeyDown() {
    if (!onKeyDown_) {
        delete keyFilter_;
        keyFilter_ = nullptr;
        return;
    }
    if (!keyFilter_)
        keyFilter_ = new KeyDownFilter(this);
    static_cast<KeyDownFilter*>(keyFilter_)->handler = onKeyDown_;
}

void NodeView::syncModifiers(Instance& inst, const Inherit& in) {
    const bool wasSelected = has(facts_.traits, AccessibilityTrait::selected);
    const Plan plan = readModifiers(inst);
    tellSelected(wasSelected);
    syncAttachments(plan, in);
    syncDecorations(plan);
    syncEffects(plan);

    setToolTip(plan.tooltip);
    setAccessibleNameOf(*this, plan.accessibleName);
    setAccessibleDescriptionOf(*this, plan.accessibleDescription);
    setObjectName(text(testId_));
    setEnabled(inst.env().enabled);
    setMouseTracking(static_cast<bool>(onHover_));
    setAttribute(Qt::WA_Hover, static_cast<bool>(onHover_));
    setContextMenuPolicy(contextMenu_ ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    // A view that acts on a tap takes the keyboard too (a list's rows are given theirs by the list), and so
    // does one that takes presses and says what it does.
    const bool keyed = facts_.tappable || (pressBegan_ && facts_.action);
    if (keyed && focusPolicy() == Qt::NoFocus)
        setFocusPolicy(Qt::TabFocus);
    else if (!keyed && focusPolicy() == Qt::TabFocus)
        setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(onDrop_.has_value());
    syncPaste();
    syncKeyDown();
    // A new widget of a window not yet shown shows with it: showing it now would lay it out at a size it
    // never has.
    // A hidden one is hidden outright: a widget added to a shown window's layout is shown by it unless it
    // was.
    if (plan.hidden != isHidden() || (plan.hidden && !testAttribute(Qt::WA_WState_ExplicitShowHide)))
        setVisible(!plan.hidden);
    updateMask();
}

NodeView::Plan NodeView::readModifiers(Instance& inst) {
    std::vector<Instance*> attachments;
    for (const auto& c : inst.childrenInOrder())
        if (c.place == Place::attachment)
            attachments.push_back(c.instance);

    Plan plan;
    size_t next = 0;
    testId_.clear();
    onTap_ = {};
    pressBegan_ = {};
    pressEnded_ = {};
    onHover_ = {};
    onKeyDown_ = {};
    contextMenu_ = {};
    onDrop_.reset();
    onPaste_.reset();
    onDrag_ = {};
    clip_.reset();
    contentShape_.reset();
    priority_ = 0;
    seen_.reset();
    facts_.traits = AccessibilityTrait::none;
    facts_.group = false;
    facts_.combined = false;
    facts_.hidden = false;
    facts_.value.clear();
    facts_.action = {};

    auto step = [&plan](ChainStep::Type type) -> ChainStep& {
        ChainStep s;
        s.type = type;
        plan.steps.push_back(s);
        return plan.steps.back();
    };
    auto attach = [&](Alignment alignment, bool behind) {
        if (next < attachments.size())
            plan.attachments.push_back(
                {attachments[next++], ChainAttachment{plan.steps.size(), nullptr, alignment, {}, behind}});
    };
    for (const auto& m : inst.data().modifiers) {
        if (useOf(m) == ModifierUse::widget)
            seen_.set(m.index());
        if (const auto* p = std::get_if<mod::Padding>(&m)) {
            step(ChainStep::Type::padding).insets = p->insets;
        } else if (const auto* f = std::get_if<mod::Frame>(&m)) {
            step(ChainStep::Type::frame).frame = f->frame;
        } else if (const auto* fs = std::get_if<mod::FixedSize>(&m)) {
            ChainStep& s = step(ChainStep::Type::fixedSize);
            s.horizontal = fs->horizontal;
            s.vertical = fs->vertical;
        } else if (const auto* o = std::get_if<mod::Offset>(&m)) {
            ChainStep& s = step(ChainStep::Type::offset);
            s.dx = o->x;
            s.dy = o->y;
        } else if (const auto* b = std::get_if<mod::Background>(&m)) {
            attach(b->alignment, true);
        } else if (const auto* ov = std::get_if<mod::Overlay>(&m)) {
            attach(ov->alignment, false);
        } else if (const auto* t = std::get_if<mod::Toolbar>(&m)) {
            // Toolbar items belong to the window's bar, which the host draws.
            next += t->items.size();
        } else if (const auto* br = std::get_if<mod::Border>(&m)) {
            plan.borders.push_back({plan.steps.size(), *br});
        } else if (const auto* c = std::get_if<mod::ClipShape>(&m)) {
            clip_ = c->shape;
            clipLevel_ = plan.steps.size();
        } else if (const auto* sh = std::get_if<mod::Shadow>(&m)) {
            plan.shadow = *sh;
        } else if (const auto* op = std::get_if<mod::Opacity>(&m)) {
            plan.look.opacity *= op->value;
        } else if (const auto* sc = std::get_if<mod::Scale>(&m)) {
            plan.look.scale *= sc->factor;
            plan.look.anchor = QPointF(sc->anchor.x, sc->anchor.y);
        } else if (const auto* bl = std::get_if<mod::Blend>(&m)) {
            plan.look.mode = compositionOf(bl->mode);
        } else if (const auto* cs = std::get_if<mod::ContentShape>(&m)) {
            contentShape_ = cs->shape;
            contentShapeLevel_ = plan.steps.size();
        } else if (const auto* an = std::get_if<mod::Animate>(&m)) {
            plan.animate = *an;
        } else if (const auto* tr = std::get_if<mod::Transit>(&m)) {
            plan.transition = tr->transition;
        } else if (const auto* h = std::get_if<mod::Hidden>(&m)) {
            plan.hidden = plan.hidden || h->on;
        } else {
            readHandler(m, plan);
        }
    }
    facts_.tappable = static_cast<bool>(onTap_) && !content_->interactive();
    return plan;
}

void NodeView::readHandler(const Modifier& m, Plan& plan) {
    if (const auto* help = std::get_if<mod::Help>(&m)) {
        plan.tooltip = text(help->text);
    } else if (const auto* id = std::get_if<mod::TestId>(&m)) {
        testId_ = id->id;
    } else if (const auto* tap = std::get_if<mod::OnTap>(&m)) {
        onTap_ = tap->action;
    } else if (const auto* press = std::get_if<mod::OnPress>(&m)) {
        pressBegan_ = press->began;
        pressEnded_ = press->ended;
    } else if (const auto* hover = std::get_if<mod::OnHover>(&m)) {
        onHover_ = hover->action;
    } else if (const auto* keys = std::get_if<mod::OnKeyDown>(&m)) {
        onKeyDown_ = keys->handler;
    } else if (const auto* menu = std::get_if<mod::ContextMenu>(&m)) {
        contextMenu_ = menu->items;
    } else if (const auto* drop = std::get_if<mod::OnDrop>(&m)) {
        onDrop_ = *drop;
    } else if (const auto* paste = std::get_if<mod::OnPaste>(&m)) {
        onPaste_ = *paste;
    } else if (const auto* drag = std::get_if<mod::OnDrag>(&m)) {
        onDrag_ = drag->item;
    } else if (const auto* al = std::get_if<mod::AccessibilityLabel>(&m)) {
        plan.accessibleName = text(al->text);
    } else if (const auto* ah = std::get_if<mod::AccessibilityHint>(&m)) {
        plan.accessibleDescription = text(ah->text);
    } else if (const auto* traits = std::get_if<mod::AccessibilityTraits>(&m)) {
        facts_.traits = (facts_.traits | traits->add) & ~traits->remove;
    } else if (const auto* element = std::get_if<mod::AccessibilityElement>(&m)) {
        facts_.group = element->children == AccessibilityChildren::contain;
        facts_.combined = !facts_.group;
    } else if (const auto* value = std::get_if<mod::AccessibilityValue>(&m)) {
        facts_.value = text(value->text);
    } else if (const auto* action = std::get_if<mod::AccessibilityAction>(&m)) {
        facts_.action = action->action;
    } else if (const auto* hidden = std::get_if<mod::AccessibilityHidden>(&m)) {
        facts_.hidden = hidden->hidden;
    } else if (const auto* priority = std::get_if<mod::LayoutPriority>(&m)) {
        priority_ = priority->value;
    }
}

void NodeView::syncAttachments(const Plan& plan, const Inherit& in) {
    // Attached views, matched to the previous ones by identity.
    std::vector<std::pair<Instance*, NodeView*>> kept;
    std::vector<ChainAttachment> placed;
    for (auto [ai, a] : plan.attachments) {
        NodeView* view = nullptr;
        for (auto& e : attached_)
            if (e.first == ai && e.second && e.second->matches(*ai)) {
                view = e.second;
                e.second = nullptr;
                break;
            }
        if (!view)
            view = new NodeView(ctx_, ai->kind(), this);
        Inherit inner = in;
        inner.axis.reset();
        view->sync(*ai, inner);
        a.widget = view;
        a.expanding = view->expanding();
        kept.emplace_back(ai, view);
        placed.push_back(a);
    }
    for (auto& e : attached_)
        delete e.second;
    attached_ = std::move(kept);
    layout_->setSteps(plan.steps);
    layout_->setAttachments(placed);
    for (const auto& a : placed) {
        if (a.behind)
            a.widget->lower();
    }
    for (const auto& a : placed) {
        if (!a.behind)
            a.widget->raise();
    }
}

void NodeView::syncDecorations(const Plan& plan) {
    if (!plan.borders.empty() && !decorations_)
        decorations_ = new Decorations(*this, ctx_);
    if (decorations_) {
        auto* d = static_cast<Decorations*>(decorations_);
        d->setBorders(plan.borders);
        d->setGeometry(rect());
        d->raise();
        d->setVisible(!d->borders().empty());
    }
}

void NodeView::syncEffects(const Plan& plan) {
    // Opacity, scale, blend and shadow are one look, drawn by the node's paint layer.
    PaintLook look = plan.look;
    if (plan.shadow)
        look.shadow = {
            ctx_.colors.color(plan.shadow->color), plan.shadow->radius, {plan.shadow->x, plan.shadow->y}};
    std::optional<Animation> animation;
    if (plan.animate && (plan.animate->value.empty() || plan.animate->value != animatedValue_))
        animation = plan.animate->animation;
    // The same animation on the same value: a breath it set going goes on.
    const bool held = plan.animate && !animation && plan.animate->animation == heldAnimation_;
    animatedValue_ = plan.animate ? plan.animate->value : AnyValue();
    heldAnimation_ = plan.animate ? std::optional<Animation>(plan.animate->animation) : std::nullopt;
    // A view that comes into a window already on screen moves in with its transition.
    const bool arriving = plan.transition && !appeared_ && parentWidget() && parentWidget()->isVisible();
    appeared_ = true;
    if (!layer_ && look.plain() && !arriving)
        return;
    if (!layer_)
        layer_ = new PaintLayer(*this);
    if (arriving) {
        PaintLook start = look;
        for (TransitionKind k : plan.transition->kinds) {
            if (k == TransitionKind::opacity)
                start.opacity = 0;
            else if (k == TransitionKind::scale)
                start.scale = 0;
            else
                start.shift = edgeShift(plan.transition->edge, k == TransitionKind::slide);
        }
        layer_->setLook(start, std::nullopt);
        animation = plan.animate ? plan.animate->animation : Animation{};
        animation->repeatForever = false;
    }
    layer_->setLook(look, animation, held);
}

QPointF NodeView::edgeShift(Edge edge, bool slide) const {
    // A move starts one widget's length beyond the edge; a slide comes in from the leading side.
    const QSizeF length = sizeHint().isValid() ? QSizeF(sizeHint()) : QSizeF(size());
    if (slide || edge == Edge::leading)
        return {-length.width(), 0};
    if (edge == Edge::trailing)
        return {length.width(), 0};
    if (edge == Edge::top)
        return {0, -length.height()};
    return {0, length.height()};
}

void NodeView::syncPaste() {
    if (onPaste_ && !paste_) {
        paste_ = new QShortcut(QKeySequence::Paste, this);
        paste_->setContext(Qt::WidgetWithChildrenShortcut);
        connect(paste_, &QShortcut::activated, this, [this] {
            if (!onPaste_ || !onPaste_->handler)
                return;
            if (const QMimeData* data = QApplication::clipboard()->mimeData()) {
                auto items = acceptedDrops(onPaste_->types, itemsFrom(*data));
                if (!items.empty())
                    onPaste_->handler(std::move(items));
            }
        });
    } else if (!onPaste_ && paste_) {
        delete paste_;
        paste_ = nullptr;
    }
}

void NodeView::setListRow(std::optional<bool> selected) {
    const bool was = facts_.rowSelected.value_or(false);
    facts_.listRow = true;
    facts_.rowSelected = selected;
    // Screen readers keep what they read; a row chosen or let go is told to them.
    if (was != selected.value_or(false) && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void NodeView::tellSelected(bool was) {
    const bool now = has(facts_.traits, AccessibilityTrait::selected);
    const bool first = !modifiersSynced_;
    modifiersSynced_ = true;
    if (first || was == now || !QAccessible::isActive())
        return;
    // Screen readers keep what they read: a chip chosen or let go says so once, as its button's checked
    // state (the button is what tells it); any other view as its selection.
    // A row of a list of rows is chosen as its list's selected item.
    QAccessible::State changed;
    QObject* told = this;
    if (QWidget* button = content_ ? content_->widget() : nullptr; kind_ == Kind::Button && button) {
        if (const Instance* inst = instance(); inst && rowOfRowList(*inst))
            changed.selected = true;
        else
            changed.checked = true;
        told = button;
    } else {
        changed.selected = true;
    }
    QAccessibleStateChangeEvent event(told, changed);
    QAccessible::updateAccessibility(&event);
}

namespace {

// Whether the nearest node above a button marked with `trait` has no other button between.
bool underMark(const Instance& button, AccessibilityTrait trait) {
    if (button.kind() != Kind::Button)
        return false;
    for (const Instance* p = button.parent(); p; p = p->parent()) {
        if (p->kind() == Kind::Button)
            return false;
        AccessibilityTrait traits = AccessibilityTrait::none;
        for (const auto* t : p->node().modifiers<mod::AccessibilityTraits>())
            traits = (traits | t->add) & ~t->remove;
        if (has(traits, trait))
            return true;
    }
    return false;
}

} // namespace

bool rowOfRowList(const Instance& button) {
    return underMark(button, rowListTrait);
}

bool choiceOfChoiceRows(const Instance& button) {
    return underMark(button, choiceRowsTrait);
}

void NodeView::tap() {
    if (onTap_ && isEnabled())
        onTap_();
}

void NodeView::keyTap() {
    if (!isEnabled())
        return;
    if (onTap_)
        onTap_();
    else if (pressBegan_ && facts_.action)
        facts_.action();
}

void NodeView::performAccessibilityAction() {
    if (!isEnabled())
        return;
    if (facts_.action)
        facts_.action();
    else if (rowChoice_ && !facts_.tappable)
        rowChoice_();
    else
        tap();
}

void NodeView::dragEnterEvent(QDragEnterEvent* event) {
    if (onDrop_ && event->mimeData() &&
        !acceptedDrops(onDrop_->types, itemsFrom(*event->mimeData())).empty()) {
        event->acceptProposedAction();
        return;
    }
    QWidget::dragEnterEvent(event);
}

void NodeView::dropEvent(QDropEvent* event) {
    if (onDrop_ && onDrop_->handler && event->mimeData()) {
        auto items = acceptedDrops(onDrop_->types, itemsFrom(*event->mimeData()));
        if (!items.empty() && onDrop_->handler(std::move(items))) {
            event->acceptProposedAction();
            return;
        }
    }
    event->ignore();
}

void NodeView::syncShortcuts(Instance& inst) {
    std::vector<QKeySequence> wanted;
    for (const auto* s : inst.node().modifiers<mod::Shortcut>()) {
        if (!s->enabled)
            continue;
        if (auto seq = keySequence(s->shortcut)) {
            wanted.push_back(*seq);
            // The keypad's Enter is a Return too.
            if (s->shortcut.key.name == "return" && s->shortcut.modifiers == KeyModifiers::none)
                wanted.emplace_back(Qt::Key_Enter);
        }
    }
    bool same = wanted.size() == shortcuts_.size();
    for (size_t i = 0; same && i < wanted.size(); ++i)
        same = shortcuts_[i]->key() == wanted[i];
    if (!same) {
        for (auto* s : shortcuts_)
            delete s;
        shortcuts_.clear();
        for (const auto& seq : wanted) {
            auto* s = new QShortcut(seq, this);
            s->setContext(Qt::WindowShortcut);
            connect(s, &QShortcut::activated, this, [this] {
                if (!content_->activate())
                    keyTap();
            });
            shortcuts_.push_back(s);
        }
    }
    for (auto* s : shortcuts_)
        s->setEnabled(inst.env().enabled);
    syncRefresh(inst);
}

// What a pull on a touch screen refreshes, F5 refreshes on the desktop; one refresh runs at a time.
void NodeView::syncRefresh(Instance& inst) {
    const auto refreshables = inst.node().modifiers<mod::Refreshable>();
    refreshAction_ = refreshables.empty() ? nullptr : refreshables.back()->action;
    if (!refreshAction_) {
        delete refresh_;
        refresh_ = nullptr;
        return;
    }
    if (!refresh_) {
        refresh_ = new QShortcut(QKeySequence(Qt::Key_F5), this);
        refresh_->setContext(Qt::WindowShortcut);
        connect(refresh_, &QShortcut::activated, this, [this] {
            if (refreshAction_ && (!refreshing_ || refreshing_.done()))
                refreshing_ = rt::spawn(rt::mainQueue(), rt::taskOwning(refreshAction_));
        });
    }
    refresh_->setEnabled(inst.env().enabled);
}

void NodeView::updateMask() {
    std::optional<QPainterPath> path;
    if (clip_)
        path = shapePath(*clip_, layout_->levelRect(clipLevel_));
    // A content that is all the view draws clips itself, with antialiasing; a mask cuts by whole pixels.
    const bool alone = path && contentDrawsAlone();
    if (content_->clipsItself(alone ? path : std::nullopt) && alone)
        path.reset();
    if (!path) {
        if (!mask().isEmpty())
            clearMask();
        return;
    }
    setMask(QRegion(path->toFillPolygon().toPolygon()));
}

bool NodeView::contentDrawsAlone() const {
    const QWidget* own = content_->widget();
    if (!own)
        return false;
    for (const QObject* o : children())
        if (const auto* w = qobject_cast<const QWidget*>(o);
            w && w != own && !w->isWindow() && !w->isHidden())
            return false;
    return true;
}

void NodeView::paintEvent(QPaintEvent*) {}

void NodeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (decorations_)
        decorations_->setGeometry(rect());
    updateMask();
}

void NodeView::keyPressEvent(QKeyEvent* event) {
    const bool press =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only its own keys: a Return a field inside left unused is not a tap.
    if (press && (facts_.tappable || (pressBegan_ && facts_.action)) && hasFocus() &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        keyTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool NodeView::hits(QPointF point) const {
    return !contentShape_ ||
           shapePath(*contentShape_, layout_->levelRect(contentShapeLevel_)).contains(point);
}

void NodeView::mousePressEvent(QMouseEvent* event) {
    // Outside its content shape the view takes no press: it goes to what holds the view.
    if (!hits(event->position())) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton && onDrag_)
        dragFrom_ = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (onTap_ || pressBegan_)) {
        pressed_ = true;
        if (pressBegan_)
            pressBegan_();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void NodeView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragFrom_ || !onDrag_ || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - *dragFrom_).manhattanLength() < QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    dragFrom_.reset();
    // The press turned into a drag: no tap at its end.
    if (pressed_) {
        pressed_ = false;
        if (pressEnded_)
            pressEnded_();
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeDataOf(onDrag_()).release());
    drag->setPixmap(grab().scaledToWidth(std::min(width(), 96), Qt::SmoothTransformation));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    event->accept();
}

void NodeView::mouseReleaseEvent(QMouseEvent* event) {
    dragFrom_.reset();
    if (event->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        if (pressEnded_)
            pressEnded_();
        if (onTap_ && rect().contains(event->position().toPoint()))
            onTap_();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void NodeView::enterEvent(QEnterEvent* event) {
    if (onHover_)
        onHover_(true);
    QWidget::enterEvent(event);
}

void NodeView::leaveEvent(QEvent* event) {
    if (onHover_)
        onHover_(false);
    QWidget::leaveEvent(event);
}

void NodeView::contextMenuEvent(QContextMenuEvent* event) {
    if (!contextMenu_) {
        QWidget::contextMenuEvent(event);
        return;
    }
    event->accept();
    popUpMenu(*this, contextMenu_(), ctx_.symbols, ctx_.colors, event->globalPos());
}

} // namespace tandro::ui::qt
