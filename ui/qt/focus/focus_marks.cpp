#include "ui/qt/focus/focus_marks.hpp"

#include "base/async/qt/posted_events.hpp"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QFocusFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOption>
#include <QTimer>
#include <QWindow>

#include <unordered_map>
#include <vector>

#include "ui/qt/accessibility/accessibility.hpp"
#include "ui/qt/contents/scroll_content.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/look/shape_path.hpp"
#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

namespace {

// Qt's focus frame (which screen readers skip), laid over the edge of what it marks rather than around it:
// a ring outside would be cut by the parent or hidden by the neighbours.
class Ring final : public QFocusFrame {
public:
    Ring(QWidget* parent, QColor color) : QFocusFrame(parent), color_(color) {}
    void setColor(QColor c) {
        color_ = c;
        update();
    }
    void place() {
        QWidget* w = widget();
        if (!w || !parentWidget())
            return;
        setGeometry(QRect(w->mapTo(parentWidget(), QPoint(0, 0)), w->size()));
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(3, 3, -3, -3))));
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool taken = QFocusFrame::eventFilter(watched, event);
        // The widget, or one of the views between it and the ring's parent, moved or was restacked.
        (void)watched;
        const QEvent::Type type = event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
            type == QEvent::ZOrderChange || type == QEvent::ParentChange)
            place();
        return taken;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color_, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shapePath(ShapeKind::roundedRectangle, 6, true, QRectF(rect()).adjusted(1, 1, -1, -1)));
    }

private:
    QColor color_;
};

// On a widget: the keyboard was put there by the keyboard or the program, not by a click, so its mark shows
// when its window comes forward again.
constexpr const char* kRingShows = "tandroRingShows";

// Fields draw their own focus (their frame and the cursor).
bool marksItself(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
           (w->parentWidget() && qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) &&
            !qobject_cast<const NodeView*>(w));
}

} // namespace

namespace {

bool rowOfList(QWidget& w);
QWidget* searchOfRow(QWidget& row, const QKeyEvent& key);

// The control the person last pressed with the pointer, until they press a key: a click does not give a
// button the keyboard, yet it is what a question it opened gives the keyboard back to.
class PressedControl final : public QObject {
public:
    static PressedControl& watch() {
        static PressedControl* const pressed = [] {
            auto* p = new PressedControl(qApp);
            qApp->installEventFilter(p);
            followKeysBy([p](const QWidget& window) { return p->justKeyed(window); });
            return p;
        }();
        return *pressed;
    }
    // The control pressed last in `window`, where the person's last input was that press.
    [[nodiscard]] QWidget* in(const QWidget& window) const {
        return control_ && control_->window() == &window && !lingering(control_) ? control_.data() : nullptr;
    }
    // Whether the person's last input was a press in `window` just now: what changes then is its answer.
    [[nodiscard]] bool justPressed(const QWidget& window) const {
        // A control whose view went counts as gone, though a screen reader keeps it a moment.
        return receiver_ && receiver_->window() == &window && !lingering(receiver_) && !keyed_ &&
               !since_.hasExpired();
    }
    // Whether the person's last input was a key (no press of the pointer came after it).
    [[nodiscard]] bool keyedLast() const { return keyed_; }
    // Whether the person's last input was a key in `window` just now.
    [[nodiscard]] bool justKeyed(const QWidget& window) const {
        return keyed_ && keyedIn_ == &window && !since_.hasExpired();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        const QEvent::Type type = event->type();
        // A key a shortcut takes reaches no widget as a press: its override asked of the focus first does.
        if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
            control_ = nullptr;
            keyed_ = true;
            auto* w = qobject_cast<QWidget*>(watched);
            if (w) {
                keyedIn_ = w->window();
                since_ = QDeadlineTimer(kAnswerMs);
            }
            // A row takes no letters: typed on a list's row (a click gave it the keyboard as the person
            // searched), they go on into the list's search field.
            if (type == QEvent::KeyPress && w && w == QApplication::focusWidget())
                if (QWidget* search = searchOfRow(*w, *static_cast<QKeyEvent*>(event))) {
                    const auto* key = static_cast<QKeyEvent*>(event);
                    search->setFocus(Qt::OtherFocusReason);
                    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                                    key->isAutoRepeat(), key->count());
                    QCoreApplication::sendEvent(search, &again);
                    return true;
                }
            return false;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return false;
        const auto* press = static_cast<QMouseEvent*>(event);
        // The same press passed on to a parent of what it reached first.
        if (receiver_ && w->isAncestorOf(receiver_) && press->timestamp() == stamp_ &&
            press->globalPosition() == at_)
            return false;
        receiver_ = w;
        keyed_ = false;
        since_ = QDeadlineTimer(kAnswerMs);
        stamp_ = press->timestamp();
        at_ = press->globalPosition();
        control_ = nullptr;
        for (QWidget* c = w; c; c = c->isWindow() ? nullptr : c->parentWidget())
            if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled() && !c->isWindow()) {
                control_ = c;
                break;
            }
        // A list's row takes the keyboard from the press, as the rows of Qt's own item views do: what the
        // row opens then takes it as from the row.
        if (control_ && press->button() == Qt::LeftButton && !control_->hasFocus() && rowOfList(*control_))
            control_->setFocus(Qt::MouseFocusReason);
        return false;
    }

