#include "ui/qt/desktop/server_time.hpp"

#include <utility>

#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace tandro::ui::qt {

namespace {

// Qt's X11 platform, where the program runs on it, and its screen.
QPlatformNativeInterface* x11(QScreen*& screen) {
    screen = QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return QGuiApplication::platformNativeInterface();
}

} // namespace

void afterServerNow(QWindow& window, std::function<void()> then) {
    QMetaObject::invokeMethod(
        &window,
        [w = QPointer<QWindow>(&window), then = std::move(then)] {
            QScreen* screen = nullptr;
            QPlatformNativeInterface* native = w ? x11(screen) : nullptr;
            // Qt's own round trip for the X server's time now, taken as the time of what it asks next.
            using SetTime = void (*)(QScreen*, std::uint32_t);
            if (native)
                if (auto set = reinterpret_cast<SetTime>(reinterpret_cast<void (*)()>(
                        native->nativeResourceFunctionForScreen(QByteArrayLiteral("setapptime")))))
                    if (const auto now = static_cast<std::uint32_t>(reinterpret_cast<quintptr>(
                            native->nativeResourceForScreen(QByteArrayLiteral("gettimestamp"), screen))))
                        set(screen, now);
            then();
        },
        Qt::QueuedConnection);
}

std::uint32_t personsLastInputTime() {
    QScreen* screen = nullptr;
    QPlatformNativeInterface* native = x11(screen);
    return native ? static_cast<std::uint32_t>(reinterpret_cast<quintptr>(
                        native->nativeResourceForScreen(QByteArrayLiteral("appusertime"), screen)))
                  : 0;
}

} // namespace tandro::ui::qt
