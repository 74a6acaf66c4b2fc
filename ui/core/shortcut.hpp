#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tandro::ui {

// Modifier keys as views name them; the renderer maps them to the desktop's keys (command to Ctrl, and so
// on).
enum class KeyModifiers : std::uint8_t {
    none = 0,
    command = 1,
    shift = 2,
    option = 4,
    control = 8,
};
constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
    return static_cast<KeyModifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
// Whether `set` holds the modifier `m`.
constexpr bool has(KeyModifiers set, KeyModifiers m) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(m)) != 0;
}

// A key: a single character ("l", ".") or a named key ("return", "escape", "delete", "space", "tab",
// "upArrow", "downArrow", "leftArrow", "rightArrow").
struct Key {
    std::string name{};
    bool operator==(const Key&) const = default;

    Key() = default;
    Key(const char* n) : name(n) {}
    explicit Key(std::string n) : name(std::move(n)) {}

    static Key returnKey() { return Key("return"); }
    static Key escape() { return Key("escape"); }
    static Key deleteKey() { return Key("delete"); }
    static Key space() { return Key("space"); }
    static Key tab() { return Key("tab"); }
};

struct KeyboardShortcut {
    Key key{};
    KeyModifiers modifiers = KeyModifiers::command;
    bool operator==(const KeyboardShortcut&) const = default;

    // Text for diagnostics, such as "command+return".
    [[nodiscard]] std::string describe() const;
};

// A key going down anywhere in the app, as a key-down handler sees it before any view does: the key with its
// modifiers, and the id of the window that has the keys (empty when none of the app's windows has them).
struct KeyDown {
    KeyboardShortcut key{};
    std::string window{};
    bool operator==(const KeyDown&) const = default;
};

} // namespace tandro::ui
