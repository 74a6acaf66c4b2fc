#pragma once

#include "TandroApp/settings/settings_page.hpp"
#include "api/wire/org/notify_settings.hpp"
#include "api/wire/org/notify_settings_save.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string>

namespace tandro {

/// The "Notifications" page of a business: how much of each kind of activity the person hears about, quiet
/// hours, and the service's e-mails to them. A control sends a one-part save and the answer, the whole
/// settings, replaces the page's copy; nothing changes before it.
class NotificationSettingsModel final : public SettingsPage {
public:
    NotificationSettingsModel(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    rt::Prop<std::optional<NotifySettingsResponse>> settings{};

    rt::Task<void> load();
    rt::Task<void> setLevel(NotifySettingsResponse::Kind::KindType kind, std::string level);
    rt::Task<void> setChannel(NotifySettingsResponse::Kind row, std::optional<bool> push,
                              std::optional<bool> email);
    /// With "custom" both ends travel: the one given and the stored other.
    rt::Task<void> setQuiet(std::string mode, std::optional<std::string> from, std::optional<std::string> to);
    rt::Task<void> setMorningPlan(std::optional<bool> on, std::optional<std::string> at);
    rt::Task<void> setWeeklySummary(bool on);
    rt::Task<void> setOrderCopy(bool on);

    // The page's texts.
    static std::string title(const std::string& kind);
    static std::string detail(const std::string& kind);
    static std::string level(const std::string& level, const std::string& kind = {});
    /// A wall-clock text in the locale's short time style; unchanged when it does not read.
    static std::string clock(const std::string& text, const std::string& locale, const std::string& timeZone);
    /// "H:MM" as that time on the day of the Unix epoch in `timeZone`; none unless exactly two numbers read.
    static std::optional<WallTime> date(const std::string& text, const std::string& timeZone);
    /// "%02d:%02d" of the date's hour and minute in `timeZone`.
    static std::string hhmm(WallTime date, const std::string& timeZone);

private:
    rt::Task<void> save(NotifySettingsSaveBody body);
};

} // namespace tandro
