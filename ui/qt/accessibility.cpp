#include "ui/qt/accessibility.hpp"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QScreen>
#include <QVariant>
#include <QWindow>

#include <vector>

#include "ui/qt/button_content.hpp"
#include "ui/qt/node_view.hpp"
#include "ui/qt/styling.hpp"
#include "ui/qt/text_widget.hpp"
#include "ui/qt/view_host.hpp"

namespace tandro::ui::qt {

namespace {

constexpr const char* kRoleProperty = "tandroAccessibleRole";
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

// Whether the node is a button or a text, whose own widget then carries the node's label and hint.
bool spokenByItsWidget(const NodeView& v) {
    const QWidget* w = v.content() ? v.content()->widget() : nullptr;
    return qobject_cast<const ButtonWidget*>(w) || qobject_cast<const TextWidget*>(w);
}

// The node a button's or text's widget is the content of.
const NodeView* nodeOf(const QWidget* w) {
    const NodeView* owner = ownerOf(w);
    return owner && owner->content() && owner->content()->widget() == w ? owner : nullptr;
}

// Whether the widget is inside a node left out for assistive technology.
bool hiddenFromAssistive(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (const auto* v = qobject_cast<const NodeView*>(p); v && v->accessibleFacts().hidden)
            return true;
    return false;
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

// Qt 6.4's bridge gives assistive technology the rectangles of the widgets in Qt's own scaled pixels: under
// Qt's scaling (an X11 screen at 2×) a magnifier following the focus, or a pointer sent to a named control,
// lands at half the place. The screen's pixels are the scale times the distance from the screen's corner,
// which Qt keeps where the screen puts it.
double unreportedScale(const QWidget* w) {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    // Elsewhere (Wayland) the display server scales, and the rectangles are its own.
    static const bool scaledByQt = QGuiApplication::platformName() == QLatin1String("xcb");
    const QScreen* screen = w ? w->screen() : nullptr;
    return scaledByQt && screen ? screen->devicePixelRatio() : 1;
#else
    (void)w;
    return 1;
#endif
}

QRect inScreenPixels(const QRect& r, const QWidget* w) {
    const double scale = unreportedScale(w);
    if (scale == 1 || !r.isValid())
        return r;
    const QPointF corner = w->screen()->geometry().topLeft();
    const QPointF topLeft = corner + (QPointF(r.topLeft()) - corner) * scale;
    const QPointF bottomRight =
        corner + (QPointF(r.topLeft() + QPoint(r.width(), r.height())) - corner) * scale;
    return QRectF(topLeft, bottomRight).toAlignedRect();
}

// An interface whose rectangles are in the screen's pixels.
struct InScreenPixels {
    virtual ~InScreenPixels() = default;
};

template <class Base> class OnScreen : public Base, public InScreenPixels {
public:
    using Base::Base;

    QRect rect() const override { return inScreenPixels(Base::rect(), Base::widget()); }

    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0, n = Base::childCount(); i < n; ++i) {
            QAccessibleInterface* c = Base::child(i);
            if (!c || !c->isValid())
                continue;
            // Qt's own interfaces among the children still give their rectangles unscaled.
            const QRect r = dynamic_cast<const InScreenPixels*>(c)
                                ? c->rect()
                                : inScreenPixels(c->rect(), Base::widget());
            if (r.contains(x, y))
                return c;
        }
        return nullptr;
    }
};

class NodeAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit NodeAccessible(NodeView* view) : OnScreen(view) {}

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
        if (hiddenFromAssistive(widget()))
            s.invisible = true;
        return s;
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
                return QString::fromStdString(plainText(*inst));
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable())
            names.prepend(QAccessibleActionInterface::pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::pressAction() && pressable()) {
            view().performAccessibilityAction();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    NodeView& view() const { return *static_cast<NodeView*>(widget()); }
    bool pressable() const {
        const AccessibleFacts& f = view().accessibleFacts();
        return f.tappable || static_cast<bool>(f.action);
    }
};