private:
    using QObject::QObject;
    // How long after a press a change of the window counts as its answer.
    static constexpr int kAnswerMs = 1000;
    QPointer<QWidget> control_, receiver_, keyedIn_;
    quint64 stamp_ = 0;
    QPointF at_;
    bool keyed_ = false;
    QDeadlineTimer since_;
};

} // namespace

FocusMarks::FocusMarks(RenderContext& ctx, std::function<bool(const QWidget*)> ours)
    : ctx_(ctx), ours_(std::move(ours)) {
    qApp->installEventFilter(this);
    PressedControl::watch();
    // Qt says the keyboard moved once the widget that lost it and the one that took it have heard.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (leaving_)
            mark(nullptr);
    });
}

FocusMarks::~FocusMarks() {
    delete frame_.data();
}

void FocusMarks::mark(QWidget* widget) {
    leaving_ = false;
    if (!widget) {
        if (frame_)
            frame_->setWidget(nullptr);
        return;
    }
    const QColor color = ctx_.colors.color(Color(role::focusRing));
    if (!frame_)
        frame_ = new Ring(widget, color);
    auto* ring = static_cast<Ring*>(frame_.data());
    ring->setColor(color);
    ring->setWidget(widget);
    ring->show();
    ring->place();
}

bool FocusMarks::eventFilter(QObject* watched, QEvent* event) {
    rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->isWindow() || !ours_(w))
        return false;
    if (type == QEvent::FocusOut) {
        if (frame_ && (frame_->widget() == w || frame_->widget() == w->parentWidget()) && !leaving_) {
            leaving_ = true;
            // A focus-out of its own (no move of Qt's follows it) takes the ring at the next turn.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (leaving_)
                        mark(nullptr);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // The keyboard's and the program's moves show; a click, or a popup that a click closed, put focus
    // quietly: a popup closed by a key (Escape, an item chosen by Return) leaves the keyboard where one who
    // moves by keys looks for it. A window coming forward shows it as it was put there; where nothing put
    // it (the window had none to give back, as after the window over it closed), as the keyboard's.
    const QVariant shown = w->property(kRingShows);
    bool quiet = shown.isValid() && !shown.toBool();
    if (reason != Qt::ActiveWindowFocusReason) {
        const bool popupClosed = reason == Qt::PopupFocusReason && w->window()->windowType() != Qt::Popup;
        quiet = reason == Qt::MouseFocusReason || (reason == Qt::PopupFocusReason && !popupClosed) ||
                (popupClosed && !PressedControl::watch().keyedLast());
        if (w->property(kRingShows).toBool() == quiet)
            w->setProperty(kRingShows, !quiet);
    }
    if (quiet || marksItself(w)) {
        mark(nullptr);
        return false;
    }
    // The ring goes round the outside of what it marks: round a node's widget when this is its content.
    QWidget* around = w;
    if (auto* node = qobject_cast<NodeView*>(w->parentWidget());
        node && node->content() && node->content()->widget() == w)
        around = node;
    mark(around);
    return false;
}

namespace {

NodeView* ownerOf(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* v = qobject_cast<NodeView*>(p))
            return v;
        else if (p->isWindow())
            break;
    return nullptr;
}

void inTreeOrder(const Instance& inst, const std::unordered_map<const Instance*, NodeView*>& views,
                 std::vector<NodeView*>& out) {
    if (auto it = views.find(&inst); it != views.end())
        out.push_back(it->second);
    for (const auto& c : inst.childrenInOrder())
        inTreeOrder(*c.instance, views, out);
}

} // namespace

