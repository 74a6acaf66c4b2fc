#include "ui/qt/keyboard/menus.hpp"

#include <QAction>
#include <QIcon>

#include <algorithm>
#include <functional>

#include "ui/qt/desktop/window_fit.hpp"
#include "ui/qt/keyboard/keyboard_return.hpp"
#include "ui/qt/keyboard/shortcuts.hpp"
#include "ui/qt/look/color_resolver.hpp"

namespace tandro::ui::qt {

QString menuTitle(const std::string& title) {
    return QString::fromStdString(title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, SymbolImages& symbols, ColorResolver& colors) {
    for (const auto& item : items) {
        switch (item.type) {
        case MenuItem::Type::divider:
            menu.addSeparator();
            break;
        case MenuItem::Type::section:
            if (!menu.isEmpty())
                menu.addSeparator();
            if (!item.title.empty())
                menu.addSection(menuTitle(item.title));
            fillMenu(menu, item.items, symbols, colors);
            menu.addSeparator();
            break;
        case MenuItem::Type::submenu: {
            QMenu* sub = menu.addMenu(menuTitle(item.title));
            sub->setEnabled(!item.disabled);
            fillMenu(*sub, item.items, symbols, colors);
            break;
        }
        case MenuItem::Type::action: {
            QAction* a = menu.addAction(menuTitle(item.title));
            if (item.symbol) {
                const QColor tint = colors.color(
                    Color(item.role == ButtonRole::destructive ? ui::role::destructive : ui::role::text));
                a->setIcon(
                    QIcon(symbols.pixmap(*item.symbol, QSizeF(16, 16), tint, menu.devicePixelRatioF())));
            }
            a->setEnabled(!item.disabled);
            if (item.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (item.shortcut)
                if (auto seq = keySequence(*item.shortcut))
                    a->setShortcut(*seq);
            // A choice in a menu is the person's ask, though the menu, closing, leaves the program without a
            // window with the keyboard for a moment. One in a menu the desktop shows (the tray's, on its
            // panel) was made outside the program's windows.
            if (item.action)
                QObject::connect(a, &QAction::triggered, &menu, [action = item.action, &menu] {
                    bool outside = false;
                    for (const QObject* m = &menu; m && !outside; m = m->parent())
                        outside = m->property(kMenuOutside).toBool();
                    notePersonAsked(outside);
                    action();
                });
            break;
        }
        }
    }
}

namespace {

constexpr const char* kClosedMenu = "tandroClosedMenu";

// A menu that closed stays, hidden, until the widget it is a child of opens another or goes: a screen reader
// asks about the item that had the keyboard once the keyboard has moved back, and an item of a menu already
// gone is one it cannot place. One of no parent goes as it closes.
void keepUntilTheNext(QMenu& menu) {
    QWidget* parent = menu.parentWidget();
    if (!parent) {
        menu.setAttribute(Qt::WA_DeleteOnClose);
        return;
    }
    for (QMenu* closed : parent->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        if (closed != &menu && closed->property(kClosedMenu).toBool())
            closed->deleteLater();
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [&menu] { menu.setProperty(kClosedMenu, true); });
}

// Opens the menu at the point `at` gives for its size, without waiting for it: its choice is its actions'
// signal, so that what opened it (a click, a screen reader's press) is answered at once.
void runMenu(QWidget& owner, const std::vector<MenuItem>& items, SymbolImages& symbols, ColorResolver& colors,
             const std::function<QPoint(QSize)>& at, MenuStart start) {
    auto* menu = new QMenu(&owner);
    fillMenu(*menu, items, symbols, colors);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    keepUntilTheNext(*menu);
    returnKeyboardAfterMenu(*menu, owner);
    menu->popup(at(menu->sizeHint()));
    if (start == MenuStart::firstItem)
        for (QAction* a : menu->actions())
            if (a->isVisible() && a->isEnabled() && !a->isSeparator()) {
                menu->setActiveAction(a);
                break;
            }
}

} // namespace

QRect menuRoom(const QWidget& owner) {
    // A Wayland client is not told where its window is on the output: there the room it knows of is its
    // window's own.
    const QWidget* window = owner.window();
    return onWayland() ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : freeArea(owner);
}

void popUpMenu(QWidget& owner, const std::vector<MenuItem>& items, SymbolImages& symbols,
               ColorResolver& colors, QPoint at) {
    runMenu(
        owner, items, symbols, colors,
        [&](QSize size) { return menuPlace(size, QRect(at, QSize(0, 0)), menuRoom(owner)); },
        MenuStart::none);
}

void popUpMenuFrom(QWidget& owner, const std::vector<MenuItem>& items, SymbolImages& symbols,
                   ColorResolver& colors, const QRect& anchor, MenuStart start) {
    runMenu(
        owner, items, symbols, colors, [&](QSize size) { return menuPlace(size, anchor, menuRoom(owner)); },
        start);
}

void popUpOwnMenu(QMenu& menu, QWidget& owner, const QRect& anchor) {
    if (menu.isEmpty()) {
        menu.deleteLater();
        return;
    }
    keepUntilTheNext(menu);
    returnKeyboardAfterMenu(menu, owner);
    menu.popup(menuPlace(menu.sizeHint(), anchor, menuRoom(owner)));
}

QPoint menuPlace(QSize menu, const QRect& anchor, const QRect& room) {
    const QPoint below(anchor.left(), anchor.top() + anchor.height());
    if (!room.isValid())
        return below;
    // Its side edges inside the room: pushed back from the right edge, never past the left one.
    const int left =
        std::max(room.left(), std::min(anchor.left(), room.left() + room.width() - menu.width()));
    const int roomBelow = room.top() + room.height() - below.y();
    const int roomAbove = anchor.top() - room.top();
    if (menu.height() <= roomBelow || roomAbove <= roomBelow)
        return {left, below.y()};
    return {left, std::max(room.top(), anchor.top() - menu.height())};
}

} // namespace tandro::ui::qt
