/*
 * Translates shortcuts between the names views use and Qt's key codes, and makes the key that
 * closes a window close message boxes too. Both directions read one table of named keys first,
 * then fall back to single characters, so an entry added there works both ways. The closing test
 * also serves an application-wide event filter, which swallows a matching press inside a message
 * box and sends Escape in its place.
 */
#include "ui/qt/keyboard/shortcuts.hpp"

#include "base/async/qt/posted_events.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <cstdint>
#include <string_view>

namespace tandro::ui::qt {

namespace {

struct Named {
    std::string_view name;
    int key;
};
constexpr Named named[] = {
    {"return", Qt::Key_Return},     {"escape", Qt::Key_Escape},
    {"delete", Qt::Key_Backspace},  {"space", Qt::Key_Space},
    {"tab", Qt::Key_Tab},           {"upArrow", Qt::Key_Up},
    {"downArrow", Qt::Key_Down},    {"leftArrow", Qt::Key_Left},
    {"rightArrow", Qt::Key_Right},  {"home", Qt::Key_Home},
    {"end", Qt::Key_End},           {"pageUp", Qt::Key_PageUp},
    {"pageDown", Qt::Key_PageDown}, {"forwardDelete", Qt::Key_Delete},
};

std::optional<int> keyCode(std::string_view name) {
    for (const auto& n : named)
        if (n.name == name)
            return n.key;
    // Outside the table a name must be a single UTF-16 unit: "a" becomes "A" and gives Key_A,
    // while an empty name or "f5" gives nothing.
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (text.size() != 1)
        return std::nullopt;
    const QKeySequence single(text.toUpper());
    if (single.isEmpty())
        return std::nullopt;
    return single[0].key();
}

} // namespace

std::optional<KeyboardShortcut> shortcutOf(int key, Qt::KeyboardModifiers modifiers) {
    KeyModifiers mods = KeyModifiers::none;
    if (modifiers & Qt::ControlModifier)
        mods = mods | KeyModifiers::command;
    if (modifiers & Qt::MetaModifier)
        mods = mods | KeyModifiers::control;
    if (modifiers & Qt::AltModifier)
        mods = mods | KeyModifiers::option;
    if (modifiers & Qt::ShiftModifier)
        mods = mods | KeyModifiers::shift;
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    // Qt reports Shift+Tab as a key of its own, which the table lacks; it is turned back into Tab,
    // with shift set even if the modifiers lacked it.
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        mods = mods | KeyModifiers::shift;
    }
    // The table goes before the character ranges: Space lies in the printable range too, and would
    // come out as " " instead of "space".
    for (const auto& n : named)
        if (n.key == key)
            return KeyboardShortcut{Key(std::string(n.name)), mods};
    // Letters come out in lower case, with shift told only by the modifiers: Key_C is Key_A + 2,
    // so 'a' + 2 gives "c".
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return KeyboardShortcut{Key(std::string(1, static_cast<char>('a' + (key - Qt::Key_A)))), mods};
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return KeyboardShortcut{Key(std::string(1, static_cast<char>(key))), mods};
    return std::nullopt;
}

std::optional<QKeySequence> keySequence(const KeyboardShortcut& shortcut) {
    const std::optional<int> key = keyCode(shortcut.key.name);
    if (!key)
        return std::nullopt;
    Qt::KeyboardModifiers mods;
    if (has(shortcut.modifiers, KeyModifiers::command))
        mods |= Qt::ControlModifier;
    if (has(shortcut.modifiers, KeyModifiers::control))
        mods |= Qt::MetaModifier;
    if (has(shortcut.modifiers, KeyModifiers::option))
        mods |= Qt::AltModifier;
    if (has(shortcut.modifiers, KeyModifiers::shift))
        mods |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(*key)));
}

bool closesWindow(const QKeyEvent& event) {
    // The keypad flag is masked out, as it tells where the key sits, not what is held with it.
    if (event.key() == Qt::Key_Escape && !(event.modifiers() & ~Qt::KeypadModifier))
        return true;
    return event.matches(QKeySequence::Close) ||
           (event.key() == Qt::Key_W && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

namespace {

class BoxCloseKey final : public QObject {
public:
    explicit BoxCloseKey(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        rt::qt::takeOver(event);
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Escape must pass: the one sent below comes through this same filter, and would otherwise
        // be replaced by another without end.
        if (!widget || !qobject_cast<QMessageBox*>(widget->window()) || key->key() == Qt::Key_Escape ||
            !closesWindow(*key))
            return false;
        // The box takes the key before any shortcut does, and answers it as it answers Escape.
        if (type == QEvent::ShortcutOverride) {
            event->accept();
            return false;
        }
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &escape);
        return true;
    }
};

} // namespace

void closeBoxesByTheWindowKey(QObject& owner) {
    // Installed on the application because keys go to the focused widget, often a button inside
    // the box; as a child of the owner, the filter ends with it.
    qApp->installEventFilter(new BoxCloseKey(&owner));
}

} // namespace tandro::ui::qt