void orderTabChain(QWidget& root, const Instance* treeRoot) {
    if (!treeRoot)
        return;
    // What takes Tab in the views (not the host's own bars), grouped by the view it belongs to, in Qt's
    // present order.
    std::vector<QWidget*> current;
    std::unordered_map<const NodeView*, std::vector<QWidget*>> owned;
    std::unordered_map<const Instance*, NodeView*> views;
    for (QWidget* w = root.nextInFocusChain(); w && w != &root; w = w->nextInFocusChain()) {
        if (!root.isAncestorOf(w))
            continue;
        if (auto* v = qobject_cast<NodeView*>(w); v && v->instance())
            views.emplace(v->instance(), v);
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* v = qobject_cast<NodeView*>(w)) {
            owned[v].insert(owned[v].begin(), w);
            current.push_back(w);
        } else if (NodeView* o = ownerOf(w)) {
            owned[o].push_back(w);
            current.push_back(w);
        }
    }
    if (current.size() < 2)
        return;
    std::vector<NodeView*> order;
    inTreeOrder(*treeRoot, views, order);
    std::vector<QWidget*> wanted;
    for (NodeView* v : order)
        if (auto it = owned.find(v); it != owned.end())
            for (QWidget* w : it->second)
                wanted.push_back(w);
    if (wanted.size() != current.size() || wanted == current)
        return;
    for (size_t i = 1; i < wanted.size(); ++i)
        QWidget::setTabOrder(wanted[i - 1], wanted[i]);
}

bool forTyping(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()) &&
               !qobject_cast<const QComboBox*>(w->parentWidget());
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        return !edit->isReadOnly();
    return false;
}

