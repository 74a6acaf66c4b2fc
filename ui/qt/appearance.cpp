#include "ui/qt/appearance.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QEvent>

namespace tandro::ui::qt {

namespace {

constexpr const char* portalService = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* appearanceGroup = "org.freedesktop.appearance";
constexpr const char* schemeKey = "color-scheme";
// The portal answers at once or not at all; start-up must not wait for a missing one.
constexpr int portalTimeoutMs = 250;

std::optional<ColorScheme> schemeFromPortalValue(const QVariant& value) {
    QVariant v = value;
    // The value comes wrapped in one or two variants, depending on the portal's version.
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint n = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (n == 1)
        return ColorScheme::dark;
    if (n == 2)
        return ColorScheme::light;
    return std::nullopt;
}

} // namespace

AppearanceSetting appearanceSettingFrom(std::string_view text) {
    if (text == "light")
        return AppearanceSetting::light;
    if (text == "dark")
        return AppearanceSetting::dark;
    return AppearanceSetting::system;
}

std::optional<ColorScheme> portalColorScheme() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
    call << QString::fromLatin1(appearanceGroup) << QString::fromLatin1(schemeKey);
    QDBusMessage reply = bus.call(call, QDBus::Block, portalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return schemeFromPortalValue(reply.arguments().first());
}

ColorScheme paletteColorScheme(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? ColorScheme::dark : ColorScheme::light;
}

ColorScheme resolveColorScheme(AppearanceSetting setting, std::optional<ColorScheme> portal,
                               const QPalette& palette) {
    switch (setting) {
    case AppearanceSetting::light:
        return ColorScheme::light;
    case AppearanceSetting::dark:
        return ColorScheme::dark;
    case AppearanceSetting::system:
        break;
    }
    return portal ? *portal : paletteColorScheme(palette);
}

AppearanceMonitor::AppearanceMonitor(AppearanceSetting setting, QObject* parent)
    : QObject(parent), setting_(setting) {
    if (setting_ == AppearanceSetting::system)
        portal_ = portalColorScheme();
    QDBusConnection::sessionBus().connect(portalService, portalPath, settingsInterface, "SettingChanged",
                                          this, SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    if (qApp)
        qApp->installEventFilter(this);
    scheme_ = resolveColorScheme(setting_, portal_, QApplication::palette());
}

void AppearanceMonitor::setSetting(AppearanceSetting setting) {
    setting_ = setting;
    if (setting_ == AppearanceSetting::system && !portal_)
        portal_ = portalColorScheme();
    update();
}

bool AppearanceMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        update();
    return QObject::eventFilter(watched, event);
}

void AppearanceMonitor::portalSettingChanged(const QString& group, const QString& key,
                                             const QDBusVariant& value) {
    if (group != QLatin1String(appearanceGroup) || key != QLatin1String(schemeKey))
        return;
    portal_ = schemeFromPortalValue(value.variant());
    update();
}

void AppearanceMonitor::update() {
    const ColorScheme now = resolveColorScheme(setting_, portal_, QApplication::palette());
    if (now == scheme_)
        return;
    scheme_ = now;
    Q_EMIT schemeChanged(now);
}

} // namespace tandro::ui::qt
