#include "ui/qt/desktop/appearance.hpp"

#include "base/async/qt/posted_events.hpp"
#include "platform/portal/desktop_portal.hpp"
#include "ui/qt/desktop/desktop_scheme.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace tandro::ui::qt {

namespace {

using platform::portal::kName;
using platform::portal::kPath;
using platform::portal::kSettings;
constexpr const char* appearanceGroup = "org.freedesktop.appearance";
constexpr const char* schemeKey = "color-scheme";
constexpr const char* busService = "org.freedesktop.DBus";
constexpr const char* busPath = "/org/freedesktop/DBus";
// A portal that is being started by the bus may take its time: its answer still recolours the windows.
constexpr int portalTimeoutMs = 2000;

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

// The freedesktop settings portal: one asynchronous read, then its change signal.
class SettingsPortal : public QObject, public AppearancePortal {
    Q_OBJECT
public:
    SettingsPortal(QDBusConnection bus, std::function<std::optional<ColorScheme>()> stored)
        : bus_(std::move(bus)), stored_(std::move(stored)) {}

    void start(std::function<void(std::optional<ColorScheme>)> answer,
               std::function<void()> notRunning) override {
        answer_ = std::move(answer);
        if (!bus_.isConnected()) {
            answer_(std::nullopt);
            return;
        }
        // The whole message: a slot taking the value's own type is found only once that type is registered
        // by name, and otherwise the connection fails without a word.
        if (!bus_.connect(kName, kPath, kSettings, "SettingChanged", this,
                          SLOT(settingChanged(QDBusMessage))))
            qWarning("The desktop's appearance changes cannot be followed: %s",
                     qPrintable(bus_.lastError().message()));
        // Whether the portal runs now, which the bus says at once; one that it is starting is not waited for:
        // what it will answer is read where the desktop keeps it.
        QDBusMessage owned = QDBusMessage::createMethodCall(busService, busPath, busService, "NameHasOwner");
        owned << QString::fromLatin1(kName);
        auto* owner = new QDBusPendingCallWatcher(bus_.asyncCall(owned), this);
        QObject::connect(owner, &QDBusPendingCallWatcher::finished, this,
                         [this, notRunning = std::move(notRunning)](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             const QDBusPendingReply<bool> reply = *w;
                             if (reply.isValid() && reply.value())
                                 return;
                             if (stored_) {
                                 fallback_ = stored_();
                                 answer_(fallback_);
                             }
                             notRunning();
                         });
        QDBusMessage call = QDBusMessage::createMethodCall(kName, kPath, kSettings, "Read");
        call << QString::fromLatin1(appearanceGroup) << QString::fromLatin1(schemeKey);
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, portalTimeoutMs), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [this](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             const QDBusMessage reply = w->reply();
                             // A portal that could not be started (or none) leaves the stored answer
                             // standing.
                             if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                                 answer_(fallback_);
                                 return;
                             }
                             answer_(schemeFromPortalValue(reply.arguments().first()));
                         });
    }

private Q_SLOTS:
    void settingChanged(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        if (args.size() == 3 && args[0].toString() == QLatin1String(appearanceGroup) &&
            args[1].toString() == QLatin1String(schemeKey) && answer_)
            answer_(schemeFromPortalValue(args[2]));
    }

private:
    QDBusConnection bus_;
    std::function<std::optional<ColorScheme>()> stored_;
    // What the desktop keeps, read while the portal was not running; none while it runs.
    std::optional<ColorScheme> fallback_;
    std::function<void(std::optional<ColorScheme>)> answer_;
};

} // namespace

std::unique_ptr<AppearancePortal> settingsPortal() {
    return settingsPortal(QDBusConnection::sessionBus());
}

std::unique_ptr<AppearancePortal> settingsPortal(const QDBusConnection& bus) {
    return settingsPortal(bus, &storedColorScheme);
}

std::unique_ptr<AppearancePortal> settingsPortal(const QDBusConnection& bus,
                                                 std::function<std::optional<ColorScheme>()> stored) {
    return std::make_unique<SettingsPortal>(bus, std::move(stored));
}

AppearanceSetting appearanceSettingFrom(std::string_view text) {
    if (text == "light")
        return AppearanceSetting::light;
    if (text == "dark")
        return AppearanceSetting::dark;
    return AppearanceSetting::system;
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
    : AppearanceMonitor(setting, settingsPortal(), parent) {}

AppearanceMonitor::AppearanceMonitor(AppearanceSetting setting, std::unique_ptr<AppearancePortal> portal,
                                     QObject* parent)
    : QObject(parent), setting_(setting), source_(std::move(portal)), desktop_(QApplication::palette()) {
    if (qApp)
        qApp->installEventFilter(this);
    scheme_ = resolveColorScheme(setting_, portal_, desktop_);
    // Asked at once and never waited for: the windows hold their first picture until it answers, for a
    // moment at most, so that it is drawn in the scheme the program goes on to show.
    start();
    if (!settled_)
        QTimer::singleShot(settleMs, this, [this] { settle(); });
}

AppearanceMonitor::~AppearanceMonitor() = default;

void AppearanceMonitor::start() {
    if (started_ || setting_ != AppearanceSetting::system || !source_) {
        if (!started_)
            settle();
        return;
    }
    started_ = true;
    source_->start(
        [this](std::optional<ColorScheme> scheme) {
            portal_ = scheme;
            update();
            settle();
        },
        [this] { settle(); });
}

void AppearanceMonitor::settle() {
    if (settled_)
        return;
    settled_ = true;
    Q_EMIT settled();
}

void AppearanceMonitor::applyOwnPalette(const QPalette& palette) {
    applying_ = true;
    QApplication::setPalette(palette);
    applying_ = false;
    // Qt's own title bars on Wayland take their colours from the palette once, when they are made: the
    // open windows' are made anew, without hiding the windows, so that they follow the scheme.
    if (QGuiApplication::platformName() != QLatin1String("wayland"))
        return;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        const Qt::WindowFlags flags = window->flags();
        // Menus, popovers and tool tips have no title bar.
        const Qt::WindowType type = window->type();
        if (!window->isVisible() || flags.testFlag(Qt::FramelessWindowHint) ||
            (type != Qt::Window && type != Qt::Dialog))
            continue;
        window->setFlags(flags | Qt::FramelessWindowHint);
        window->setFlags(flags);
    }
}

void AppearanceMonitor::setSetting(AppearanceSetting setting) {
    setting_ = setting;
    start();
    update();
}

bool AppearanceMonitor::eventFilter(QObject* watched, QEvent* event) {
    rt::qt::takeOver(event); // before reading it: a job posted from another thread passes here too
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        // The program's own palette follows the scheme; it says nothing of the desktop's.
        if (!applying_) {
            desktop_ = QApplication::palette();
            update();
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppearanceMonitor::update() {
    const ColorScheme now = resolveColorScheme(setting_, portal_, desktop_);
    if (now == scheme_)
        return;
    scheme_ = now;
    Q_EMIT schemeChanged(now);
}

} // namespace tandro::ui::qt

#include "appearance.moc"