void startFocus(QWidget& root, const Instance* treeRoot, StartWithout without) {
    orderTabChain(root, treeRoot);
    QWidget* top = root.window();
    if (QWidget* f = top->focusWidget(); f && f != top && forTyping(f))
        return;
    for (QWidget* w = root.nextInFocusChain(); w && w != &root; w = w->nextInFocusChain())
        if (root.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(top) && forTyping(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (without == StartWithout::firstControl) {
        if (QWidget* f = top->focusWidget(); f && f != top && root.isAncestorOf(f) && f->isVisibleTo(top))
            return;
        // Quietly, where the pointer opened it: the ring shows for one who goes on by keys.
        if (QWidget* first = firstShownControl(root)) {
            first->setFocus(PressedControl::watch().keyedLast() ? Qt::OtherFocusReason
                                                                : Qt::MouseFocusReason);
            return;
        }
    }
    top->setFocus(Qt::OtherFocusReason);
}

namespace {

// Shown in its window: visible there, with room, inside parents with room (a view that gave way can keep
// its widgets, at no size).
bool shows(const QWidget* w) {
    const QWidget* top = w->window();
    if (!w->isVisibleTo(top))
        return false;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget())
        if (p->width() <= 0 || p->height() <= 0)
            return false;
    return true;
}

} // namespace

QWidget* firstShownControl(QWidget& under) {
    QWidget* top = under.window();
    for (QWidget* w = under.nextInFocusChain(); w && w != &under; w = w->nextInFocusChain())
        if (under.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(top))
            return w;
    return nullptr;
}

namespace {

// The control under `under` that shows as the selected one (the open row of a list), if one does. Widgets a
// rebuild just made have no room yet: visible is what counts.
// Whether the control shows as the selected one: a control that takes the keyboard, its view selected to a
// screen reader.
// Only a row counts, one of a list's rows stacked one under another: a chosen chip or a toggle that shows as
// on (a product's category) among others beside it is no open row, and Space would change it.
bool isSelected(QWidget& w) {
    if (!(w.focusPolicy() & Qt::TabFocus) || !w.isEnabled() || !w.isVisibleTo(w.window()))
        return false;
    // A screen reader reads the control as its view, selected or not.
    auto* view = qobject_cast<NodeView*>(&w) ? static_cast<NodeView*>(&w) : ownerOf(&w);
    QAccessibleInterface* spoken = view ? QAccessible::queryAccessibleInterface(view) : nullptr;
    if (!spoken || !spoken->state().selected)
        return false;
    const Instance* inst = view->instance();
    for (const Instance* p = inst ? inst->parent() : nullptr; p; p = p->parent())
        switch (p->kind()) {
        case Kind::VStack:
        case Kind::LazyVStack:
        case Kind::List:
        case Kind::Section:
        case Kind::Form:
            return true;
        case Kind::HStack:
        case Kind::AdaptiveGrid:
            return false;
        default:
            break;
        }
    return false;
}

// A row of a list: a button or a view with a tap, in a list or a lazy column of rows (a row's own column,
// with its divider, between), not a control beside others in a row.
bool rowOfList(QWidget& w) {
    auto* view = qobject_cast<NodeView*>(&w) ? static_cast<NodeView*>(&w) : ownerOf(&w);
    const Instance* inst = view ? view->instance() : nullptr;
    if (!inst || !(view->kind() == Kind::Button || view->kind() == Kind::NavigationLink ||
                   view->accessibleFacts().tappable || view->accessibleFacts().listRow))
        return false;
    for (const Instance* p = inst->parent(); p; p = p->parent())
        switch (p->kind()) {
        case Kind::LazyVStack:
        case Kind::List:
        case Kind::Section:
            return true;
        case Kind::VStack:
            break;
        case Kind::HStack:
        case Kind::AdaptiveGrid:
        case Kind::Form:
            return false;
        default:
            break;
        }
    return false;
}

// Where a list's row passes on the letters typed on it: the field for typing nearest it in the views (the one
// whose views meet the row's lowest), before it in the Tab order, as a list's search comes before its rows.
// None for a key that is no letter, figure or sign, or one with Ctrl, Alt or Super (a shortcut's).
QWidget* searchOfRow(QWidget& row, const QKeyEvent& key) {
    const QString text = key.text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) || !rowOfList(row))
        return nullptr;
    QWidget* top = row.window();
    std::vector<QWidget*> rowUp;
    for (QWidget* p = row.parentWidget(); p && p != top; p = p->parentWidget())
        rowUp.push_back(p);
    QWidget* found = nullptr;
    std::size_t nearest = rowUp.size();
    for (QWidget* w = row.previousInFocusChain(); w && w != &row && w != top; w = w->previousInFocusChain()) {
        if (!forTyping(w) || !w->isEnabled() || !shows(w))
            continue;
        // The row's lowest parent that holds the field: the window's own views alone are no list's.
        for (std::size_t i = 0; i < nearest; ++i)
            if (rowUp[i]->isAncestorOf(w)) {
                nearest = i;
                found = w;
                break;
            }
    }
    return found;
}

// Whether the whole of `w` lies inside its window and the visible part of every scroll area it is in.
bool inView(const QWidget& w) {
    const QWidget* top = w.window();
    const QRect mine(w.mapTo(top, QPoint(0, 0)), w.size());
    if (!top->rect().contains(mine))
        return false;
    for (const QWidget* p = w.parentWidget(); p && p != top; p = p->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(p)) {
            const QWidget* port = area->viewport();
            if (!QRect(port->mapTo(top, QPoint(0, 0)), port->size()).contains(mine))
                return false;
        }
    return true;
}

int rebuilds = 0;

