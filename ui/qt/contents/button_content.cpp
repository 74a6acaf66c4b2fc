#include "ui/qt/contents/button_content.hpp"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>

#include "ui/qt/keyboard/menus.hpp"
#include "ui/qt/look/shape_path.hpp"
#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/styling.hpp"

namespace tandro::ui::qt {

namespace {

// Counts the texts of a label; false when it is laid out as a card or a row of its own (a column, a spacer,
// a list), whose texts wrap as its stacks say.
bool fewWords(const Instance& at, int& texts) {
    switch (at.kind()) {
    case Kind::Text:
    case Kind::Label:
        return ++texts <= 2;
    case Kind::VStack:
    case Kind::LazyVStack:
    case Kind::Spacer:
    case Kind::List:
    case Kind::Form:
    case Kind::ScrollView:
    case Kind::AdaptiveGrid:
    case Kind::Placed:
        return false;
    default:
        break;
    }
    for (const auto& c : at.childrenInOrder())
        if (c.place != Place::attachment && !fewWords(*c.instance, texts))
            return false;
    return true;
}

} // namespace

ButtonWidget::ButtonWidget(RenderContext& ctx)
    : ctx_(ctx), host_(new QWidget(this)), box_(new QHBoxLayout(host_)) {
    host_->setAttribute(Qt::WA_TransparentForMouseEvents);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(6);
    setFocusPolicy(Qt::TabFocus);
}

namespace {
// The room a row's chevron takes at its trailing edge.
constexpr double chevronRoom = 22;
} // namespace

void ButtonWidget::setLook(Look look, QColor fill, QColor line, QMarginsF padding) {
    look_ = look;
    fill_ = fill;
    line_ = line;
    padding_ = padding;
    if (row_)
        padding_.setRight(padding_.right() + chevronRoom);
    updateGeometry();
    update();
}

void ButtonWidget::setRow(bool row, QColor mark) {
    mark_ = mark;
    if (row != row_) {
        padding_.setRight(padding_.right() + (row ? chevronRoom : -chevronRoom));
        row_ = row;
        updateGeometry();
    }
    update();
}

QSize ButtonWidget::sizeHint() const {
    const QSize s = host_->sizeHint().expandedTo(QSize(0, 0));
    return {static_cast<int>(s.width() + padding_.left() + padding_.right()),
            static_cast<int>(s.height() + padding_.top() + padding_.bottom())};
}

QSize ButtonWidget::minimumSizeHint() const {
    const QSize s = host_->minimumSizeHint().expandedTo(QSize(0, 0));
    return {static_cast<int>(s.width() + padding_.left() + padding_.right()),
            static_cast<int>(s.height() + padding_.top() + padding_.bottom())};
}

bool ButtonWidget::hasHeightForWidth() const {
    return host_->hasHeightForWidth();
}

int ButtonWidget::heightForWidth(int width) const {
    const int inner = width - static_cast<int>(padding_.left() + padding_.right());
    return host_->heightForWidth(std::max(0, inner)) + static_cast<int>(padding_.top() + padding_.bottom());
}

void ButtonWidget::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    const QRectF inner = QRectF(rect()).marginsRemoved(padding_);
    const QSize hint = host_->sizeHint();
    // The label keeps its own size unless it grows, centred on the bezel.
    const Qt::Orientations e = host_->layout() ? host_->layout()->expandingDirections() : Qt::Orientations();
    const double w = (e & Qt::Horizontal) ? inner.width() : std::min<double>(hint.width(), inner.width());
    double h = (e & Qt::Vertical) ? inner.height() : std::min<double>(hint.height(), inner.height());
    if (!(e & Qt::Vertical) && host_->hasHeightForWidth())
        h = std::min<double>(host_->heightForWidth(static_cast<int>(w)), inner.height());
    const double x = row_ ? inner.left() : inner.center().x() - w / 2;
    host_->setGeometry(QRectF(x, inner.center().y() - h / 2, w, h).toAlignedRect());
}

