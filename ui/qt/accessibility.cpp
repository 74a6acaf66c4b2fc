#include "ui/qt/accessibility.hpp"

#include <QAccessibleWidget>
#include <QVariant>

#include "ui/qt/button_content.hpp"
#include "ui/qt/node_view.hpp"
#include "ui/qt/styling.hpp"
#include "ui/qt/text_widget.hpp"

namespace tandro::ui::qt {

namespace {

constexpr const char* kRoleProperty = "tandroAccessibleRole";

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

class NodeAccessible : public QAccessibleWidget {
public:
    explicit NodeAccessible(NodeView* view) : QAccessibleWidget(view) {}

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
        return s;
    }

    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !s.isEmpty())
            return s;
        // Rows and pressable views are read by what they show.
        const QAccessible::Role r = role();
        if (r == QAccessible::ListItem || r == QAccessible::Button)
            if (const Instance* inst = view().instance())
                return QString::fromStdString(plainText(*inst));
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (view().accessibleFacts().tappable)
            names.prepend(QAccessibleActionInterface::pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == QAccessibleActionInterface::pressAction() && view().accessibleFacts().tappable) {
            view().tap();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    NodeView& view() const { return *static_cast<NodeView*>(widget()); }
};

class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(ButtonWidget* button) : QAccessibleWidget(button) {}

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

class TextAccessible : public QAccessibleWidget {
public:
    explicit TextAccessible(TextWidget* text) : QAccessibleWidget(text) {}

    QAccessible::Role role() const override {
        const NodeView* owner = ownerOf(widget());
        return owner && marked(*owner, AccessibilityTrait::header) ? QAccessible::Heading
                                                                   : QAccessible::StaticText;
    }
};

// Qt asks with each class name of the chain of any object, the web engine's own too, some of whose classes
// are built without type information: the object is looked at only when the name is one of the classes below.
QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (!object)
        return nullptr;
    if (key == QLatin1String(NodeView::staticMetaObject.className()))
        return new NodeAccessible(static_cast<NodeView*>(object));
    if (key == QLatin1String(ButtonWidget::staticMetaObject.className()))
        return new ButtonAccessible(static_cast<ButtonWidget*>(object));
    if (key == QLatin1String(TextWidget::staticMetaObject.className()))
        return new TextAccessible(static_cast<TextWidget*>(object));
    if (key == QLatin1String("QWidget")) {
        auto* w = static_cast<QWidget*>(object);
        const QVariant r = w->property(kRoleProperty);
        if (r.isValid())
            return new QAccessibleWidget(w, static_cast<QAccessible::Role>(r.toInt()));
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
    if (f.group)
        return QAccessible::Grouping;
    return QAccessible::Client;
}

void setAccessibleRole(QWidget& widget, QAccessible::Role role) {
    widget.setProperty(kRoleProperty, static_cast<int>(role));
}

} // namespace tandro::ui::qt