// A field a page just made gives the keyboard has no room until the page is laid out: once it has, a field
// that lies out of view (under the fold of a short screen) comes into view, so that no key is typed into a
// field the person cannot see. It looks as the field or a view it is in is moved, and not at all once
// another control has the keyboard: the keyboard the field loses while the views are rebuilt (a view it is in
// hidden and shown again) comes back to it, and it goes on looking.
class InViewOnceLaidOut final : public QObject {
public:
    static void watch(QWidget& field) {
        // One watch a control, however often the keyboard is handed to it.
        for (const QObject* child : field.children())
            if (child->objectName() == QLatin1String(kName))
                return;
        new InViewOnceLaidOut(field);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Move:
            // A scroll area's content moves as it scrolls: that is the person's, not the layout's.
            if (!scrolledContent(watched))
                later();
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FocusIn:
            later();
            break;
        case QEvent::FocusOut:
            if (watched == &field_ && rebuilds == 0)
                later();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr const char* kName = "tandroInViewOnceLaidOut";
    explicit InViewOnceLaidOut(QWidget& field) : QObject(&field), field_(field) {
        setObjectName(QLatin1String(kName));
        field.installEventFilter(this);
        // The field goes down as what lies above it grows (a card whose pictures come, a row laid out
        // again): the views it is in move and grow, not the field itself. And the part of a page that shows
        // can shrink after the field has its place (a bar taking room).
        for (QWidget* p = field.parentWidget(); p && !p->isWindow(); p = p->parentWidget())
            p->installEventFilter(this);
        later();
    }
    static bool scrolledContent(QObject* watched) {
        auto* w = qobject_cast<QWidget*>(watched);
        QWidget* port = w ? w->parentWidget() : nullptr;
        auto* area = port ? qobject_cast<QAbstractScrollArea*>(port->parentWidget()) : nullptr;
        return area && area->viewport() == port;
    }
    // After the layout that moved it has placed its neighbours too.
    void later() {
        if (!queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] { look(); });
        }
    }
    void look() {
        queued_ = false;
        if (!field_.hasFocus()) {
            // Another control has the keyboard now (or the window itself): the field is no longer the
            // person's. While nothing has it, the keyboard is still on its way back.
            const QWidget* now = QApplication::focusWidget();
            if (rebuilds == 0 && now && now->window() == field_.window())
                deleteLater();
            return;
        }
        // It keeps looking while it has the keyboard: a layout that settles later (a scroll bar coming, a
        // row growing) moves the field again, and only the layout's moves bring it back, never a scroll.
        if (shows(&field_) && !inView(field_))
            bringIntoView(field_);
    }
    QWidget& field_;
    bool queued_ = false;
};

QWidget* firstTypingControl(QWidget& under) {
    QWidget* top = under.window();
    for (QWidget* w = under.nextInFocusChain(); w && w != &under; w = w->nextInFocusChain())
        if (under.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(top) && forTyping(w))
            return w;
    return nullptr;
}

QWidget* selectedControl(QWidget& under) {
    // The last of them: a sidebar's row of the section shown comes before the rows of its list.
    QWidget* found = nullptr;
    for (QWidget* w = under.nextInFocusChain(); w && w != &under; w = w->nextInFocusChain())
        if (under.isAncestorOf(w) && isSelected(*w))
            found = w;
    return found;
}

} // namespace

bool viewsRebuilding() {
    return rebuilds > 0;
}

FocusKeeper::~FocusKeeper() {
    --rebuilds;
}

FocusKeeper::FocusKeeper(QWidget& root) : root_(root) {
    ++rebuilds;
    QWidget* f = QApplication::focusWidget();
    // The window itself has the keyboard, and the change answers the person's click or key there.
    if (f && f == root.window() && root.isVisible() &&
        (PressedControl::watch().justPressed(*f) || PressedControl::watch().justKeyed(*f))) {
        byClick_ = PressedControl::watch().justPressed(*f);
        fromWindow_ = true;
        for (QWidget* w = root.nextInFocusChain(); w && w != &root; w = w->nextInFocusChain())
            if (root.isAncestorOf(w)) {
                if (isSelected(*w))
                    selectedBefore_.emplace_back(w);
                else if ((w->focusPolicy() & Qt::TabFocus) && shows(w))
                    shownBefore_.emplace_back(w);
            }
        return;
    }
    if (!f || !root.isAncestorOf(f))
        return;
    byClick_ = PressedControl::watch().justPressed(*root.window());
    fromField_ = forTyping(f);
    fromRow_ = isSelected(*f);
    // A click gives a list's row the keyboard: from another of its rows, it is as from the open one.
    fromListRow_ = !fromRow_ && rowOfList(*f);
    for (QWidget* w = f; w && w != &root; w = w->parentWidget())
        from_.emplace_back(w);
    from_.emplace_back(&root);
}

