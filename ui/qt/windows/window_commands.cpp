#include "ui/qt/windows/window_commands.hpp"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <string>
#include <vector>

#include "ui/qt/keyboard/command_keys.hpp"
#include "ui/qt/keyboard/menus.hpp"

namespace tandro::ui::qt {

namespace {
// The bar's menus.
const QString kBarMenu = QStringLiteral("tandroMenu");
// On a window that is none of the scenes': the commands' keys it took last (a count of the renewals).
constexpr const char* kKeysServed = "tandroKeysServed";
// The window's key that opens its first menu.
const QString kMenuKey = QStringLiteral("tandroMenuKey");

// The bar's titles, each with its underlined letter (Alt and the letter opens its menu): the first letter or
// digit of the title that no title before it took.
std::vector<QString> withMnemonics(const std::vector<std::string>& titles) {
    std::vector<QString> out;
    QString taken;
    for (const std::string& title : titles) {
        const QString plain = QString::fromStdString(title);
        bool marked = false;
        QString text;
        for (const QChar c : plain) {
            if (!marked && c.isLetterOrNumber() && !taken.contains(c.toLower())) {
                marked = true;
                taken += c.toLower();
                text += QLatin1Char('&');
            }
            text += c == QLatin1Char('&') ? QStringLiteral("&&") : QString(c);
        }
        out.push_back(text);
    }
    return out;
}
// Escape in one of the bar's menus leaves the bar too, the keyboard back where it was before F10 or Alt and
// the letter: Qt's bar keeps it after the menu closes, a title chosen, for the next arrow to open a menu.
class LeaveBarOnEscape final : public QObject {
public:
    static constexpr const char* kName = "tandroLeaveBarOnEscape";
    explicit LeaveBarOnEscape(QMenuBar& bar) : QObject(&bar), bar_(&bar) { setObjectName(kName); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
                // Once the menu has closed and handed the bar the keyboard: the bar's own Escape lets go of
                // it, to the widget that had it before.
                QMetaObject::invokeMethod(
                    this,
                    [bar = bar_] {
                        if (!bar || !bar->hasFocus() || QApplication::activePopupWidget())
                            return;
                        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                        QApplication::sendEvent(bar, &escape);
                    },
                    Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QMenuBar> bar_;
};

} // namespace

void WindowCommands::fillMenuBar(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    QObject* leave = bar->findChild<QObject*>(LeaveBarOnEscape::kName, Qt::FindDirectChildrenOnly);
    if (!leave)
        leave = new LeaveBarOnEscape(*bar);
    // clear() keeps the menus themselves (children of the bar), so each rebuild would leave a set behind.
    // They go later, as a command of theirs may be what asked for the rebuild; their keys go at once.
    for (QMenu* old : bar->findChildren<QMenu*>(kBarMenu, Qt::FindDirectChildrenOnly)) {
        if (auto* keys = old->findChild<QObject*>(kCommandKeys, Qt::FindDirectChildrenOnly))
            forgetKeys(window, *keys);
        old->setObjectName({});
        old->deleteLater();
    }
    bar->clear();
    std::vector<const MenuItem*> tops;
    std::vector<std::string> names;
    const auto commands = scenes_.commands();
    for (const MenuItem& top : commands)
        if (top.type == MenuItem::Type::submenu) {
            tops.push_back(&top);
            names.push_back(top.title);
        }
    const std::vector<QString> titles = withMnemonics(names);
    for (std::size_t i = 0; i < tops.size(); ++i) {
        const MenuItem& top = *tops[i];
        QMenu* menu = bar->addMenu(titles[i]);
        menu->setObjectName(kBarMenu);
        menu->installEventFilter(leave);
        // A start builds only the titles: the window takes the menu's keys until the menu first opens.
        auto* keys = new QObject(menu);
        keys->setObjectName(kCommandKeys);
        addCommandKeys(window, *keys, top.items);
        // Built each time it opens, so it shows the commands as they are now; its actions take the keys.
        const std::string title = top.title;
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this, &window, menu, title] {
            if (auto* keys = menu->findChild<QObject*>(kCommandKeys, Qt::FindDirectChildrenOnly)) {
                forgetKeys(window, *keys);
                delete keys;
            }
            // Submenus are the menu's children, which clear() keeps.
            qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
            menu->clear();
            ColorResolver c(logger_, colors_);
            c.setScheme(appearance_.scheme());
            for (const MenuItem& t : scenes_.commands())
                if (t.type == MenuItem::Type::submenu && t.title == title)
                    fillMenu(*menu, t.items, symbols_, c);
        });
    }
    bar->setVisible(!bar->actions().isEmpty());
    // F10 opens the first menu, as on the desktops' own programs.
    if (!window.findChild<QAction*>(kMenuKey, Qt::FindDirectChildrenOnly)) {
        auto* key = new QAction(&window);
        key->setObjectName(kMenuKey);
        key->setShortcut(QKeySequence(Qt::Key_F10));
        key->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(key, &QAction::triggered, bar, [bar] {
            const auto menus = bar->actions();
            if (!menus.isEmpty() && bar->isVisible())
                bar->setActiveAction(menus.front());
        });
        window.addAction(key);
    }
}

void WindowCommands::fillCommands(QWidget& window) {
    giveCommandKeys(window, scenes_.commands());
}

bool WindowCommands::keyInMenu(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    QWidget* popup = QApplication::activePopupWidget();
    // A popover takes the commands' keys as a window of its own does; a menu and a box's list of choices
    // have only their items'.
    if (!popup || static_cast<QWidget*>(watched)->window() != popup ||
        !(qobject_cast<QMenu*>(popup) || popup->inherits("QComboBoxPrivateContainer")))
        return false;
    return chooseByKeyInMenu(*static_cast<QKeyEvent*>(event), scenes_.commands());
}

void WindowCommands::keysFor(QWidget* focus, const std::function<bool(const QWidget&)>& isScene) {
    // Any other window that takes the keyboard (a sheet, a question, a file dialog, a popover) takes the
    // commands' keys as it does; a menu has its own.
    QWidget* window = focus ? focus->window() : nullptr;
    if (!window || qobject_cast<QMenu*>(window) || window->property(kKeysServed).toULongLong() == served_ ||
        isScene(*window))
        return;
    window->setProperty(kKeysServed, QVariant::fromValue<qulonglong>(served_));
    giveCommandKeys(*window, scenes_.commands());
}

} // namespace tandro::ui::qt
