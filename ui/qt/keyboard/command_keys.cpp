#include "ui/qt/keyboard/command_keys.hpp"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QShortcut>

#include <algorithm>
#include <functional>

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

bool matches(const QKeySequence& seq, const QKeySequence& typed) {
    return !seq.isEmpty() && seq.matches(typed) == QKeySequence::ExactMatch;
}

// The enabled action of `menu` (or of a submenu in it) whose key was typed.
QAction* actionOf(const QMenu& menu, const QKeySequence& typed, int depth = 0) {
    for (QAction* a : menu.actions()) {
        if (!a->isEnabled())
            continue;
        if (a->menu() && depth < 8) {
            if (QAction* inner = actionOf(*a->menu(), typed, depth + 1))
                return inner;
            continue;
        }
        if (!a->isSeparator() && std::any_of(a->shortcuts().begin(), a->shortcuts().end(),
                                             [&](const QKeySequence& s) { return matches(s, typed); }))
            return a;
    }
    return nullptr;
}

// The enabled command among `items` whose key was typed.
const MenuItem* commandOf(const std::vector<MenuItem>& items, const QKeySequence& typed) {
    for (const MenuItem& item : items) {
        if (item.type == MenuItem::Type::submenu || item.type == MenuItem::Type::section) {
            if (const MenuItem* inner = commandOf(item.items, typed))
                return inner;
            continue;
        }
        if (item.type != MenuItem::Type::action || !item.shortcut || item.disabled || !item.action)
            continue;
        if (const auto seq = keySequence(*item.shortcut); seq && matches(*seq, typed))
            return &item;
    }
    return nullptr;
}

void closeEveryPopup() {
    for (int depth = 0; QApplication::activePopupWidget() && depth < 16; ++depth)
        QApplication::activePopupWidget()->close();
}

} // namespace

bool chooseByKeyInMenu(const QKeyEvent& key, const std::vector<MenuItem>& commands) {
    // Only a chord: a plain letter or an arrow is the menu's own (its mnemonics, its moves).
    const Qt::KeyboardModifiers held = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (held == Qt::NoModifier && !(key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35))
        return false;
    const QKeySequence typed(key.keyCombination());
    QPointer<QAction> chosen;
    for (QWidget* w = QApplication::activePopupWidget(); w && !chosen;) {
        if (const auto* menu = qobject_cast<const QMenu*>(w))
            chosen = actionOf(*menu, typed);
        // The menu it was opened from, a submenu's parent.
        QWidget* up = w->parentWidget();
        w = up && qobject_cast<QMenu*>(up) && up->isVisible() ? up : nullptr;
    }
    if (chosen) {
        closeEveryPopup();
        if (chosen)
            chosen->trigger();
        return true;
    }
    const MenuItem* command = commandOf(commands, typed);
    if (!command)
        return false;
    const std::function<void()> action = command->action;
    closeEveryPopup();
    // The key is the person's ask, whatever window has the keyboard after.
    notePersonAsked(false);
    action();
    return true;
}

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
