#pragma once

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
// `answer` on the main thread: the preference, or nothing when there is none.
class AppearancePortal {
public:
    virtual ~AppearancePortal() = default;
    virtual void start(std::function<void(std::optional<ColorScheme>)> answer) = 0;
};

// The freedesktop settings portal over the session bus ("org.freedesktop.appearance" "color-scheme": 1 dark,
// 2 light): an asynchronous read and the change signal; nothing waits for its answer.
std::unique_ptr<AppearancePortal> settingsPortal();

// A palette whose window colour is dark asks for the dark scheme.
ColorScheme paletteColorScheme(const QPalette& palette);

// The forced scheme when the setting forces one, else the portal's preference, else the palette's.
ColorScheme resolveColorScheme(AppearanceSetting setting, std::optional<ColorScheme> portal,
                               const QPalette& palette);

// Follows the desktop's appearance. Until the portal answers, the scheme is the palette's; the portal is
// asked only once a window has painted (or `start` is called), so the start never waits on the bus.
// It listens for the portal's changes and for palette changes, and says when the scheme in force changes:
// once when the portal's answer differs from the palette's, never when they agree.
class AppearanceMonitor : public QObject {
    Q_OBJECT
public:
    explicit AppearanceMonitor(AppearanceSetting setting, QObject* parent = nullptr);
    AppearanceMonitor(AppearanceSetting setting, std::unique_ptr<AppearancePortal> portal,
                      QObject* parent = nullptr);
    ~AppearanceMonitor() override;

    // Asks the portal now (when the setting follows the desktop) instead of after the first paint.
    void start();

    [[nodiscard]] ColorScheme scheme() const { return scheme_; }
    [[nodiscard]] AppearanceSetting setting() const { return setting_; }
    void setSetting(AppearanceSetting setting);

Q_SIGNALS:
    void schemeChanged(tandro::ui::ColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    AppearanceSetting setting_;
    std::unique_ptr<AppearancePortal> source_;
    bool started_ = false;
    std::optional<ColorScheme> portal_;
    ColorScheme scheme_ = ColorScheme::light;
};

} // namespace tandro::ui::qt
