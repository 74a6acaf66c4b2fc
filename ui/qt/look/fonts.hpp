#pragma once

#include <QFont>

#include <thread>

#include "ui/core/font.hpp"

namespace tandro::ui::qt {

// The point size the desktop shows a text style at (one point is one logical pixel).
double pointSize(TextStyle style);

// The system font for a font description; unset choices take the body style at regular weight.
QFont qtFont(const Font& font);

// Reads Qt's font database and the fallbacks of the body font on a thread of its own, once the application
// object exists: both are kept for every thread, so the first text on the main thread finds them read. The
// thread is joined before the application goes (an empty one when no thread could start).
[[nodiscard]] std::jthread preloadFonts();

} // namespace tandro::ui::qt
