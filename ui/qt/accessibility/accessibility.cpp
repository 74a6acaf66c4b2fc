#include "ui/qt/accessibility/accessibility.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessibleActionInterface>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTimeEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ui/core/row_list.hpp"
#include "ui/qt/accessibility/screen_pixels.hpp"
#include "ui/qt/contents/button_content.hpp"
#include "ui/qt/contents/tab_list.hpp"
#include "ui/qt/contents/text_widget.hpp"
#include "ui/qt/desktop/quit.hpp"
#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"
#include "ui/qt/node/row_list.hpp"
#include "ui/qt/node/styling.hpp"

namespace tandro::ui::qt {

namespace {

constexpr const char* kPopoverProperty = "tandroPopover";

// The node a content widget belongs to: its nearest node ancestor.
const NodeView* ownerOf(const QWidget* w) {
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (const auto* v = qobject_cast<const NodeView*>(p))
            return v;
    return nullptr;
}

bool marked(const NodeView& v, AccessibilityTrait t) {
    return has(v.accessibleFacts().traits, t);
}

// Whether a node is a button that is a row of a list of rows.
bool rowOfRows(const NodeView& v) {
    const Instance* inst = v.instance();
    return inst && rowOfRowList(*inst);
}

// Whether Return presses the node's button: its default action, while that is on.
bool answersReturn(const NodeView& v) {
    const Instance* inst = v.instance();
    if (!inst || v.kind() != Kind::Button)
        return false;
    const auto shortcuts = inst->node().modifiers<mod::Shortcut>();
    return std::any_of(shortcuts.begin(), shortcuts.end(), [](const mod::Shortcut* s) {
        return s->enabled && s->role == ShortcutRole::defaultAction;
    });
}

// Whether the node is a button or a text, whose own widget then carries the node's label and hint, or a
// picker, whose pop-up box or group of choices is named by its label.
bool spokenByItsWidget(const NodeView& v) {
    if (v.kind() == Kind::Picker)
        return true;
    const QWidget* w = v.content() ? v.content()->widget() : nullptr;
    return qobject_cast<const ButtonWidget*>(w) || qobject_cast<const TextWidget*>(w);
}

// The node a button's or text's widget is the content of.
const NodeView* nodeOf(const QWidget* w) {
    const NodeView* owner = ownerOf(w);
    return owner && owner->content() && owner->content()->widget() == w ? owner : nullptr;
}

// Marks a node left out that has had the keyboard.
constexpr const char* kHadTheKeyboard = "tandroHadTheKeyboard";

// Whether the node is left out for assistive technology now. A node left out that has the keyboard (the
// button of a row read as one element) is told while it has it, in its place among its siblings, and keeps
// that place once the keyboard leaves: a screen reader follows the keyboard to it, holds it until it hears
// of the next, and an element it holds that has no place is gone to it.
bool leftOutNow(const NodeView& v) {
    if (!v.accessibleFacts().hidden || v.property(kHadTheKeyboard).isValid())
        return false;
    const QWidget* keyboard = QApplication::focusWidget();
    return !keyboard || (keyboard != &v && !v.isAncestorOf(keyboard));
}

// Whether the widget is inside a node left out for assistive technology.
bool hiddenFromAssistive(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (const auto* v = qobject_cast<const NodeView*>(p); v && leftOutNow(*v))
            return true;
    return false;
}

// Whether the widget's window is one never put on the screen (a stand-in for a dialog the desktop draws).
bool neverDrawn(const QWidget* w) {
    const QWidget* window = w ? w->window() : nullptr;
    return window && window->testAttribute(Qt::WA_DontShowOnScreen);
}

// Whether assistive technology may act on the widget: a control hidden, or inside a node left out (the button
// of a row read as one element, whose row carries the press), offers no action of its own.
bool actsForAssistive(const QWidget* w) {
    return w && w->isVisible() && !hiddenFromAssistive(w);
}

// Whether the widget lies wholly outside what an ancestor shows of it: scrolled out of sight, or past the
// window's edge, it is offscreen for assistive technology (visible, not showing), as Qt's own item views
// report a cell scrolled away. A widget partly in view is showing.
bool clippedAway(const QWidget* w) {
    if (!w || w->isWindow() || !w->isVisible() || w->width() <= 0 || w->height() <= 0)
        return false;
    return seenRect(w).isEmpty();
}

// A node's description: its value (the bridge has no text value of its own for the screen reader to read),
// then its hint.
QString describe(const NodeView& node) {
    const QString& value = node.accessibleFacts().value;
    const QString hint = node.accessibleDescription();
    if (value.isEmpty())
        return hint;
    return hint.isEmpty() ? value : value + QStringLiteral(". ") + hint;
}

// A button's or text's name, value and description: the node's label, value and hint when it has them.
QString spokenText(const QWidget* w, QAccessible::Text t, const QString& own) {
    if (const NodeView* node = nodeOf(w)) {
        QString given;
        if (t == QAccessible::Name)
            given = node->accessibleName();
        else if (t == QAccessible::Description)
            given = describe(*node);
        else if (t == QAccessible::Value)
            given = node->accessibleFacts().value;
        if (!given.isEmpty())
            return given;
        // A button that shows only a symbol is called by its help text.
        if (t == QAccessible::Name && own.isEmpty())
            return node->toolTip();
    }
    return own;
}

// Whether the object is going: destroyed, or a widget whose destructor has begun. A widget says it is gone
// before it deletes its children, and Qt's cache drops its interfaces then: one made for it after that would
// be kept for an object already freed, so none is asked for.
bool going(const QObject* o) {
    return !o || (o->isWidgetType() &&
                  qt_qwidget_data(const_cast<QWidget*>(static_cast<const QWidget*>(o)))->in_destructor);
}

// The button that stands in the place of its node, whose view is then no element of its own: a button's node
// that shows its button alone. A row of buttons (a group of chips) are so siblings, each with its place
// among them.
QWidget* buttonInPlaceOf(const QObject* o) {
    const auto* v = qobject_cast<const NodeView*>(o);
    if (!v || going(v) || v->kind() != Kind::Button || nodeRole(*v) != QAccessible::Client)
        return nullptr;
    auto* button = v->content() ? qobject_cast<ButtonWidget*>(v->content()->widget()) : nullptr;
    if (!button || going(button) || button->parentWidget() != v)
        return nullptr;
    for (const QObject* c : v->children())
        if (const auto* w = qobject_cast<const QWidget*>(c); w && w != button && !w->isWindow())
            return nullptr;
    return button;
}

// A child as its parent tells it: a button's node that shows its button alone, as its button.
QAccessibleInterface* toldChild(QAccessibleInterface* child) {
    QWidget* button = child ? buttonInPlaceOf(child->object()) : nullptr;
    return button ? QAccessible::queryAccessibleInterface(button) : child;
}

// What a parent looks a told child up by: a button standing in the place of its node, as the node.
const QAccessibleInterface* childAsListed(const QAccessibleInterface* child) {
    auto* button = child ? qobject_cast<ButtonWidget*>(child->object()) : nullptr;
    const NodeView* node = button ? nodeOf(button) : nullptr;
    return node && buttonInPlaceOf(node) == button
               ? QAccessible::queryAccessibleInterface(const_cast<NodeView*>(node))
               : child;
}

// The children Qt's interface of a scroll area lists (its viewport, the holders of its shown bars, its
// corner widget), taken from the area's live children: Qt's own finds them through the area's pointers to its
// bars, which are left pointing at freed bars as the area's window goes, so that a read then reaches them.
// Nothing for a widget that is no plain scroll area or text editor (Qt's interfaces of lists and the MDI area
// list their children otherwise).
std::optional<QWidgetList> scrollAreaChildren(const QObject* o) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(o);
    if (!area || qobject_cast<const QAbstractItemView*>(o) || o->inherits("QMdiArea"))
        return std::nullopt;
    // A text editor is the field itself: what shows its lines is no element of its own (it would be told
    // as an unnamed filler with the field's focus, which Qt gives it through its focus proxy).
    const bool editor = qobject_cast<const QPlainTextEdit*>(o) || qobject_cast<const QTextEdit*>(o);
    QWidgetList live;
    for (QObject* c : area->children())
        if (auto* w = qobject_cast<QWidget*>(c); w && !going(w) && !w->isWindow())
            live.push_back(w);
    QWidgetList out;
    if (QWidget* viewport = area->viewport(); !editor && live.contains(viewport))
        out.push_back(viewport);
    for (const char* holder : {"qt_scrollarea_hcontainer", "qt_scrollarea_vcontainer"})
        for (QWidget* w : live)
            if (w->objectName() == QLatin1String(holder))
                if (const auto* bar = w->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
                    bar && !going(bar) && bar->isVisible())
                    out.push_back(w);
    if (QWidget* corner = area->cornerWidget(); live.contains(corner) && corner->isVisible())
        out.push_back(corner);
    return out;
}

// What a scroll bar scrolls, as a screen reader calls it: the name of the nearest element around its scroll
// area that has one, else its window's title (the page: "Home", "Settings"). Qt names none.
QString scrolledName(const QScrollBar* bar) {
    for (const QWidget* w = bar->parentWidget(); w; w = w->parentWidget()) {
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        if (w->isWindow())
            return w->windowTitle();
    }
    return {};
}

// An item of a pop-up picker's list: the picker, and the item in its model.
struct PickerItem {
    QPointer<QComboBox> picker;
    QPersistentModelIndex item;
};

// The picker whose pop-up list `cell` (of Qt's interface of the list `near`) is an item of.
std::optional<PickerItem> pickerItemOf(QAccessibleInterface* cell, QWidget* near) {
    auto* list = qobject_cast<QAbstractItemView*>(near);
    QAccessibleTableCellInterface* at = cell->tableCellInterface();
    if (!list || !at || cell->object() || !list->parentWidget() || !list->model())
        return std::nullopt;
    auto* picker = qobject_cast<QComboBox*>(list->parentWidget()->parentWidget());
    if (!picker || going(picker) || picker->view() != list)
        return std::nullopt;
    return PickerItem{picker, list->model()->index(at->rowIndex(), picker->modelColumn(), list->rootIndex())};
}

// The pop-up picker whose shown choice is its text: Qt's interface of a picker that is typed into has none,
// its field has; one that is not has neither, so that a screen reader hears no choice at all.
QComboBox* choicePicker(QObject* o) {
    auto* picker = qobject_cast<QComboBox*>(o);
    return picker && !going(picker) && !picker->isEditable() ? picker : nullptr;
}

// A new choice of a picker is told as a change of its text (see ShownText), the old choice removed and the
// new one put in its place, once: Qt's word that a picker's value changed reaches a screen reader as nothing
// it says, and its bridge tells a changed name or description by the object rather than the words. Once for
// each picker.
void tellChoices(QComboBox* picker) {
    static constexpr const char* kTold = "tandroToldChoice";
    if (!picker || picker->property(kTold).isValid())
        return;
    picker->setProperty(kTold, picker->currentText());
    QObject::connect(picker, &QComboBox::currentIndexChanged, picker, [picker] {
        if (going(picker))
            return;
        const QString was = picker->property(kTold).toString();
        const QString now = picker->currentText();
        if (was == now)
            return;
        picker->setProperty(kTold, now);
        QAccessibleTextUpdateEvent changed(picker, 0, was, now);
        QAccessible::updateAccessibility(&changed);
    });
}

// Chooses the item as a click on it does: the list closes and tells the picker which item was chosen,
// which sets the picker's value and says it was activated. Qt's own action only highlights the item.
void choose(const PickerItem& p) {
    QComboBox* picker = p.picker.data();
    const QModelIndex item = p.item;
    if (!picker || going(picker) || !item.isValid() || !(item.flags() & Qt::ItemIsEnabled) ||
        !(item.flags() & Qt::ItemIsSelectable))
        return;
    QWidget* list = picker->view()->parentWidget();
    picker->hidePopup();
    QMetaObject::invokeMethod(list, "itemSelected", Qt::DirectConnection, Q_ARG(QModelIndex, item));
}

// Whether the menu is open as a window of its own: none of a menu bar's, nor a submenu of an open menu, which
// Qt tells under the item they open from. The program's pop-up menus and a text field's are; Qt leaves
// them out of the application's windows and tells them as children of the control they opened from, which
// does not list them.
bool openOnItsOwn(const QMenu* menu) {
    if (!menu || going(menu) || !menu->isWindow() || !menu->isVisible())
        return false;
    QList<QObject*> from{menu->parentWidget()};
    if (const QAction* opens = menu->menuAction())
        from += opens->associatedObjects();
    for (const QObject* o : from)
        if ((qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o)) &&
            static_cast<const QWidget*>(o)->isVisible())
            return false;
    return true;
}

