/*
 * Describes a tab bar to assistive technology as a page tab list whose children are its tabs. The
 * list's interface creates the tabs' interfaces when they are first asked for and keeps their ids
 * until it is destroyed itself. A tab's interface holds only the bar and a place, and reads name,
 * rectangle and state from the bar at the time of the call, so it describes whichever tab stands
 * at that place now.
 */
#include "ui/qt/tab_list.hpp"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QPointer>

#include "ui/qt/accessibility.hpp"
#include "ui/qt/screen_pixels.hpp"

#include <vector>

namespace tandro::ui::qt {

namespace {

// One tab of the list, by its place.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface, public OwnInterface {
public:
    TabAccessible(QTabBar* bar, int index) : OwnInterface(this), bar_(bar), index_(index) {}

    // False once the bar is gone or has fewer tabs than this place needs. The interface stays
    // registered meanwhile and is valid again if the bar grows back, so the methods that read the
    // tab check this first.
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
        // The tab's text can mark its shortcut letter with an ampersand, which is not part of the
        // name: "&Files" is told as "Files".
        if (name.isEmpty())
            name = bar_->tabText(index_).remove(QLatin1Char('&'));
        return name;
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = bar_->tabRect(index_);
        return toldRect({bar_->mapToGlobal(r.topLeft()), r.size()}, bar_);
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        const bool current = bar_->currentIndex() == index_;
        s.selectable = true;
        s.selected = current;
        s.focusable = true;
        // Keyboard focus belongs to the bar as a whole, so the current tab is the one told as
        // focused.
        s.focused = current && bar_->hasFocus();
        s.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        s.disabled = !bar_->isTabEnabled(index_);
        const QRect r = bar_->tabRect(index_);
        return seenState(s, {bar_->mapToGlobal(r.topLeft()), r.size()}, bar_);
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast matters: with several base classes, the action part lies at another address
        // than the object's start, and the caller takes the void pointer for exactly that part.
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
        // Registering handed the tabs' interfaces to Qt's cache, so they are deleted through their
        // ids and not directly.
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
        // An id's position in tabs_ is its tab's index, so gaps are filled in order: asking an
        // empty list for child 2 creates 0, 1 and 2. The list does not shrink when tabs are
        // removed.
        while (tabs_.size() <= static_cast<size_t>(index)) {
            auto* tab = new TabAccessible(bar(), static_cast<int>(tabs_.size()));
            tabs_.push_back(QAccessible::registerAccessibleInterface(tab));
        }
        return QAccessible::accessibleInterface(tabs_[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Bounded by the bar's count too, since tabs_ may still hold ids for places past the last
        // tab. A tab not yet asked for has no interface and cannot match.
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
    // Mutable because child() is const yet fills it on demand.
    mutable std::vector<QAccessible::Id> tabs_;
};

} // namespace

QAccessibleInterface* makeTabListAccessible(TabList& bar) {
    return new TabListAccessible(&bar);
}

TabList::TabList(QWidget* parent) : QTabBar(parent) {
    installAccessibility();
}

} // namespace tandro::ui::qt