class ButtonAccessible : public OnScreen<QAccessibleWidget> {
public:
    explicit ButtonAccessible(ButtonWidget* button) : OnScreen(button) {}

    QString text(QAccessible::Text t) const override {
        return spokenText(widget(), t, QAccessibleWidget::text(t));
    }

    QAccessible::Role role() const override {
        const NodeView* owner = ownerOf(widget());
        if (owner && owner->kind() == Kind::Menu)
            return QAccessible::ButtonMenu;
        if (owner && isChoice(*owner))
            return QAccessible::RadioButton;
        return QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (const NodeView* owner = ownerOf(widget()); owner && isChoice(*owner)) {
            s.checkable = true;
            s.checked = marked(*owner, AccessibilityTrait::selected);
        }
        if (hiddenFromAssistive(widget()))
            s.invisible = true;
        return s;
    }

    QStringList actionNames() const override {
        return QStringList{QAccessibleActionInterface::pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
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

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (hiddenFromAssistive(widget()))
            s.invisible = true;
        return s;
    }
};

// The application, with its open popovers among its windows: Qt leaves popup windows out, and a popover's
// rows are buttons a screen reader must reach. Left out are helper windows never put on the screen, such
// as the one a web view renders its page in ("Offscreen"): a top-level window that is no widget's and is
// not exposed.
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
            if (window && !window->isExposed())
                continue;
            out.push_back(c);
        }
        return out;
    }
    static std::vector<QWidget*> popovers() {
        std::vector<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::Popup && w->property(kPopoverProperty).toBool())
                out.push_back(w);
        return out;
    }
};

// Qt asks with each class name of the chain of any object, the web engine's own too, some of whose classes
// are built without type information: the object is looked at only when the name is one of the classes below.
QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (!object)
        return nullptr;
    if (key == QLatin1String("QApplication") && object == qApp)
        return new AppAccessible;
    if (key == QLatin1String(NodeView::staticMetaObject.className()))
        return new NodeAccessible(static_cast<NodeView*>(object));
    if (key == QLatin1String(ButtonWidget::staticMetaObject.className()))
        return new ButtonAccessible(static_cast<ButtonWidget*>(object));
    if (key == QLatin1String(TextWidget::staticMetaObject.className()))
        return new TextAccessible(static_cast<TextWidget*>(object));
    if (key == QLatin1String(ViewHost::staticMetaObject.className()))
        return new OnScreen<QAccessibleWidget>(static_cast<ViewHost*>(object));
    if (key == QLatin1String("QMainWindow") && unreportedScale(static_cast<QWidget*>(object)) != 1)
        return new OnScreen<QAccessibleWidget>(static_cast<QWidget*>(object), QAccessible::Window);
    if (key == QLatin1String("QWidget")) {
        auto* w = static_cast<QWidget*>(object);
        const QVariant r = w->property(kRoleProperty);
        if (r.isValid())
            return new OnScreen<QAccessibleWidget>(w, static_cast<QAccessible::Role>(r.toInt()));
    }
    return nullptr;
}

} // namespace

void installAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

bool isChoice(const NodeView& view) {
    if (view.kind() != Kind::Button)
        return false;
    if (marked(view, AccessibilityTrait::selected))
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
    // Qt's bridge joins the accessibility bus on a connection of this name.
    QDBusConnection bus(QStringLiteral("a11y"));
    if (text.isEmpty() || !bus.isConnected())
        return false;
    // Politeness as AT-SPI counts it: 1 polite, 2 assertive.
    QDBusMessage event = QDBusMessage::createSignal(QStringLiteral("/org/a11y/atspi/accessible/root"),
                                                    QStringLiteral("org.a11y.atspi.Event.Object"),
                                                    QStringLiteral("Announcement"));
    event << QString() << (high ? 2 : 1) << 0 << QVariant::fromValue(QDBusVariant(text)) << QVariantMap();
    return bus.send(event);
}

void setAccessibleRole(QWidget& widget, QAccessible::Role role) {
    widget.setProperty(kRoleProperty, static_cast<int>(role));
}

} // namespace tandro::ui::qt