// The menu of `item`, of Qt's interface of a menu's item near `near`, with the item's action, when it is one.
std::optional<std::pair<QPointer<QMenu>, QPointer<QAction>>> menuItemOf(QAccessibleInterface* item,
                                                                        QWidget* near) {
    auto* menu = qobject_cast<QMenu*>(near);
    auto* action = qobject_cast<QAction*>(item->object());
    if (!menu || !action || item->role() != QAccessible::MenuItem || !menu->actions().contains(action))
        return std::nullopt;
    return std::pair{QPointer<QMenu>(menu), QPointer<QAction>(action)};
}

// Chooses the item as a click on it does: the open menus close, then its action runs (a check mark turns);
// an item that opens a submenu opens it. Qt's own press runs the action behind the open menus.
void choose(QMenu* menu, QAction* action) {
    if (!menu || !action || going(menu) || !menu->isVisible() || !action->isEnabled() ||
        action->isSeparator())
        return;
    if (action->menu()) {
        menu->setActiveAction(action);
        return;
    }
    // The innermost first, as far as menus go (a popover under them stays).
    while (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        open->close();
        if (QApplication::activePopupWidget() == open)
            break;
    }
    action->activate(QAction::Trigger);
}

// What stands for a widget that is going: invalid, of no object, so that Qt's cache keeps no interface for
// the freed object; dropped at the next turn of the event loop.
class GoneAccessible final : public QAccessibleInterface {
public:
    GoneAccessible() { made().insert(this); }
    ~GoneAccessible() override { made().erase(this); }
    GoneAccessible(const GoneAccessible&) = delete;
    GoneAccessible& operator=(const GoneAccessible&) = delete;

    bool isValid() const override { return false; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invalid = true;
        return s;
    }

    // One for the factory to hand Qt, which puts it in its cache.
    static QAccessibleInterface* make() {
        auto* gone = new GoneAccessible;
        QTimer::singleShot(0, qApp, [gone] {
            if (made().contains(gone))
                QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(gone));
        });
        return gone;
    }

private:
    // Never destroyed, as Qt deletes what it keeps after the statics.
    static std::unordered_set<const GoneAccessible*>& made() {
        static auto* const all = new std::unordered_set<const GoneAccessible*>;
        return *all;
    }
};

// The span of the `type` around `offset` in `s`, [first, second), or none (-1, -1).
std::pair<int, int> spanAt(const QString& s, int offset, QAccessible::TextBoundaryType type) {
    if (offset < 0 || offset >= s.size())
        return {-1, -1};
    if (type != QAccessible::CharBoundary && type != QAccessible::WordBoundary &&
        type != QAccessible::SentenceBoundary)
        return {0, static_cast<int>(s.size())};
    const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                      : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                          : QTextBoundaryFinder::Sentence;
    QTextBoundaryFinder finder(kind, s);
    finder.setPosition(offset + 1);
    const qsizetype start = finder.toPreviousBoundary();
    finder.setPosition(offset);
    const qsizetype end = finder.toNextBoundary();
    return {static_cast<int>(std::max<qsizetype>(start, 0)), static_cast<int>(end < 0 ? s.size() : end)};
}

// A text that shows and cannot be typed into: a pop-up picker's choice, or none (what an interface that has
// gone answers with). The choice is all selected, as the item it is is its list's selected one.
class ShownText final : public QAccessibleTextInterface {
public:
    QPointer<QComboBox> picker;