void FocusKeeper::restore() {
    if (fromWindow_) {
        // A click or a key that went back to a list (a way back to it) gives its open row the keyboard, as
        // the way back by keys from a control does; elsewhere it stays on the window.
        QWidget* now = QApplication::focusWidget();
        QWidget* row = selectedControl(root_);
        if (row && (!now || now == root_.window()) &&
            std::find(selectedBefore_.begin(), selectedBefore_.end(), row) == selectedBefore_.end()) {
            row->setFocus(byClick_ ? Qt::MouseFocusReason : Qt::OtherFocusReason);
            return;
        }
        // A key that put other controls in the place of those shown (another space, with its own pane) gives
        // the keyboard to the open row that stayed, the list to go on from, so that a screen reader has a
        // control to name; where none stayed, to the one open now.
        const bool replaced = std::any_of(shownBefore_.begin(), shownBefore_.end(),
                                          [](const QPointer<QWidget>& w) { return !w || !shows(w); });
        if (byClick_ || !replaced || (now && now != root_.window()))
            return;
        for (const auto& kept : selectedBefore_)
            if (kept && shows(kept) && isSelected(*kept)) {
                kept->setFocus(Qt::OtherFocusReason);
                return;
            }
        if (row)
            row->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (from_.empty())
        return;
    QWidget* top = root_.window();
    QWidget* now = QApplication::focusWidget();
    // The list's open row had it and another row of the list is the open one now (a click or a screen
    // reader's Press on that row): the keyboard follows, so that Return does not open the last one again.
    if (fromRow_ && from_.front() && shows(from_.front()) && now == from_.front() && !isSelected(*now))
        for (const auto& place : from_)
            if (place && place != from_.front() && place != &root_ && place->isVisibleTo(top))
                if (QWidget* row = selectedControl(*place)) {
                    row->setFocus(byClick_ ? Qt::MouseFocusReason : Qt::OtherFocusReason);
                    return;
                }
    // The widget that had it still shows (the window may only have lost the keyboard), or another window or
    // host took it.
    if ((from_.front() && shows(from_.front())) || (now && now != top && !root_.isAncestorOf(now)))
        return;
    // Where it is now still shows (Qt passed it on from the widget that went): it comes into view, as the
    // program moved it.
    if (!byClick_ && now && now != top && shows(now)) {
        bringIntoView(*now);
        InViewOnceLaidOut::watch(*now);
        return;
    }
    const bool fromARow = fromRow_ || fromListRow_;
    if (byClick_ && !fromARow) {
        // A page a click opened starts at its top with the keyboard on the page itself (Tab then reaches
        // its first control); a list the click went back to has it on the row that was open.
        QWidget* to = nullptr;
        for (const auto& place : from_)
            if (place && place != &root_ && place->isVisibleTo(top)) {
                to = selectedControl(*place);
                break;
            }
        if (!to && now == top)
            return;
        (to ? to : top)->setFocus(Qt::MouseFocusReason);
        return;
    }
    for (const auto& place : from_) {
        // Where all of the window's views were built anew, it starts as a window that first shows.
        if (place == &root_)
            break;
        if (!place || !place->isVisibleTo(top))
            continue;
        // A list the way back went to has it on the row that was open, as after a click. A field that went
        // (a list's search, as the page of one of its rows took the list's place) hands it to the first
        // field there, so that no key the person goes on with presses a button of the new page.
        QWidget* to = selectedControl(*place);
        const bool pageOpened = !to && fromARow;
        if (!to && (fromField_ || fromARow))
            to = firstTypingControl(*place);
        // A row that went with its list as its own page took the list's place: the page, not a button of
        // it, has the keyboard (Tab then reaches its first control).
        if (!to && fromARow)
            break;
        if (to || (to = firstShownControl(*place))) {
            // The page a row opened starts at its top, its header whole, by a click or a key alike: its first
            // field takes the keyboard for no reason the page scrolls for, while it shows there.
            to->setFocus(byClick_     ? Qt::MouseFocusReason
                         : pageOpened ? Qt::NoFocusReason
                                      : Qt::OtherFocusReason);
            // Where the control lies under the fold once the page is laid out (one a rebuild just made has
            // no place yet), the page scrolls to it after all: the keyboard is never on a control the person
            // cannot see.
            InViewOnceLaidOut::watch(*to);
            return;
        }
    }
    if (now != top)
        top->setFocus(Qt::OtherFocusReason);
}

QWidget* lastActedOn(const QWidget& window) {
    if (QWidget* pressed = PressedControl::watch().in(window))
        return pressed;
    return window.focusWidget();
}

void giveKeyboard(QWidget& to) {
    to.setProperty(kRingShows, true);
    // Not as Tab: a field given the keyboard back keeps its cursor and selection as they were.
    to.setFocus(Qt::OtherFocusReason);
}

} // namespace tandro::ui::qt
