/*
 * Names the choices views make about looks, roles and surroundings, as small enums with hardly any
 * behaviour of their own. Nearly all are plain alternatives, one value at a time, and the first
 * value is the one zero initialization gives. The accessibility traits are the exception: they are
 * bits, joined, masked and tested with the operators beside them.
 */
#pragma once

#include <cstdint>

namespace tandro::ui {

enum class ButtonRole : std::uint8_t { normal, destructive, cancel };
enum class ButtonStyle : std::uint8_t { automatic, plain, borderless, bordered, borderedProminent, link };
enum class TextFieldStyle : std::uint8_t { automatic, plain, roundedBorder };
enum class LabelStyle : std::uint8_t { automatic, titleAndIcon, titleOnly, iconOnly };
enum class ToggleStyle : std::uint8_t { automatic, toggleSwitch, checkbox, button };
enum class PickerStyle : std::uint8_t { automatic, menu, segmented, inline_, radioGroup };
enum class ListStyle : std::uint8_t { automatic, plain, sidebar, inset };
enum class FormStyle : std::uint8_t { automatic, grouped, columns };
enum class ControlSize : std::uint8_t { mini, small, regular, large };
enum class BlendMode : std::uint8_t { normal, plusLighter, multiply, screen };
enum class TextCase : std::uint8_t { none, uppercase, lowercase };

// What a text field holds, so the system may offer to fill it.
enum class ContentType : std::uint8_t {
    none,
    username,
    password,
    newPassword,
    emailAddress,
    oneTimeCode,
    url,
    name
};

// Each trait is one bit, so a new one must take a free power of two; 256 and 512 are already used
// by the traits in row_list.hpp.
enum class AccessibilityTrait : std::uint16_t {
    none = 0,
    button = 1,
    header = 2,
    selected = 4,
    staticText = 8,
    image = 16,
    link = 32,
    updatesFrequently = 64,
    isModal = 128,
};
constexpr AccessibilityTrait operator|(AccessibilityTrait a, AccessibilityTrait b) {
    return static_cast<AccessibilityTrait>(static_cast<std::uint16_t>(a) | static_cast<std::uint16_t>(b));
}
constexpr AccessibilityTrait operator&(AccessibilityTrait a, AccessibilityTrait b) {
    return static_cast<AccessibilityTrait>(static_cast<std::uint16_t>(a) & static_cast<std::uint16_t>(b));
}
// The cast cuts the complement back to sixteen bits, so `set & ~selected` clears that trait and
// keeps the others, those declared elsewhere included: 5 & ~4 leaves 1, `button`.
constexpr AccessibilityTrait operator~(AccessibilityTrait a) {
    return static_cast<AccessibilityTrait>(~static_cast<std::uint16_t>(a));
}
// True when the two share a bit: for a joined `t` one of its traits is enough, and asking for
// `none` always gives false.
constexpr bool has(AccessibilityTrait set, AccessibilityTrait t) {
    return (static_cast<std::uint16_t>(set) & static_cast<std::uint16_t>(t)) != 0;
}

// How an element treats its children for assistive technology.
enum class AccessibilityChildren : std::uint8_t { combine, contain, ignore };

enum class ToolbarPlacement : std::uint8_t {
    automatic,
    primaryAction,
    confirmationAction,
    cancellationAction,
    navigation,
    status,
};

// The keyboard role of a button: Return for the default action, Escape for the cancel action.
enum class ShortcutRole : std::uint8_t { none, defaultAction, cancelAction };

enum class ColorScheme : std::uint8_t { light, dark };
enum class LayoutWidth : std::uint8_t { wide, narrow };
enum class ScenePhase : std::uint8_t { active, inactive, background };

} // namespace tandro::ui