    void selection(int index, int* start, int* end) const override {
        *start = 0;
        *end = index == 0 ? characterCount() : 0;
    }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString s = shown();
        if (end < 0 || end > s.size())
            end = static_cast<int>(s.size());
        return start < 0 || start >= end ? QString() : s.mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        const QString s = shown();
        return cut(s, spanAt(s, spanAt(s, offset, type).first - 1, type), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        const QString s = shown();
        const int after = spanAt(s, offset, type).second;
        return cut(s, after < 0 ? std::pair{-1, -1} : spanAt(s, after, type), start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        const QString s = shown();
        return cut(s, spanAt(s, offset, type), start, end);
    }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QString shown() const { return picker && !going(picker) ? picker->currentText() : QString(); }
    static QString cut(const QString& s, std::pair<int, int> span, int* start, int* end) {
        *start = span.first;
        *end = span.second;
        return span.first < 0 ? QString() : s.mid(span.first, span.second - span.first);
    }
};

// Whether the child told is a node left out for assistive technology: what is left out has no place among
// what is told (the headers between a set of choices are none of them, and the choices count alone).
// Whether the view has no place among its siblings.
bool unlisted(const NodeView& v) {
    return !going(&v) && leftOutNow(v);
}

bool leftOut(const QAccessibleInterface* child) {
    const auto* v = child ? qobject_cast<const NodeView*>(child->object()) : nullptr;
    return v && unlisted(*v);
}

// Whether one of the object's own children is a node left out, looked at without asking for interfaces.
bool leavesOut(const QObject* o) {
    if (!o || !o->isWidgetType())
        return false;
    const QObjectList& children = o->children();
    return std::any_of(children.begin(), children.end(), [](const QObject* c) {
        const auto* v = qobject_cast<const NodeView*>(c);
        return v && unlisted(*v);
    });
}

// The children `count` and `at` give, but the nodes left out.
template <class Count, class At> std::vector<QAccessibleInterface*> listedChildren(Count count, At at) {
    std::vector<QAccessibleInterface*> out;
    for (int k = 0, n = count(); k < n; ++k)
        if (QAccessibleInterface* c = at(k); c && !leftOut(c))
            out.push_back(c);
    return out;
}

// Qt's own interfaces (of text fields, menu bars and their items, scroll bars, switches) give their
// rectangles unscaled too, and call a control showing wherever it lies, past the window's edge or scrolled
// away: each stands behind one of these, which gives the rectangles (and a text's character boxes) in the
// screen's pixels and the state with what the window shows, and passes the rest on. The children it hands out
// are wrapped the same way, those that are no widgets (a menu item, a list's cell) by it, one wrapper for
// each of Qt's interfaces. What it wraps is found by its id in Qt's cache, the one owner of both, and asked
// only while it is the same interface and its object lives: Qt may delete a child's interface (a list's cell)
// without a word and give its id to another, and a widget's interface stays for a while as the widget goes.
// A wrapper of a child that went goes with the next sweep. Its actions are a click's: a switch or a check
// box toggled by a screen reader is clicked, as the mouse and Space do, not only turned.
class ScaledAccessible final : public QAccessibleInterface,
                               public QAccessibleTextInterface,
                               public QAccessibleActionInterface,
                               public OwnInterface {
public:
    // `widget` is the one whose screen scales it: the interface's own, or its nearest widget's.
    ScaledAccessible(QAccessibleInterface* inner, QWidget* widget)
        : OwnInterface(this), inner_(QAccessible::uniqueId(inner)), innerAt_(inner), object_(inner->object()),
          widget_(widget), ownsInner_(inner->object() != nullptr) {
        index()[inner_] = this;
    }
    ~ScaledAccessible() override {
        if (const auto it = index().find(inner_); it != index().end() && it->second == this)
            index().erase(it);
        // Qt deletes the interface of an object with the object: for this object it deletes this one
        // instead, and this one what it wraps.
        if (ownsInner_ && QAccessible::accessibleInterface(inner_) == innerAt_)
            QAccessible::deleteAccessibleInterface(inner_);
    }

    // The wrapper of `inner`, one of Qt's made for a child near `near`, made the first time.
    static QAccessibleInterface* wrap(QAccessibleInterface* inner, const QWidget* near) {
        if (!inner || OwnInterface::is(inner))
            return inner;
        if (const auto it = index().find(QAccessible::uniqueId(inner));
            it != index().end() && it->second->innerAt_ == inner)
            return it->second;
        sweep();
        auto* widget = qobject_cast<QWidget*>(inner->object());
        auto* out = new ScaledAccessible(inner, widget ? widget : const_cast<QWidget*>(near));
        QAccessible::registerAccessibleInterface(out);
        return out;
    }

    // What it wraps, while that is still there and its object lives.
    [[nodiscard]] QAccessibleInterface* inner() const {
        QAccessibleInterface* i = QAccessible::accessibleInterface(inner_);
        if (i != innerAt_ || (ownsInner_ && going(object_.data())))
            return nullptr;
        return i;
    }

    bool isValid() const override {
        const QAccessibleInterface* i = inner();
        return i && i->isValid();
    }
    QObject* object() const override {
        const QAccessibleInterface* i = inner();
        return i ? i->object() : nullptr;
    }
    QWindow* window() const override {
        const QAccessibleInterface* i = live();
        return i ? i->window() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
        if (const QAccessibleInterface* i = live())
            for (const auto& [other, relation] : i->relations(match))
                out.push_back({outer(other), relation});
        return out;
    }
    QAccessibleInterface* focusChild() const override {
        const QAccessibleInterface* i = live();
        return i ? outer(i->focusChild()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int n = 0, count = childCount(); n < count; ++n)
            if (QAccessibleInterface* c = child(n); c && c->isValid() && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QAccessibleInterface* parent() const override {
        const QAccessibleInterface* i = live();
        if (!i)
            return nullptr;
        // A menu open on its own is a window of the application, where the application lists it.
        if (openOnItsOwn(qobject_cast<const QMenu*>(i->object())))
            return QAccessible::queryAccessibleInterface(qApp);
        return outer(i->parent());
    }
    QAccessibleInterface* child(int index) const override {
        const QAccessibleInterface* i = live();
        if (!i)
            return nullptr;
        if (const auto shown = scrollAreaChildren(i->object()))
            return index >= 0 && index < shown->size()
                       ? outer(QAccessible::queryAccessibleInterface(shown->at(index)))
                       : nullptr;
        if (leavesOut(i->object())) {
            const auto all = listed(i);
            return index >= 0 && static_cast<size_t>(index) < all.size()
                       ? toldChild(outer(all[static_cast<size_t>(index)]))
                       : nullptr;
        }
        return toldChild(outer(i->child(index)));
    }
    int childCount() const override {
        const QAccessibleInterface* i = live();
        if (!i)
            return 0;
        if (const auto shown = scrollAreaChildren(i->object()))
            return static_cast<int>(shown->size());
        if (leavesOut(i->object()))
            return static_cast<int>(listed(i).size());
        return i->childCount();
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessibleInterface* i = live();
        if (!i || !child)
            return -1;
        if (const auto shown = scrollAreaChildren(i->object()))
            return static_cast<int>(shown->indexOf(qobject_cast<QWidget*>(child->object())));
        // Qt's own interfaces may take a child for one of theirs.
        const QAccessibleInterface* as = OwnInterface::unwrapped(childAsListed(child));
        if (leavesOut(i->object())) {
            const auto all = listed(i);
            const auto at = std::find_if(all.begin(), all.end(), [&](const QAccessibleInterface* c) {
                return c == as || c == childAsListed(child);
            });
            return at == all.end() ? -1 : static_cast<int>(at - all.begin());
        }
        return i->indexOfChild(as);
    }
    // A control is told by its label: Qt names a pop-up picker by the item it shows, as its label would
    // be read beside it.
    QString text(QAccessible::Text t) const override {
        const QAccessibleInterface* i = live();
        if (!i)
            return {};
        if (t == QAccessible::Name) {
            if (const auto* w = qobject_cast<const QWidget*>(i->object());
                w && !w->accessibleName().isEmpty())
                return w->accessibleName();
            if (const auto* bar = qobject_cast<const QScrollBar*>(i->object()); bar && i->text(t).isEmpty())
                return scrolledName(bar);
            // A menu open on its own is named by what it opened from, as a popover is: Qt names a menu by its
            // title, which a pop-up menu has none of.
            if (const auto* menu = qobject_cast<const QMenu*>(i->object());
                openOnItsOwn(menu) && i->text(t).isEmpty())
                if (QAccessibleInterface* from = QAccessible::queryAccessibleInterface(menu->parentWidget()))
                    return from->text(QAccessible::Name);
        }
        return i->text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (QAccessibleInterface* i = live())
            i->setText(t, text);
    }
    QRect rect() const override {
        const QAccessibleInterface* i = live();
        return i ? toldRect(i->rect(), widget_, this) : QRect();
    }
    // A widget of Qt's marked with the role it plays (a segment of a segmented picker, one choice of
    // several) plays it; its state and actions stay Qt's.
    QAccessible::Role role() const override {
        const QAccessibleInterface* i = live();
        if (!i)
            return QAccessible::NoRole;
        if (const QObject* o = i->object())
            if (const QVariant r = o->property(kAccessibleRoleProperty); r.isValid())
                return static_cast<QAccessible::Role>(r.toInt());
        return i->role();
    }
    // Qt's state, with what the window shows of it, as the program's own interfaces give theirs.
    QAccessible::State state() const override {
        const QAccessibleInterface* i = live();
        if (!i) {
            QAccessible::State s;
            s.invalid = true;
            return s;
        }
        if (const QObject* o = i->object(); o && o->isWidgetType())
            return seenState(i->state(), static_cast<const QWidget*>(o));
        QAccessible::State s = i->state();
        // The picker's choice is its list's selected item, open or closed.
        if (const auto item = pickerItem(); item && item->picker) {
            s.selectable = true;
            s.selected = item->item.row() == item->picker->currentIndex();
        }
        return seenState(s, i->rect(), widget_);
    }
    QColor foregroundColor() const override {
        const QAccessibleInterface* i = live();
        return i ? i->foregroundColor() : QColor();
    }
    QColor backgroundColor() const override {
        const QAccessibleInterface* i = live();
        return i ? i->backgroundColor() : QColor();
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        QAccessibleInterface* i = live();
        if (!i)
            return nullptr;
        if (type == QAccessible::TextInterface)
            return i->textInterface() || choicePicker(i->object())
                       ? static_cast<QAccessibleTextInterface*>(this)
                       : nullptr;
        if (type == QAccessible::ActionInterface)
            return i->actionInterface() || pickerItem() ? static_cast<QAccessibleActionInterface*>(this)
                                                        : nullptr;
        // A date is no number a screen reader could say: Qt's value of a date field is always none, and
        // the field is read and typed as its text.
        if (type == QAccessible::ValueInterface && qobject_cast<const QDateTimeEdit*>(i->object()))
            return nullptr;
        return i->interface_cast(type);
    }

    // The actions of what it wraps; a button's toggle and press are its click, and so are a picker's
    // item's, first among them its press.
    QStringList actionNames() const override {
        if (!acts())
            return {};
        QAccessibleActionInterface* a = actions();
        QStringList names = a ? a->actionNames() : QStringList();
        if (pickerItem()) {
            names.removeAll(pressAction());
            names.prepend(pressAction());
            if (!names.contains(toggleAction()))
                names.push_back(toggleAction());
        }
        return names;
    }
    QString localizedActionName(const QString& name) const override {
        QAccessibleActionInterface* a = actions();
        return a ? a->localizedActionName(name) : QString();
    }
    QString localizedActionDescription(const QString& name) const override {
        QAccessibleActionInterface* a = actions();
        return a ? a->localizedActionDescription(name) : QString();
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        QAccessibleActionInterface* a = actions();
        return a ? a->keyBindingsForAction(name) : QStringList();
    }
    void doAction(const QString& name) override {
        if (!acts())
            return;
        if (const auto item = pickerItem(); item && (name == pressAction() || name == toggleAction())) {
            QTimer::singleShot(0, qApp, [p = *item] { choose(p); });
            return;
        }
        if (const auto item = menuItem(); item && name == pressAction()) {
            QTimer::singleShot(0, qApp,
                               [menu = item->first, action = item->second] { choose(menu, action); });
            return;
        }
        QAccessibleActionInterface* a = actions();
        if (!a || !a->actionNames().contains(name))
            return;
        // At the next turn, as Qt presses: what the click opens may wait for an answer, and the screen
        // reader for this call's.
        auto* button = qobject_cast<QAbstractButton*>(object());
        if (button && (name == toggleAction() || name == pressAction())) {
            QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            return;
        }
        a->doAction(name);
    }

    // The text, with its character boxes in the screen's pixels.
    void selection(int index, int* start, int* end) const override { text()->selection(index, start, end); }
    int selectionCount() const override { return text()->selectionCount(); }
    void addSelection(int start, int end) override { text()->addSelection(start, end); }
    void removeSelection(int index) override { text()->removeSelection(index); }
    void setSelection(int index, int start, int end) override { text()->setSelection(index, start, end); }
    int cursorPosition() const override { return text()->cursorPosition(); }
    void setCursorPosition(int position) override { text()->setCursorPosition(position); }
    QString text(int start, int end) const override { return text()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return text()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return text()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return text()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return text()->characterCount(); }
    QRect characterRect(int offset) const override {
        return inScreenPixels(text()->characterRect(offset), widget_);
    }
    int offsetAtPoint(const QPoint& point) const override {
        return text()->offsetAtPoint(fromScreenPixels(point, widget_));
    }
    void scrollToSubstring(int start, int end) override { text()->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override {
        return text()->attributes(offset, start, end);
    }

private:
    // Only asked for while the inner interface has a text, or is a picker's (see interface_cast): one without
    // it any more (gone) answers as an empty text.
    QAccessibleTextInterface* text() const {
        QAccessibleInterface* i = live();
        QAccessibleTextInterface* t = i ? i->textInterface() : nullptr;
        if (QComboBox* picker = !t && i ? choicePicker(i->object()) : nullptr) {
            choice_.picker = picker;
            return &choice_;
        }
        return t ? t : &empty();
    }
    static QAccessibleTextInterface& empty() {
        static ShownText none;
        return none;
    }
    // The children of what it wraps but the nodes left out.
    static std::vector<QAccessibleInterface*> listed(const QAccessibleInterface* i) {
        return listedChildren([i] { return i->childCount(); }, [i](int k) { return i->child(k); });
    }
    // What it wraps, while that is valid: a widget in its destructor is asked nothing.
    [[nodiscard]] QAccessibleInterface* live() const {
        QAccessibleInterface* i = inner();
        return i && i->isValid() ? i : nullptr;
    }
    QAccessibleActionInterface* actions() const {
        QAccessibleInterface* i = live();
        return i ? i->actionInterface() : nullptr;
    }
    // A widget of Qt's acts while it is shown and told; a part that is no widget (a menu's item, a list's
    // cell) while its widget does: the items of a closed picker's list offer nothing.
    bool acts() const {
        const QAccessibleInterface* i = live();
        if (!i)
            return false;
        if (const QObject* o = i->object(); o && o->isWidgetType())
            return actsForAssistive(static_cast<const QWidget*>(o));
        return !widget_ || actsForAssistive(widget_);
    }
    // The picker and item, when what it wraps is an item of a pop-up picker's list.
    std::optional<PickerItem> pickerItem() const {
        QAccessibleInterface* i = live();
        return i && !ownsInner_ ? pickerItemOf(i, widget_.data()) : std::nullopt;
    }
    // The menu and action, when what it wraps is an item of a menu.
    std::optional<std::pair<QPointer<QMenu>, QPointer<QAction>>> menuItem() const {
        QAccessibleInterface* i = live();
        return i ? menuItemOf(i, widget_.data()) : std::nullopt;
    }
    const QAccessibleInterface* standsFor(const QAccessibleInterface*) const override { return inner(); }
    QAccessibleInterface* outer(QAccessibleInterface* other) const { return wrap(other, widget_); }

    // Every wrapper by what it wraps; never destroyed, as Qt deletes what it keeps after the statics.
    static std::unordered_map<QAccessible::Id, ScaledAccessible*>& index() {
        static auto* const all = new std::unordered_map<QAccessible::Id, ScaledAccessible*>;
        return *all;
    }
    // Deletes the wrappers of children that are no objects whose interface Qt has deleted, once as many
    // wrappers again have been made as were kept at the last sweep: a walk through a list made anew costs no
    // more than its cells themselves, and what is kept is never more than twice what is there.
    static void sweep() {
        static std::size_t next = 0;
        if (index().size() < next)
            return;
        std::vector<QAccessible::Id> gone;
        for (const auto& [in, out] : index())
            if (!out->ownsInner_ && QAccessible::accessibleInterface(in) != out->innerAt_)
                gone.push_back(QAccessible::uniqueId(out));
        for (QAccessible::Id id : gone)
            QAccessible::deleteAccessibleInterface(id);
        next = 2 * index().size() + 32;
    }

    QAccessible::Id inner_;
    // Only compared: it may have gone.
    const QAccessibleInterface* innerAt_;
    QPointer<QObject> object_;
    QPointer<QWidget> widget_;
    bool ownsInner_;
    mutable ShownText choice_;
};

// A plain widget of the renderer's, or a window: Qt's interface, in the screen's pixels, with what the window
// shows of it.
// A widget's interface in the screen's pixels that tells its children as they are told (`toldChild`).
class WidgetAccessible : public OnScreen<QAccessibleWidget> {
public:
    using OnScreen::OnScreen;
    int childCount() const override { return static_cast<int>(listed().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto all = listed();
        return index >= 0 && static_cast<size_t>(index) < all.size()
                   ? toldChild(all[static_cast<size_t>(index)])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QAccessibleInterface* as = childAsListed(child);
        const auto all = listed();
        const auto at = std::find(all.begin(), all.end(), as);
        return at == all.end() ? -1 : static_cast<int>(at - all.begin());
    }

private:
    // Qt's children but the nodes left out.
    std::vector<QAccessibleInterface*> listed() const {
        return listedChildren([this] { return QAccessibleWidget::childCount(); },
                              [this](int k) { return QAccessibleWidget::child(k); });
    }
};

class PlainAccessible : public WidgetAccessible {
public:
    using WidgetAccessible::WidgetAccessible;
    QAccessible::State state() const override { return seenState(QAccessibleWidget::state(), widget()); }
};

class NodeAccessible : public WidgetAccessible {
public:
    explicit NodeAccessible(NodeView* view) : WidgetAccessible(view) {}

    QAccessible::Role role() const override { return nodeRole(view()); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const AccessibleFacts& f = view().accessibleFacts();
        if (f.rowSelected) {
            s.selectable = true;
            s.selected = *f.rowSelected;
        }
        if (has(f.traits, AccessibilityTrait::selected))
            s.selected = true;
        return seenState(s, widget());
    }

    QString text(QAccessible::Text t) const override {
        const QAccessible::Role r = role();
        // The button or text the node is says its label.
        if ((t == QAccessible::Name || t == QAccessible::Description || t == QAccessible::Value) &&
            r == QAccessible::Client && spokenByItsWidget(view()))
            return {};
        if (t == QAccessible::Value)
            return view().accessibleFacts().value;
        if (t == QAccessible::Description)
            if (QString d = describe(view()); !d.isEmpty())
                return d;
        QString s = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !s.isEmpty())
            return s;
        // Rows, pressable views and elements standing for their children are read by what they show.
        if (r == QAccessible::ListItem || r == QAccessible::Button ||
            (r == QAccessible::Grouping && view().accessibleFacts().combined))
            if (const Instance* inst = view().instance())
                return QString::fromStdString(spokenWords(*inst));
        return s;
    }

    QStringList actionNames() const override {
        if (!actsForAssistive(widget()))
            return {};
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(QAccessibleActionInterface::pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (!actsForAssistive(widget()))
            return;
        if (name == QAccessibleActionInterface::pressAction() && pressable()) {
            view().performAccessibilityAction();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    NodeView& view() const { return *static_cast<NodeView*>(widget()); }
    bool pressable() const { return view().pressable(); }
};

class ButtonAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit ButtonAccessible(ButtonWidget* button) : OnScreen(button) {}

    // In the place of its node, when it stands there.
    QAccessibleInterface* parent() const override {
        const NodeView* node = nodeOf(widget());
        if (node && buttonInPlaceOf(node) == widget())
            if (QAccessibleInterface* n = QAccessible::queryAccessibleInterface(const_cast<NodeView*>(node)))
                return n->parent();
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text t) const override {
        return spokenText(widget(), t, QAccessibleWidget::text(t));
    }

    QAccessible::Role role() const override {
        const NodeView* owner = ownerOf(widget());
        if (owner && owner->kind() == Kind::Menu)
            return QAccessible::ButtonMenu;
        if (owner && rowOfRows(*owner))
            return QAccessible::ListItem;
        if (owner && isChoice(*owner))
            return QAccessible::RadioButton;
        return QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const NodeView* owner = ownerOf(widget());
        if (owner && rowOfRows(*owner)) {
            s.selectable = true;
            s.selected = marked(*owner, AccessibilityTrait::selected);
        } else if (owner && isChoice(*owner)) {
            s.checkable = true;
            s.checked = marked(*owner, AccessibilityTrait::selected);
        }
        // The button Return presses is the default one, as a dialog's own says it is.
        if (owner && answersReturn(*owner))
            s.defaultButton = true;
        return seenState(s, widget());
    }

    QStringList actionNames() const override {
        if (!actsForAssistive(widget()))
            return {};
        return QStringList{QAccessibleActionInterface::pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (!actsForAssistive(widget()))
            return;
        if (name == QAccessibleActionInterface::pressAction()) {
            static_cast<ButtonWidget*>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

class TextAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit TextAccessible(TextWidget* text) : OnScreen(text) {}

    QString text(QAccessible::Text t) const override {
        return spokenText(widget(), t, QAccessibleWidget::text(t));
    }

    QAccessible::Role role() const override {
        // Marked as a header, or a section's header.
        const NodeView* owner = ownerOf(widget());
        const Instance* inst = owner ? owner->instance() : nullptr;
        return owner && (marked(*owner, AccessibilityTrait::header) || (inst && inSectionHeader(*inst)))
                   ? QAccessible::Heading
                   : QAccessible::StaticText;
    }

    QAccessible::State state() const override { return seenState(QAccessibleWidget::state(), widget()); }
};

// The application, with its open popovers and menus among its windows: Qt leaves popup windows out, and a
// popover's rows are buttons, a menu's items choices, a screen reader must reach. Left out are helper windows
// never put on the screen, such as the one a web view renders its page in ("Offscreen"): a top-level window
// that is no widget's and is not exposed; and a widget's window that is never drawn, the stand-in that blocks
// a window while the desktop shows its own dialog over it (the file chooser portal's), which a screen reader
// finds instead.
class AppAccessible : public QAccessibleApplication {
public:
    int childCount() const override { return static_cast<int>(windows().size() + popovers().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto own = windows();
        const auto i = static_cast<size_t>(index);
        if (index < 0)
            return nullptr;
        if (i < own.size())
            return own[i];
        const auto extra = popovers();
        return i - own.size() < extra.size() ? QAccessible::queryAccessibleInterface(extra[i - own.size()])
                                             : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        const auto own = windows();
        for (size_t i = 0; i < own.size(); ++i)
            if (own[i] == child)
                return static_cast<int>(i);
        const auto extra = popovers();
        for (size_t i = 0; i < extra.size(); ++i)
            if (extra[i] == child->object())
                return static_cast<int>(own.size() + i);
        return -1;
    }

private:
    std::vector<QAccessibleInterface*> windows() const {
        std::vector<QAccessibleInterface*> out;
        for (int i = 0, n = QAccessibleApplication::childCount(); i < n; ++i) {
            QAccessibleInterface* c = QAccessibleApplication::child(i);
            if (!c)
                continue;
            const auto* window = qobject_cast<const QWindow*>(c->object());
            if ((window && !window->isExposed()) || neverDrawn(qobject_cast<const QWidget*>(c->object())))
                continue;
            out.push_back(c);
        }
        return out;
    }
    static std::vector<QWidget*> popovers() {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::Popup &&
                (w->property(kPopoverProperty).toBool() || openOnItsOwn(qobject_cast<const QMenu*>(w))))
                out.push_back(w);
        return out;
    }
};

// One tab of the list, by its place.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface, public OwnInterface {
public:
    TabAccessible(QTabBar* bar, int index) : OwnInterface(this), bar_(bar), index_(index) {}

    bool isValid() const override { return bar_ && index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name)
            return {};
        QString name = bar_->accessibleTabName(index_);
        if (name.isEmpty())
            name = bar_->tabText(index_).remove(QLatin1Char('&'));
        return name;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = bar_->tabRect(index_);
        return toldRect({bar_->mapToGlobal(r.topLeft()), r.size()}, bar_, this);
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        const bool current = bar_->currentIndex() == index_;
        s.selectable = true;
        s.selected = current;
        s.focusable = true;
        s.focused = current && bar_->hasFocus();
        s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        s.disabled = !bar_->isTabEnabled(index_);
        const QRect r = bar_->tabRect(index_);
        return seenState(s, {bar_->mapToGlobal(r.topLeft()), r.size()}, bar_);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (isValid() && name == pressAction())
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar_;
    int index_;
};

class TabListAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit TabListAccessible(QTabBar* bar) : OnScreen(bar, QAccessible::PageTabList) {}
    ~TabListAccessible() override {
        for (QAccessible::Id id : tabs_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override { return seenState(QAccessibleWidget::state(), widget()); }
    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count())
            return nullptr;
        while (tabs_.size() <= static_cast<size_t>(index)) {
            auto* tab = new TabAccessible(bar(), static_cast<int>(tabs_.size()));
            tabs_.push_back(QAccessible::registerAccessibleInterface(tab));
        }
        return QAccessible::accessibleInterface(tabs_[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t i = 0; i < tabs_.size() && static_cast<int>(i) < bar()->count(); ++i)
            if (QAccessible::accessibleInterface(tabs_[i]) == child)
                return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }
    mutable std::vector<QAccessible::Id> tabs_;
};

QAccessibleInterface* makeTabListAccessible(TabList& bar) {
    return new TabListAccessible(&bar);
}

// The program's own interface for an object of the class named (one of the object's classes), if it has one.
QAccessibleInterface* ownFor(const char* name, QObject* object) {
    const QLatin1String key(name);
    if (key == QLatin1String("QApplication") && object == qApp)
        return new AppAccessible;
    if (key == QLatin1String(NodeView::staticMetaObject.className()))
        return new NodeAccessible(static_cast<NodeView*>(object));
    if (key == QLatin1String(ButtonWidget::staticMetaObject.className()))
        return new ButtonAccessible(static_cast<ButtonWidget*>(object));
    if (key == QLatin1String(TextWidget::staticMetaObject.className()))
        return new TextAccessible(static_cast<TextWidget*>(object));
    if (key == QLatin1String(TabList::staticMetaObject.className()))
        return makeTabListAccessible(*static_cast<TabList*>(object));
    if (key == QLatin1String("QMainWindow") && unreportedScale(static_cast<QWidget*>(object)) != 1)
        return new PlainAccessible(static_cast<QWidget*>(object), QAccessible::Window);
    // A plain widget marked with a role; a button marked keeps Qt's interface behind the wrapper, which
    // tells the role.
    if (key == QLatin1String("QWidget") && !qobject_cast<QAbstractButton*>(object)) {
        auto* w = static_cast<QWidget*>(object);
        const QVariant r = w->property(kAccessibleRoleProperty);
        if (r.isValid())
            return new PlainAccessible(w, static_cast<QAccessible::Role>(r.toInt()));
    }
    return nullptr;
}

// While Qt's own interface for a widget is made, to be wrapped.
bool makingQtsOwn = false;

// The one factory of the program's interfaces. Qt asks it with each class name of the chain of any object
// (the web engine's own too, some of whose classes are built without type information: an object is cast only
// to the class its name says), the object's own first: that first question decides, once, for the whole
// chain. The object has the program's interface for the first of its classes that has one; else a widget has
// Qt's, standing behind a wrapper (Qt makes it, keeps it, and then keeps the wrapper for the widget
// instead).
QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (!object || makingQtsOwn || key != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (going(object))
        return GoneAccessible::make();
    for (const QMetaObject* m = object->metaObject(); m; m = m->superClass())
        if (QAccessibleInterface* own = ownFor(m->className(), object))
            return own;
    if (!object->isWidgetType())
        return nullptr;
    makingQtsOwn = true;
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    makingQtsOwn = false;
    if (!inner || OwnInterface::is(inner))
        return nullptr;
    tellChoices(choicePicker(object));
    return new ScaledAccessible(inner, static_cast<QWidget*>(object));
}

// Marks a widget a screen reader may have met: one shown, or hidden after it showed.
constexpr const char* kMetProperty = "tandroMet";

// Whether one of the widget's ancestors is being shown, its own showing then telling of the widget's too.
bool shownWithAnAncestor(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qt_qwidget_data(const_cast<QWidget*>(p))->in_show)
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

// Whether the widget is one a screen reader passes over: a plain filler that says nothing and holds no
// widget (what draws a view's shadow past its edges, a focus frame), often hidden just before it goes.
bool saysNothing(QWidget* w) {
    for (const QObject* c : w->children())
        if (c->isWidgetType())
            return false;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a && a->role() == QAccessible::Client && a->text(QAccessible::Name).isEmpty() &&
           a->text(QAccessible::Description).isEmpty();
}

// Whether the event tells of a widget a screen reader holds nothing of, or hears of by another's word, so
// that it is not told. Qt tells each widget of a subtree shown or hidden, and a new widget's every name and
// state as it is made: the renderer's windows and panes are hundreds of widgets, and a pane built anew in a
// shown window, or built twice as its data comes, floods the reader with objects that may have gone by the
// time it asks of them (told as defunct, and the keys it is asked of meanwhile late). So a widget's showing
// is told when it shows again on its own (not with an ancestor, whose own showing tells it), never the first
// time, when nothing has met it (a reader finds it in its window's tree); its hiding when it hides on its
// own in a window shown; its name, description or state while it could have been met. Windows are told as
// Qt tells them. A window hidden for now keeps its tree true for when it shows again: the names, states and
// descriptions of its widgets met are told as they change. Of a window going (being destroyed, or retired:
// closed for good) or never put on the screen nothing is told: the window's own word tells of it all.
bool untold(const QAccessibleEvent* event) {
    QObject* o = event->object();
    if (!o || !o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    if (w->isWindow())
        return false;
    const QWidget* window = w->window();
    if (going(w) || going(window) || retired(*window))
        return true;
    const bool met = w->property(kMetProperty).isValid();
    switch (event->type()) {
    case QAccessible::ObjectShow:
        if (!met)
            w->setProperty(kMetProperty, true);
        return !met || shownWithAnAncestor(w) || saysNothing(w);
    case QAccessible::ObjectHide:
        if (!met)
            w->setProperty(kMetProperty, true);
        return !window->isVisible() || !w->parentWidget() || !w->parentWidget()->isVisible() ||
               saysNothing(w);
    case QAccessible::Focus:
        return false;
    default:
        return !met && !w->isVisible();
    }
}

// Whether the person's last input was a key in a window just now (see followKeysBy).
std::function<bool(const QWidget&)>& keyedJustNow() {
    static auto* const keyed = new std::function<bool(const QWidget&)>;
    return *keyed;
}

// What watches the events given to Qt's bridge, if anything does.
std::function<void(const QAccessibleEvent&)>& toldWatcher() {
    static auto* const watcher = new std::function<void(const QAccessibleEvent&)>;
    return *watcher;
}

void passOn(QAccessibleEvent* event);
void watchTheKeyboardsWidget(QObject* o);
void tellGoneWhenDestroyed(QAccessibleInterface* element);

// Qt's bridge joins the accessibility bus on a connection of this name, and tells each element at a path of
// this root, by its id in Qt's cache.
constexpr const char* kBridgeConnection = "a11y";
constexpr const char* kElementPath = "/org/a11y/atspi/accessible/";
constexpr const char* kApplicationPath = "/org/a11y/atspi/accessible/root";

// Sends an event of AT-SPI's object interface from the element at `path`, on the bridge's own connection, so
// that a screen reader knows whose it is. False when the bridge is not on the accessibility bus.
bool sendObjectEvent(const QString& path, const QString& member, const QString& detail, int detail1,
                     const QVariant& data) {
    QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
    if (!bus.isConnected())
        return false;
    QDBusMessage event =
        QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), member);
    event << detail << detail1 << 0 << QVariant::fromValue(QDBusVariant(data)) << QVariantMap();
    return bus.send(event);
}

// The path the bridge tells the element at.
QString pathOf(QAccessibleInterface* element) {
    if (element->role() == QAccessible::Application)
        return QString::fromLatin1(kApplicationPath);
    return QString::fromLatin1(kElementPath) + QString::number(QAccessible::uniqueId(element));
}

// An element as AT-SPI refers to one in an event: the bus name of its program and its path.
struct ObjectReference {
    QString bus;
    QDBusObjectPath path;
};

QDBusArgument& operator<<(QDBusArgument& out, const ObjectReference& r) {
    out.beginStructure();
    out << r.bus << r.path;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ObjectReference& r) {
    in.beginStructure();
    in >> r.bus >> r.path;
    in.endStructure();
    return in;
}

// The element at `path` as an event's value refers to it.
QVariant referenceAt(const QString& path) {
    static const bool registered = [] {
        qDBusRegisterMetaType<ObjectReference>();
        return true;
    }();
    (void)registered;
    const QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
    return QVariant::fromValue(ObjectReference{bus.baseService(), QDBusObjectPath(path)});
}

// `element` as an event's value refers to it.
QVariant referenceTo(QAccessibleInterface* element) {
    return referenceAt(pathOf(element));
}

// Tells a screen reader that the element at `path` is gone, as the bridge's cache tells an element taken out
// of it: the reader drops what it keeps of it, so that it never asks of it again (one it still holds as the
// control it was on would be a zombie to it, with no place among its parent's children).
void tellGone(const QString& path) {
    QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
    if (!bus.isConnected())
        return;
    QDBusMessage gone = QDBusMessage::createSignal(QStringLiteral("/org/a11y/atspi/cache"),
                                                   QStringLiteral("org.a11y.atspi.Cache"),
                                                   QStringLiteral("RemoveAccessible"));
    gone << referenceAt(path);
    bus.send(gone);
}

// The list, tab list or table whose item `element` is: the nearest around it.
QAccessibleInterface* listOf(QAccessibleInterface* element) {
    for (QAccessibleInterface* p = element->parent(); p && p->isValid(); p = p->parent()) {
        const QAccessible::Role r = p->role();
        if (r == QAccessible::List || r == QAccessible::PageTabList || r == QAccessible::Table ||
            r == QAccessible::Tree)
            return p;
        if (r == QAccessible::Window || r == QAccessible::Dialog || r == QAccessible::Application)
            break;
    }
    return nullptr;
}

// Tells each list whose selection changed this turn once, at the next turn, however many of its items changed
// (a row opened, and the one let go).
void tellSelectionChanged(QAccessibleInterface* list) {
    static auto* const pending = new std::vector<QAccessible::Id>;
    const QAccessible::Id id = QAccessible::uniqueId(list);
    if (std::find(pending->begin(), pending->end(), id) != pending->end())
        return;
    pending->push_back(id);
    if (pending->size() > 1)
        return;
    QTimer::singleShot(0, qApp, [] {
        const std::vector<QAccessible::Id> lists = std::exchange(*pending, {});
        for (QAccessible::Id each : lists)
            if (QAccessibleInterface* l = QAccessible::accessibleInterface(each); l && l->isValid())
                sendObjectEvent(pathOf(l), QStringLiteral("SelectionChanged"), QString(), 0, 0);
    });
}

// What a screen reader needs of an event that Qt 6.4's bridge leaves out, sent as the bridge sends its own:
// the bridge tells a changed state only when it is checked, active, enabled or focused, so an item selected
// or let go (a row opened, the one before let go) is told here, with its list's selection changed.
void tellWhatTheBridgeLeavesOut(QAccessibleEvent* event) {
    if (event->type() != QAccessible::StateChanged || !QAccessible::isActive())
        return;
    const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    if (!changed.selected && !changed.checked)
        return;
    QAccessibleInterface* element = event->accessibleInterface();
    if (!element || !element->isValid())
        return;
    if (changed.selected) {
        sendObjectEvent(pathOf(element), QStringLiteral("StateChanged"), QStringLiteral("selected"),
                        element->state().selected ? 1 : 0, 0);
        if (QAccessibleInterface* list = listOf(element))
            tellSelectionChanged(list);
    }
    // A choice moved by the keys of a field that keeps the keyboard (the palette's Tab moves its scope) is
    // the field's active descendant, as AT-SPI tells a field whose keys move a choice beside it: a screen
    // reader says the new choice once, and the old one let go says nothing.
    if (changed.checked && element->role() == QAccessible::RadioButton && element->state().checked) {
        const auto* choice = qobject_cast<const QWidget*>(element->object());
        if (!choice || !keyedJustNow() || !keyedJustNow()(*choice->window()))
            return;
        QWidget* keyboard = QApplication::focusWidget();
        QAccessibleInterface* field =
            keyboard && choice && keyboard->window() == choice->window() && !going(keyboard)
                ? QAccessible::queryAccessibleInterface(keyboard)
                : nullptr;
        if (field && field->isValid() && field->role() == QAccessible::EditableText &&
            sendObjectEvent(pathOf(field), QStringLiteral("ActiveDescendantChanged"), QString(), 0,
                            referenceTo(element)))
            tellGoneWhenDestroyed(element);
    }
}

// Gives the event to Qt's bridge, and to what watches it.
void tell(QAccessibleEvent* event) {
    if (const auto& watcher = toldWatcher())
        watcher(*event);
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&passOn);
    tellWhatTheBridgeLeavesOut(event);
    // A part that is no widget (a menu's item, a tab) is told at a path of its own.
    if (event->type() == QAccessible::Focus)
        watchTheKeyboardsWidget(event->child() >= 0 ? nullptr : event->object());
}

// The widget last told to have the keyboard, and its window; and the paths of the widgets told to have it
// that were deleted while it was the last told, to be told gone once the next is told.
struct ToldKeyboard {
    const QObject* widget = nullptr;
    QPointer<QWidget> live;
    QString path;
    QPointer<QWidget> window;
    std::vector<QString> gone;
};

// Marks a widget told gone while it lived (its window went first).
constexpr const char* kToldGone = "tandroToldGone";

ToldKeyboard& toldKeyboard() {
    static auto* const told = new ToldKeyboard;
    return *told;
}

// A widget told to have the keyboard is told gone as it is destroyed (once for each widget): a screen reader
// holds the control it was on, and one deleted under it would be a zombie to it, with no place among its
// parent's children. Qt's bridge tells the control the keyboard left as the next one gets it, and a reader
// told it gone before then would hear of an object it cannot find: so a widget deleted while it is the last
// told is told gone once the next is told, and when the keyboard went nowhere (the widget deleted with the
// keyboard in it, its window staying) that next is its window. The nodes left out around the widget keep
// their place from now on (see leftOutNow).
void watchTheKeyboardsWidget(QObject* o) {
    ToldKeyboard& told = toldKeyboard();
    const std::vector<QString> gone = std::exchange(told.gone, {});
    for (const QString& path : gone)
        tellGone(path);
    // The widget the keyboard left for another window that took the activation from its own, or whose window
    // went, is gone to a reader: its window may go a moment later, before the reader has heard of the next (a
    // window closing gives the keyboard to the one under it first), and the widget is told anew as it gets
    // the keyboard back. A popup (a menu, a popover) leaves the window under it active.
    const QWidget* nowIn = o && o->isWidgetType() && !going(o) ? static_cast<QWidget*>(o)->window() : nullptr;
    if (QWidget* was = told.live.data();
        was && was != o && !told.path.isEmpty() && !was->property(kToldGone).isValid()) {
        const QWidget* window = going(was) ? nullptr : was->window();
        if (!window || going(window) || retired(*window) || !window->isVisible() ||
            (window != nowIn && !window->isActiveWindow())) {
            was->setProperty(kToldGone, true);
            tellGone(told.path);
        }
    }
    told.live = nullptr;
    told.path.clear();
    if (!o || !o->isWidgetType() || going(o)) {
        told.widget = o;
        told.window = nullptr;
        return;
    }
    auto* w = static_cast<QWidget*>(o);
    told.widget = w;
    told.window = w->window();
    w->setProperty(kToldGone, QVariant());
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (auto* v = qobject_cast<NodeView*>(p); v && v->accessibleFacts().hidden)
            v->setProperty(kHadTheKeyboard, true);
    if (QAccessibleInterface* element = w->isWindow() ? nullptr : QAccessible::queryAccessibleInterface(w);
        element && element->isValid()) {
        told.live = w;
        told.path = pathOf(element);
        tellGoneWhenDestroyed(element);
    }
}

// The widget of `element`, one a screen reader holds (told to have the keyboard, or a field's active
// descendant), is told gone as it is destroyed, once for each widget: at once, or once the next is told to
// have the keyboard when it was the last told (see watchTheKeyboardsWidget).
void tellGoneWhenDestroyed(QAccessibleInterface* element) {
    static constexpr const char* kWatched = "tandroWatchedGoing";
    auto* w = qobject_cast<QWidget*>(element->object());
    if (!w || going(w) || w->isWindow() || w->property(kWatched).isValid())
        return;
    w->setProperty(kWatched, true);
    QObject::connect(w, &QObject::destroyed, qApp, [w, path = pathOf(element)] {
        ToldKeyboard& told = toldKeyboard();
        if (told.path == path) {
            told.live = nullptr;
            told.path.clear();
        }
        if (w->property(kToldGone).isValid())
            return;
        if (told.widget != w) {
            tellGone(path);
            return;
        }
        told.widget = nullptr;
        told.gone.push_back(path);
        QWidget* window = told.window.data();
        if (window && !going(window) && !retired(*window) && window->isVisible() &&
            !QApplication::focusWidget()) {
            QAccessibleEvent instead(window, QAccessible::Focus);
            tell(&instead);
        }
    });
}

// The control the keyboard is on let go of it as its node went, its view kept a moment for a screen reader
// (see ChildList): where the keyboard then went nowhere, it is told on the window, as when the control is
// deleted with the keyboard (see tellGoneWhenDestroyed), once the rebuild that let it go has given it to
// none.
void tellTheWindowWhereTheKeyboardWentNowhere(QWidget* was) {
    if (!lingering(was) || toldKeyboard().widget != was)
        return;
    QTimer::singleShot(0, qApp, [was = QPointer<QWidget>(was), window = QPointer<QWidget>(was->window())] {
        if (!was || !window || toldKeyboard().widget != was.data() || QApplication::focusWidget() ||
            going(window) || retired(*window) || !window->isVisible() || !window->isActiveWindow())
            return;
        QAccessibleEvent instead(window, QAccessible::Focus);
        tell(&instead);
    });
}

// A window hidden with the keyboard's widget in it (a window, sheet or popover closing) leaves the keyboard
// on the application, the one element that stays, until Qt tells the next window's: the widget is told gone
// then, before a reader hears of that window and while the bridge's last word of the keyboard is of what
// stays (see watchTheKeyboardsWidget).
void leaveTheKeyboardOfAHiddenWindow(QAccessibleEvent* event) {
    const ToldKeyboard& told = toldKeyboard();
    QObject* o = event->object();
    if (event->type() != QAccessible::ObjectHide || !o || !o->isWidgetType() || !told.live ||
        told.window.data() != o || told.path.isEmpty() || !qApp)
        return;
    QAccessibleEvent instead(qApp, QAccessible::Focus);
    tell(&instead);
}

// A changed name or description as the element it changes is told: a node's view that its button, text or
// picker speaks for says nothing of its own, so its change is that element's; told only when what the element
// says differs from what was last told of it (a node's label and its text's own words both set anew say one
// thing once), and the own words of a button or text that its node's label stands in for not at all. A part
// that is no object of its own (a list's cell) is told as Qt says.
void tellText(QAccessibleEvent* event) {
    QObject* o = event->object();
    if (!o || event->child() >= 0) {
        tell(event);
        return;
    }
    if (const auto* v = qobject_cast<const NodeView*>(o);
        v && !going(v) && nodeRole(*v) == QAccessible::Client && spokenByItsWidget(*v))
        if (QWidget* element = v->content() ? v->content()->widget() : nullptr; element && !going(element))
            o = element;
    const bool name = event->type() == QAccessible::NameChanged;
    // The own words of a button or text whose node's label (or hint) names it say nothing new.
    if (o == event->object() && o->isWidgetType() && !going(o))
        if (const NodeView* node = nodeOf(static_cast<QWidget*>(o));
            node && !going(node) && !(name ? node->accessibleName() : describe(*node)).isEmpty())
            return;
    QAccessibleInterface* told = going(o) ? nullptr : QAccessible::queryAccessibleInterface(o);
    if (!told || !told->isValid())
        return;
    const char* kept = name ? "tandroToldName" : "tandroToldDescription";
    const QString now = told->text(name ? QAccessible::Name : QAccessible::Description);
    if (const QVariant was = o->property(kept); was.isValid() && was.toString() == now)
        return;
    o->setProperty(kept, now);
    if (o == event->object()) {
        tell(event);
        return;
    }
    QAccessibleEvent instead(o, event->type());
    tell(&instead);
}

// Whether the event tells a window's activation while a popup is open over it: Qt tells the window under a
// popover (or a menu) active as the popup opens, and a screen reader would say that window between the words
// of the popup the person opened. Its activation as the popup closes is told.
bool activationUnderAPopup(QAccessibleEvent* event) {
    if (event->type() != QAccessible::StateChanged)
        return false;
    const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    QObject* o = event->object();
    const QWidget* popup = QApplication::activePopupWidget();
    return changed.active && !changed.checked && popup && o && o != popup && o->isWidgetType() &&
           static_cast<QWidget*>(o)->isWindow();
}

// Whether the event tells the focus of a widget under a menu while the menu is open: a menu bar going from
// one menu to the next (Right, Left) hands the keyboard back to the window's widget between the menus, after
// the next menu's first item took it, and a screen reader would say that widget in the place of the item
// (and, taking it for where the keyboard still is, nothing as the menu closes and the keyboard comes back to
// it). The bar's own titles are told.
bool focusUnderAMenu(QAccessibleEvent* event) {
    if (event->type() != QAccessible::Focus)
        return false;
    QObject* o = event->object();
    const auto* menu = qobject_cast<const QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible() || !o || !o->isWidgetType() || qobject_cast<const QMenuBar*>(o))
        return false;
    const QWidget* window = static_cast<QWidget*>(o)->window();
    return window != menu && !qobject_cast<const QMenu*>(window);
}

// Tells the widget hidden at a later turn, once the renderer's tree it is drawn from has no rebuild queued (a
// section changed as a view of its pane hid takes the pane away in that rebuild), if it is still there and
// hidden then: told of a widget deleted meanwhile, a screen reader asks of one it cannot find.
void tellHiddenOnceSettled(QWidget* w, int turns = 0) {
    constexpr int kTurnsAtMost = 20;
    QTimer::singleShot(0, w, [w, turns] {
        if (going(w) || w->isVisible() || going(w->window()) || retired(*w->window()))
            return;
        const NodeView* owner = qobject_cast<const NodeView*>(w);
        if (!owner)
            owner = ownerOf(w);
        if (owner && owner->context().tree.pending() && turns < kTurnsAtMost) {
            tellHiddenOnceSettled(w, turns + 1);
            return;
        }
        QAccessibleEvent hidden(w, QAccessible::ObjectHide);
        tell(&hidden);
    });
}

// Passes each event on to Qt's bridge but those a screen reader is not told (see `untold`). Qt has applied a
// table's change to its interface before any handler, and its bridge tells nothing of it.
void passOn(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TableModelChanged || untold(event) || activationUnderAPopup(event) ||
        focusUnderAMenu(event))
        return;
    // A widget hidden on its own is told so later, if it is still there and hidden (see
    // tellHiddenOnceSettled): the renderer hides a view (a scroll button, what shows a pane) just before it
    // goes with its pane.
    if (event->type() == QAccessible::ObjectHide && event->object() && event->object()->isWidgetType() &&
        !static_cast<QWidget*>(event->object())->isWindow()) {
        tellHiddenOnceSettled(static_cast<QWidget*>(event->object()));
        return;
    }
    if (event->type() == QAccessible::NameChanged || event->type() == QAccessible::DescriptionChanged) {
        tellText(event);
        return;
    }
    tell(event);
    leaveTheKeyboardOfAHiddenWindow(event);
}

} // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        QAccessible::installUpdateHandler(&passOn);
        watchCoordinateQuestions();
        if (qApp)
            QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget* was, QWidget* now) {
                if (was && !now && QAccessible::isActive())
                    tellTheWindowWhereTheKeyboardWentNowhere(was);
                // A tab list that takes the keyboard has it on its selected tab, as its arrows then tell:
                // after Qt's word of the list's own focus, which names the list alone.
                if (auto* tabs = qobject_cast<TabList*>(now); tabs && QAccessible::isActive())
                    QTimer::singleShot(0, tabs, [tabs] {
                        if (!tabs->hasFocus() || tabs->currentIndex() < 0 || going(tabs))
                            return;
                        QAccessibleEvent focus(tabs, QAccessible::Focus);
                        focus.setChild(tabs->currentIndex());
                        QAccessible::updateAccessibility(&focus);
                    });
            });
        return true;
    }();
    (void)installed;
}

