#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace tandro::ui::qt {

// Renders a window as it is now into an image, also on Qt's offscreen platform: pending layout and paint
// work runs first, so the picture shows the latest build.
QImage renderWindow(QWidget& window);

// Renders the window and writes it as PNG, creating the folder; returns false when the file cannot be
// written.
bool saveScreenshot(QWidget& window, const QString& path);

} // namespace tandro::ui::qt
