/*
 * Chooses the light or dark scheme and announces when it changes. A forced setting wins; otherwise
 * the portal's latest answer counts, and without one the lightness of the desktop's window colour.
 * AppearanceMonitor takes in both sources, D-Bus answers and application palette events, and
 * passes each to update(), which resolves again and emits only on a difference. settle() ends the
 * first wait, once, on an answer, a forced setting or the timer.
 */
#include "ui/qt/appearance.hpp"

#include "base/async/qt/posted_events.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QTimer>

#include <utility>

namespace tandro::ui::qt {

namespace {

constexpr const char* portalService = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* appearanceGroup = "org.freedesktop.appearance";
constexpr const char* schemeKey = "color-scheme";
// Nothing waits for the answer, so a portal that is being started by the bus may take its time.
constexpr int portalTimeoutMs = 2000;

std::optional<ColorScheme> schemeFromPortalValue(const QVariant& value) {
    // Unwraps as many layers as there are: a variant in a variant holding 1 takes two passes, then
    // reads as dark. A 0, or a value that is no number, gives nothing, which leaves the choice to
    // the palette.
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
    void start(std::function<void(std::optional<ColorScheme>)> answer) override {
        answer_ = std::move(answer);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            answer_(std::nullopt);
            return;
        }
        // Subscribed before the read goes out, so a change made while the read is under way is not
        // missed. The slot is looked up by this text at run time, so it must stay in step with
        // settingChanged.
        bus.connect(portalService, portalPath, settingsInterface, "SettingChanged", this,
                    SLOT(settingChanged(QString, QString, QDBusVariant)));
        QDBusMessage call =
            QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, "Read");
        call << QString::fromLatin1(appearanceGroup) << QString::fromLatin1(schemeKey);
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, portalTimeoutMs), this);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                         [this](QDBusPendingCallWatcher* w) {
                             w->deleteLater();
                             const QDBusMessage reply = w->reply();
                             // An error or a timeout comes as a message of another type. It is
                             // still answered, with nothing, because the monitor settles on an
                             // answer whatever it holds.
                             if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                                 answer_(std::nullopt);
                                 return;
                             }
                             answer_(schemeFromPortalValue(reply.arguments().first()));
                         });
    }

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
        if (group == QLatin1String(appearanceGroup) && key == QLatin1String(schemeKey) && answer_)
            answer_(schemeFromPortalValue(value.variant()));
    }

private:
    std::function<void(std::optional<ColorScheme>)> answer_;
};

} // namespace

std::unique_ptr<AppearancePortal> settingsPortal() {
    return std::make_unique<SettingsPortal>();
}

AppearanceSetting appearanceSettingFrom(std::string_view text) {
    if (text == "light")
        return AppearanceSetting::light;
    if (text == "dark")
        return AppearanceSetting::dark;
    return AppearanceSetting::system;
}

ColorScheme paletteColorScheme(const QPalette& palette) {
    // Grey 32 of 255 has a lightness of about 0.13 and gives dark; exactly half gives light.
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
    // Set before start(), since without a bus the portal answers inside that call and update()
    // compares with scheme_.
    scheme_ = resolveColorScheme(setting_, portal_, desktop_);
    // Asked at once and never waited for: the windows hold their first picture until it answers, for a
    // moment at most, so that it is drawn in the scheme the program goes on to show.
    start();
    // A forced setting or an immediate answer has settled by now. The timer covers an answer still
    // to come, and settle() ignores whichever arrives second.
    if (!settled_)
        QTimer::singleShot(settleMs, this, [this] { settle(); });
}

AppearanceMonitor::~AppearanceMonitor() = default;

void AppearanceMonitor::start() {
    // A forced setting has no answer to wait for, so it settles at once. started_ stays false
    // then, and a later switch to system still asks the portal.
    if (started_ || setting_ != AppearanceSetting::system || !source_) {
        if (!started_)
            settle();
        return;
    }
    started_ = true;
    source_->start([this](std::optional<ColorScheme> scheme) {
        // The scheme is updated first, so a receiver of settled() already sees what this answer
        // led to.
        portal_ = scheme;
        update();
        settle();
    });
}

void AppearanceMonitor::settle() {
    if (settled_)
        return;
    settled_ = true;
    Q_EMIT settled();
}

void AppearanceMonitor::applyOwnPalette(const QPalette& palette) {
    // While the flag is up, eventFilter leaves desktop_ alone. Without it, a dark palette set here
    // would be read back as the desktop's own preference.
    applying_ = true;
    QApplication::setPalette(palette);
    applying_ = false;
}

void AppearanceMonitor::setSetting(AppearanceSetting setting) {
    // Once started, the portal keeps refreshing portal_ even under a forced setting, so going back
    // to system needs no second read.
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