void watchToldEvents(std::function<void(const QAccessibleEvent&)> watcher) {
    toldWatcher() = std::move(watcher);
}

void followKeysBy(std::function<bool(const QWidget& window)> keyed) {
    keyedJustNow() = std::move(keyed);
}

void installAccessibility(const log::Logger& logger) {
    logCoordinateQuestionsTo(logger);
    installAccessibility();
}

bool isChoice(const NodeView& view) {
    if (view.kind() != Kind::Button || rowOfRows(view))
        return false;
    if (marked(view, AccessibilityTrait::selected))
        return true;
    if (const Instance* inst = view.instance(); inst && choiceOfChoiceRows(*inst))
        return true;
    const QWidget* parent = view.parentWidget();
    if (!parent)
        return false;
    for (const QObject* c : parent->children())
        if (const auto* sibling = qobject_cast<const NodeView*>(c))
            if (sibling->kind() == Kind::Button && marked(*sibling, AccessibilityTrait::selected))
                return true;
    return false;
}

QAccessible::Role nodeRole(const NodeView& view) {
    const AccessibleFacts& f = view.accessibleFacts();
    if (f.listRow)
        return QAccessible::ListItem;
    if (marked(view, rowListTrait))
        return QAccessible::List;
    if (has(f.traits, AccessibilityTrait::button))
        return QAccessible::Button;
    if (has(f.traits, AccessibilityTrait::link))
        return QAccessible::Link;
    if (has(f.traits, AccessibilityTrait::image))
        return QAccessible::Graphic;
    if (f.tappable)
        return QAccessible::Button;
    if (spokenByItsWidget(view))
        return QAccessible::Client;
    // A label of its own, or children it stands for, make an element that groups.
    if (f.group || f.combined || !view.accessibleName().isEmpty())
        return QAccessible::Grouping;
    return QAccessible::Client;
}

