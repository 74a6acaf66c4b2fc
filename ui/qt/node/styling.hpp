#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include "ui/qt/node/render_context.hpp"
#include "ui/runtime/instance.hpp"

namespace tandro::ui::qt {

// The colour text and symbols of a node take: the tree's foreground, else what the parent gives, else ink.
QColor foregroundColor(const Instance& inst, const Inherit& in, RenderContext& ctx);
// The font in force at a node.
QFont fontOf(const Instance& inst);
// The palette of the desktop's own controls (fields, menus, check boxes) in a window's scheme.
QPalette widgetPalette(ColorResolver& colors);
// A text in the case the environment asks for.
QString cased(const QString& text, TextCase c);
// The text of a label subtree, for controls that show plain text.
std::string plainText(const Instance& inst);
// What a screen reader reads of a subtree: its texts, a part with a label of its own read by that label.
std::string spokenWords(const Instance& inst);
// Whether a node is a section's header or inside one.
bool inSectionHeader(const Instance& inst);

} // namespace tandro::ui::qt
