#pragma once

#include <QAccessible>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/core/styles.hpp"

namespace tandro::ui::qt {

// What a screen reader needs to know about a node beyond its widget: its traits from the tree, whether it
// is a row of a list (and whether that row is the selected one), and whether a tap on it acts.
struct AccessibleFacts {
    AccessibilityTrait traits = AccessibilityTrait::none;
    bool tappable = false;
    // An element that contains its children under a label of its own.
    bool group = false;
    // An element that stands for its children (combines them, or ignores them for its own label).
    bool combined = false;
    bool listRow = false;
    // Set for the rows of a list that has a selection.
    std::optional<bool> rowSelected;
    // Left out for assistive technology, with what it holds.
    bool hidden = false;
    // What it is at now ("3 of 5", "On"), said after its name.
    QString value;
    // What a screen reader's press runs.
    std::function<void()> action;
};

// Marks a plain widget of the renderer (a list's column of rows) with the role it plays; the accessibility
// factory (installAccessibility) reads it.
inline constexpr const char* kAccessibleRoleProperty = "tandroAccessibleRole";
inline void setAccessibleRole(QWidget& widget, QAccessible::Role role) {
    widget.setProperty(kAccessibleRoleProperty, static_cast<int>(role));
}

// Give a widget its name or description for assistive technology only where it differs: Qt 6.4 tells its
// bridge of every one set, the same or not, and each sync sets every view's, a flood of changes that are
// none.
inline void setAccessibleNameOf(QWidget& widget, const QString& name) {
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
}
inline void setAccessibleDescriptionOf(QWidget& widget, const QString& description) {
    if (widget.accessibleDescription() != description)
        widget.setAccessibleDescription(description);
}

} // namespace tandro::ui::qt