void markPopover(QWidget& window) {
    window.setProperty(kPopoverProperty, true);
    setAccessibleRole(window, QAccessible::Window);
}

bool announce(const QString& text, bool high) {
    // Politeness as AT-SPI counts it: 1 polite, 2 assertive.
    return !text.isEmpty() && sendObjectEvent(QString::fromLatin1(kApplicationPath),
                                              QStringLiteral("Announcement"), QString(), high ? 2 : 1, text);
}

QRect seenRect(const QWidget* w) {
    if (!w || !w->isVisible())
        return {};
    QRect seen(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget* p = w; !p->isWindow() && p->parentWidget();) {
        p = p->parentWidget();
        seen &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    }
    return seen;
}

QAccessible::State seenState(QAccessible::State s, const QWidget* w) {
    if (hiddenFromAssistive(w) || neverDrawn(w))
        s.invisible = true;
    if (clippedAway(w))
        s.offscreen = true;
    return s;
}

QAccessible::State seenState(QAccessible::State s, const QRect& part, const QWidget* w) {
    if (!w || !w->isVisible() || hiddenFromAssistive(w) || neverDrawn(w)) {
        s.invisible = true;
        s.offscreen = true;
    } else if (part.isValid() && !part.isEmpty() && !part.intersects(seenRect(w))) {
        s.offscreen = true;
    }
    return s;
}

} // namespace tandro::ui::qt