namespace {
void paintChevron(QPainter& p, const QRectF& r, QColor color) {
    const double cx = r.right() - chevronRoom / 2;
    const double cy = r.center().y();
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pen);
    p.drawPolyline(QPolygonF{{cx - 2.5, cy - 5}, {cx + 2.5, cy}, {cx - 2.5, cy + 5}});
}
} // namespace

void ButtonWidget::paintEvent(QPaintEvent*) {
    if (row_) {
        QPainter p(this);
        if (!isEnabled())
            p.setOpacity(0.5);
        paintChevron(p, QRectF(rect()), mark_);
    }
    if (look_ == Look::plain || look_ == Look::borderless) {
        if (isDown() && look_ == Look::borderless) {
            QPainter p(this);
            p.setOpacity(0.5);
        }
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = fill_;
    if (isDown())
        fill = fill.darker(look_ == Look::prominent ? 115 : 108);
    if (!isEnabled())
        p.setOpacity(0.5);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = shapePath(ShapeKind::roundedRectangle, 6, true, r);
    p.fillPath(path, fill);
    if (line_.alpha() > 0)
        p.strokePath(path, QPen(line_, 1));
}

// Return presses a button that has the keyboard, as Space does (a default action's shortcut comes first).
void ButtonWidget::keyPressEvent(QKeyEvent* event) {
    const QScopedValueRollback byKey(pressedByKey_, true);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        click();
        return;
    }
    if (opensOnPress_ && event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ButtonWidget::keyReleaseEvent(QKeyEvent* event) {
    // Its press opened the menu already.
    if (opensOnPress_ && event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::KeypadModifier))
        return;
    // Space's click comes as the key comes up.
    const QScopedValueRollback byKey(pressedByKey_, true);
    QAbstractButton::keyReleaseEvent(event);
}

ButtonContent::ButtonContent(RenderContext& ctx, Kind kind)
    : ctx_(ctx), kind_(kind), button_(new ButtonWidget(ctx)), label_(ctx, button_->labelHost()) {
    QObject::connect(button_, &QAbstractButton::clicked, button_, [this] { clicked(); });
}

void ButtonContent::sync(Instance& inst, const Inherit& in) {
    inst_ = Kept<Instance>(inst);
    const Environment& env = inst.env();
    ButtonRole role = ButtonRole::normal;
    if (const auto* p = std::get_if<ButtonProps>(&inst.data().props)) {
        role = p->role;
        action_ = p->action;
    } else {
        action_ = {};
    }
    ButtonStyle style = env.buttonStyle;
    if (kind_ == Kind::NavigationLink && style == ButtonStyle::automatic)
        style = ButtonStyle::plain;
    const double scale = env.controlSize == ControlSize::large   ? 1.4
                         : env.controlSize == ControlSize::small ? 0.7
                         : env.controlSize == ControlSize::mini  ? 0.5
                                                                 : 1.0;
    const QMarginsF bezelPadding(10 * scale, 4 * scale, 10 * scale, 4 * scale);
    Inherit label = in;
    label.axis = Axis::horizontal;
    // A title of a few words (with a symbol or a count beside it) is never cut narrower than it reads.
    int texts = 0;
    const Instance* labelSlot = inst.slot(Slot::label);
    label.wholeLabel = labelSlot && fewWords(*labelSlot, texts);
    const Color tint =
        env.tint.value_or(Color(role == ButtonRole::destructive ? ui::role::destructive : ui::role::link));
    switch (style) {
    case ButtonStyle::borderedProminent:
        label.foreground = Color(ui::role::onAccent);
        button_->setLook(
            ButtonWidget::Look::prominent,
            ctx_.colors.color(env.tint.value_or(
                Color(role == ButtonRole::destructive ? ui::role::destructiveFill : ui::role::accentFill))),
            QColor(0, 0, 0, 0), bezelPadding);
        break;
    case ButtonStyle::borderless:
    case ButtonStyle::link:
        label.foreground = tint;
        button_->setLook(ButtonWidget::Look::borderless, {}, {}, {});
        break;
    case ButtonStyle::plain:
        if (role == ButtonRole::destructive)
            label.foreground = Color(ui::role::destructive);
        button_->setLook(ButtonWidget::Look::plain, {}, {}, {});
        break;
    case ButtonStyle::automatic:
    case ButtonStyle::bordered:
        label.foreground =
            role == ButtonRole::destructive ? Color(ui::role::destructive) : Color(ui::role::text);
        button_->setLook(ButtonWidget::Look::bordered, ctx_.colors.color(Color(ui::role::raised)),
                         ctx_.colors.color(Color(ui::role::border)), bezelPadding);
        break;
    }
    // A link that is a row of a list is the whole row, and its chevron says that it leads on.
    const bool row = kind_ == Kind::NavigationLink && in.container == Inherit::Container::list;
    button_->setRow(row, ctx_.colors.color(Color(ui::role::secondaryText)));
    std::vector<Instance*> parts;
    if (Instance* l = inst.slot(Slot::label))
        collectLayoutChildren(l, parts);
    auto* box = button_->labelLayout();
    if (label_.sync(parts, label)) {
        while (QLayoutItem* item = box->takeAt(0))
            delete item;
        for (NodeView* v : label_.views())
            box->addWidget(v);
    }
    expanding_ = row ? Qt::Horizontal : Qt::Orientations();
    for (NodeView* v : label_.views()) {
        expanding_ |= v->expanding();
        box->setAlignment(v, (v->expanding() & Qt::Vertical) ? Qt::Alignment() : Qt::AlignVCenter);
    }
    // A button that opens a popover opens it as Space goes down, as a menu does: on Wayland a pop-up made
    // after the key's release is refused, its input gone.
    bool popover = kind_ == Kind::Menu;
    for (const auto* p : inst.node().modifiers<mod::Present>())
        popover = popover || p->kind == mod::PresentationKind::popover;
    button_->setOpensOnPress(popover);
    const std::string name = spokenWords(inst);
    setAccessibleNameOf(*button_, QString::fromStdString(name));
    button_->setEnabled(env.enabled);
    button_->setCursor(Qt::ArrowCursor);
    button_->labelHost()->updateGeometry();
    button_->updateGeometry();
}

bool ButtonContent::activate() {
    if (!button_->isEnabled())
        return true;
    clicked();
    return true;
}

void ButtonContent::clicked() {
    Instance* inst = inst_.in(ctx_.tree);
    if (!inst)
        return;
    switch (kind_) {
    case Kind::Menu: {
        const auto& props = inst->data().as<MenuProps>();
        if (props.primaryAction) {
            props.primaryAction();
            return;
        }
        if (!props.items)
            return;
        popUpMenuFrom(*button_, props.items(), ctx_.symbols, ctx_.colors,
                      QRect(button_->mapToGlobal(QPoint(0, 0)), button_->size()),
                      button_->pressedByKey() ? MenuStart::firstItem : MenuStart::none);
        return;
    }
    case Kind::NavigationLink: {
        const auto& props = inst->data().as<NavigationLinkProps>();
        if (props.leadOn) {
            props.leadOn();
            return;
        }
        for (Instance* up = inst->parent(); up; up = up->parent())
            if (up->kind() == Kind::NavigationStack) {
                if (props.destination)
                    up->push(props.destination);
                return;
            }
        return;
    }
    default:
        if (action_)
            action_();
        // What it opens is made and shown now, within the press's handling, as a menu is: on Wayland a
        // pop-up's grab is taken with the input's serial, which weston refuses once a newer input (a quick
        // tap's release) has come, as it does within a few ms.
        if (button_->opensOnPress() && ctx_.catchUp)
            ctx_.catchUp();
        return;
    }
}

} // namespace tandro::ui::qt
