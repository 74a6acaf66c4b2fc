#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPalette>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "ui/core/styles.hpp"

namespace tandro::ui::qt {

// Which appearance the person wants: the desktop's, or always light or dark.
enum class AppearanceSetting { system, light, dark };

// "light", "dark"; anything else follows the system.
AppearanceSetting appearanceSettingFrom(std::string_view text);

// Where the desktop's preference comes from. `start` asks once and then follows changes; every answer reaches
// `answer` on the main thread: the preference, or nothing when there is none. `notRunning` is told when the
// portal is not running yet (the bus starts it on demand): its first answer then comes too late to wait for.
class AppearancePortal {
public:
    virtual ~AppearancePortal() = default;
    virtual void start(std::function<void(std::optional<ColorScheme>)> answer,
                       std::function<void()> notRunning) = 0;
};

// The freedesktop settings portal over a bus, the session bus by default ("org.freedesktop.appearance"
// "color-scheme": 1 dark, 2 light): an asynchronous read and the change signal; nothing waits for its answer.
// While the portal is not running yet, what it would answer comes at once from `stored` (by default where
// the desktop keeps it, `storedColorScheme`), and the portal's own answers follow once it is up.
std::unique_ptr<AppearancePortal> settingsPortal();
std::unique_ptr<AppearancePortal> settingsPortal(const QDBusConnection& bus);
std::unique_ptr<AppearancePortal> settingsPortal(const QDBusConnection& bus,
                                                 std::function<std::optional<ColorScheme>()> stored);

// A palette whose window colour is dark asks for the dark scheme.
ColorScheme paletteColorScheme(const QPalette& palette);

// The forced scheme when the setting forces one, else the portal's preference, else the palette's.
ColorScheme resolveColorScheme(AppearanceSetting setting, std::optional<ColorScheme> portal,
                               const QPalette& palette);

// Follows the desktop's appearance. Until the portal answers, the scheme is the desktop palette's (the one
// in force when the monitor was made, or a later one the desktop set; never the program's own). The portal
// is asked at once without waiting: the monitor is settled at its first answer, at once when the portal is
// not running yet (it is not waited for while the bus starts it), or after `settleMs` when the bus is slow,
// and windows hold their first picture until then, so that it shows the scheme the program goes
// on to show. It listens for the portal's changes and for the desktop's palette changes, and says when the
// scheme in force changes: once when the portal's answer differs from the palette's, never when they agree;
// a preference that goes away falls back to the desktop's palette.
class AppearanceMonitor : public QObject {
    Q_OBJECT
public:
    explicit AppearanceMonitor(AppearanceSetting setting, QObject* parent = nullptr);
    AppearanceMonitor(AppearanceSetting setting, std::unique_ptr<AppearancePortal> portal,
                      QObject* parent = nullptr);
    ~AppearanceMonitor() override;

    static constexpr int settleMs = 300;

    // Asks the portal (once, when the setting follows the desktop); the constructor does.
    void start();
    // Whether the first answer has come (or is not waited for any longer).
    [[nodiscard]] bool isSettled() const { return settled_; }
    // Makes `palette`, which the program draws in its scheme, the application's, without taking it for the
    // desktop's.
    void applyOwnPalette(const QPalette& palette);

    [[nodiscard]] ColorScheme scheme() const { return scheme_; }
    [[nodiscard]] AppearanceSetting setting() const { return setting_; }
    void setSetting(AppearanceSetting setting);

Q_SIGNALS:
    void schemeChanged(tandro::ui::ColorScheme scheme);
    void settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();
    void settle();

    AppearanceSetting setting_;
    std::unique_ptr<AppearancePortal> source_;
    bool started_ = false;
    bool settled_ = false;
    bool applying_ = false;
    QPalette desktop_;
    std::optional<ColorScheme> portal_;
    ColorScheme scheme_ = ColorScheme::light;
};

} // namespace tandro::ui::qt
