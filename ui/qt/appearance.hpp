#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QPalette>

#include <optional>
#include <string_view>

#include "ui/core/styles.hpp"

namespace tandro::ui::qt {

// Which appearance the person wants: the desktop's, or always light or dark.
enum class AppearanceSetting { system, light, dark };

// "light", "dark"; anything else follows the system.
AppearanceSetting appearanceSettingFrom(std::string_view text);

// The desktop's preference as the freedesktop settings portal reports it ("org.freedesktop.appearance"
// "color-scheme": 1 dark, 2 light), or nothing when there is no portal or no preference.
std::optional<ColorScheme> portalColorScheme();

// A palette whose window colour is dark asks for the dark scheme.
ColorScheme paletteColorScheme(const QPalette& palette);

// The forced scheme when the setting forces one, else the portal's preference, else the palette's.
ColorScheme resolveColorScheme(AppearanceSetting setting, std::optional<ColorScheme> portal,
                               const QPalette& palette);

// Follows the desktop's appearance: reads it once, listens for the portal's change signal and for palette
// changes, and says when the scheme in force changes.
class AppearanceMonitor : public QObject {
    Q_OBJECT
public:
    explicit AppearanceMonitor(AppearanceSetting setting, QObject* parent = nullptr);

    [[nodiscard]] ColorScheme scheme() const { return scheme_; }
    [[nodiscard]] AppearanceSetting setting() const { return setting_; }
    void setSetting(AppearanceSetting setting);

Q_SIGNALS:
    void schemeChanged(tandro::ui::ColorScheme scheme);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void update();

    AppearanceSetting setting_;
    std::optional<ColorScheme> portal_;
    ColorScheme scheme_ = ColorScheme::light;
};

} // namespace tandro::ui::qt
