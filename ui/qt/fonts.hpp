#pragma once

#include <QFont>

#include "ui/core/font.hpp"

namespace tandro::ui::qt {

// The point size the desktop shows a text style at (one point is one logical pixel).
double pointSize(TextStyle style);

// The system font for a font description; unset choices take the body style at regular weight.
QFont qtFont(const Font& font);

} // namespace tandro::ui::qt
