#include "ui/qt/windows/screenshot.hpp"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>

namespace tandro::ui::qt {

QImage renderWindow(QWidget& window) {
    // Posted layout requests and polish events must run before the widgets are drawn.
    QApplication::sendPostedEvents();
    if (QLayout* layout = window.layout())
        layout->activate();
    QApplication::sendPostedEvents();
    return window.grab().toImage();
}

bool saveScreenshot(QWidget& window, const QString& path) {
    const QImage image = renderWindow(window);
    if (image.isNull())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

} // namespace tandro::ui::qt
