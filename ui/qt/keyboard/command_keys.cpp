#include "ui/qt/keyboard/command_keys.hpp"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

#include <algorithm>

#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/keyboard/shortcuts.hpp"

namespace tandro::ui::qt {

namespace {

// The keys the window's own views and widgets take, other than the commands' (a menu's take them only while
// it is open).
QList<QKeySequence> ownKeys(QWidget& window) {
    QList<QKeySequence> out;
    for (const QShortcut* s : window.findChildren<QShortcut*>())
        if (!s->key().isEmpty())
            out << s->key();
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (const QWidget* w : widgets)
        if (!qobject_cast<const QMenu*>(w))
            for (const QAction* a : w->actions())
                if (!a->parent() || a->parent()->objectName() != kCommandKeys)
                    out << a->shortcuts();
    return out;
}

void addKeys(QWidget& window, QObject& keys, const std::vector<MenuItem>& items,
             const QList<QKeySequence>& own) {
    for (const MenuItem& item : items) {
        if (item.type == MenuItem::Type::submenu || item.type == MenuItem::Type::section) {
            addKeys(window, keys, item.items, own);
            continue;
        }
        if (item.type != MenuItem::Type::action || !item.shortcut)
            continue;
        const auto seq = keySequence(*item.shortcut);
        if (!seq || own.contains(*seq))
            continue;
        auto* a = new QAction(&keys);
        a->setShortcut(*seq);
        a->setEnabled(!item.disabled);
        if (item.action)
            QObject::connect(a, &QAction::triggered, a,
                             [action = item.action, w = QPointer<QWidget>(&window)] {
                                 // A popup (a popover) closes first: it would keep the keyboard from what the
                                 // command brings.
                                 if (w && w->isWindow() && w->windowType() == Qt::Popup && w->isVisible())
                                     w->close();
                                 // The key is the person's ask, whatever window has the keyboard after.
                                 notePersonAsked(false);
                                 action();
                             });
        window.addAction(a);
    }
}

} // namespace

void addCommandKeys(QWidget& window, QObject& keys, const std::vector<MenuItem>& items) {
    addKeys(window, keys, items, {});
}

void forgetKeys(QWidget& window, QObject& keys) {
    for (QAction* a : keys.findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        window.removeAction(a);
}

void giveCommandKeys(QWidget& window, const std::vector<MenuItem>& commands) {
    if (auto* old = window.findChild<QObject*>(kCommandKeys, Qt::FindDirectChildrenOnly)) {
        forgetKeys(window, *old);
        // A command of theirs may be what asked for the new keys.
        old->setObjectName({});
        old->deleteLater();
    }
    auto* keys = new QObject(&window);
    keys->setObjectName(kCommandKeys);
    addKeys(window, *keys, commands, ownKeys(window));
}

} // namespace tandro::ui::qt
