/*
 * Describes menu entries as plain values. Static functions make an entry of each type, and the
 * chained setters then fill in its optional parts while it is still a temporary. Submenus and
 * sections hold entries of their own, so a menu is a tree.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/shortcut.hpp"
#include "ui/core/styles.hpp"
#include "ui/core/words.hpp"

namespace tandro::ui {

// One entry of a menu, a context menu, a tray menu or a menu command.
struct MenuItem {
    enum class Type : std::uint8_t { action, submenu, divider, section };

    Type type = Type::action;
    std::string title{};
    std::optional<std::string> symbol{};
    ButtonRole role = ButtonRole::normal;
    bool checked = false;
    bool disabled = false;
    std::optional<KeyboardShortcut> shortcut{};
    // Filled by `button` alone; the other static functions leave it empty, and calling an empty
    // std::function throws.
    std::function<void()> action;
    std::vector<MenuItem> items{}; // of a submenu or a section

    static MenuItem button(Words title, std::function<void()> action) {
        MenuItem m;
        m.title = std::move(title).str();
        m.action = std::move(action);
        return m;
    }
    static MenuItem submenu(Words title, std::vector<MenuItem> items) {
        MenuItem m;
        m.type = Type::submenu;
        m.title = std::move(title).str();
        m.items = std::move(items);
        return m;
    }
    static MenuItem section(Words title, std::vector<MenuItem> items) {
        MenuItem m;
        m.type = Type::section;
        m.title = std::move(title).str();
        m.items = std::move(items);
        return m;
    }
    static MenuItem divider() {
        MenuItem m;
        m.type = Type::divider;
        return m;
    }

    // The setters work only on temporaries or moved entries and return a reference to that same
    // object. Store the result in a MenuItem by value: a reference kept past the full expression
    // would dangle.
    MenuItem&& withSymbol(std::string name) && {
        symbol = std::move(name);
        return std::move(*this);
    }
    MenuItem&& withRole(ButtonRole r) && {
        role = r;
        return std::move(*this);
    }
    MenuItem&& withChecked(bool on) && {
        checked = on;
        return std::move(*this);
    }
    // True disables the entry, despite the parameter's name.
    MenuItem&& withDisabled(bool off) && {
        disabled = off;
        return std::move(*this);
    }
    MenuItem&& withShortcut(KeyboardShortcut s) && {
        shortcut = std::move(s);
        return std::move(*this);
    }
};

using MenuBuilder = std::function<std::vector<MenuItem>()>;

} // namespace tandro::ui
