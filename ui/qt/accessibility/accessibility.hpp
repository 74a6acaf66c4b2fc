#pragma once

#include <QAccessible>
#include <QWidget>

#include <functional>

#include "ui/qt/node/accessible_facts.hpp"

#include "base/log/logger.hpp"

namespace tandro::ui::qt {

class NodeView;

// Gives the renderer's widgets real roles on the desktop's accessibility bus (AT-SPI through Qt's bridge):
// texts are static text (headers headings), pressable views buttons, a button among siblings one of which is
// marked selected a radio button with its checked state, lists (and columns marked ui::rowListTrait) lists of
// list items with the selected row selected. A node's label and hint name its button or text when the node is
// one; an element that only groups (a label of its own, or children it stands for) is a panel with that name.
// Installed once for the process; every host installs it. What goes wrong with Qt's bridge goes to the first
// `logger` given.
void installAccessibility();
void installAccessibility(const log::Logger& logger);
// Sees each event given to Qt's bridge, after those it is not given are left out: what a screen reader is
// told. One watcher at a time; an empty one stops watching.
void watchToldEvents(std::function<void(const QAccessibleEvent&)> watcher);
// How a choice's move is known to be the person's: whether their last input was a key in `window` just now
// (the focus layer, which follows the person's input, tells). Only a choice moved so is told as the active
// descendant of the field with the keyboard; one the program or the pointer moved is not the field's keys'.
void followKeysBy(std::function<bool(const QWidget& window)> keyedJustNow);

// The role a node's own widget takes, from its facts and its siblings.
QAccessible::Role nodeRole(const NodeView& view);
// Whether a button is one of a set of choices (a sibling or itself carries the selected trait).
bool isChoice(const NodeView& view);

// Says a text to assistive technology: an AT-SPI announcement event of the application (polite, or
// assertive when `high`), sent on the accessibility bridge's own connection so that the screen reader knows
// whose it is. False when the bridge is not on the accessibility bus.
bool announce(const QString& text, bool high);

// What shows of a widget, in global coordinates: its rectangle cut by each view around it up to its window
// (a scroll view's viewport, the window); empty where it is hidden.
[[nodiscard]] QRect seenRect(const QWidget* w);
// The state Qt gives a widget, with what the tree and the window say of it: left out for assistive
// technology, or in a window never put on the screen (invisible), or wholly outside what its window shows of
// it, scrolled away or past the window's edge (offscreen: visible, not showing). A widget partly in view is
// showing.
[[nodiscard]] QAccessible::State seenState(QAccessible::State s, const QWidget* w);
// The same for a part of a widget that is no widget itself (a list's cell, a menu's item, a tab), at `part`
// in global coordinates: hidden with its widget (the items of a closed picker), offscreen where it lies
// outside what shows of it.
[[nodiscard]] QAccessible::State seenState(QAccessible::State s, const QRect& part, const QWidget* w);

// Puts a popover's popup window in the accessible tree, among the application's windows.
void markPopover(QWidget& window);

} // namespace tandro::ui::qt
