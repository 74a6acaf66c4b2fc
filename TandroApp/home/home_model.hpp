#pragma once

#include "TandroApp/home/today_caching.hpp"
#include "TandroApp/session/space.hpp"
#include "api/wire/reports/today_overview_response.hpp"
#include "base/async/task.hpp"
#include "base/async/time.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

class APIClient;
class SettingsStore;

namespace app {
class OffMain;
}

/// One booking of the day as Home shows it.
struct DayBooking {
    std::string id{};
    rt::WallTime start{};
    rt::WallTime end{};
    std::string name{};
    std::string type{};

    bool operator==(const DayBooking&) const = default;
};

/// The personal part of Home: the person's own day, or why it is closed.
struct MeState {
    TodayOverviewResponse::Me day;

    bool operator==(const MeState&) const = default;

    /// From the `me` part of a day overview; none without one.
    static std::optional<MeState> from(const std::optional<TodayOverviewResponse::Me>& me);
};

/// The Home screen's model of the day across the current space. Loading the day comes with the Home screen.
class HomeModel final : public rt::Observable {
public:
    HomeModel(std::shared_ptr<APIClient> client, std::shared_ptr<TodayCaching> cache,
              std::shared_ptr<SettingsStore> defaults, std::shared_ptr<app::OffMain> files);

    rt::Prop<std::optional<std::string>> orgId{};
    rt::Prop<std::optional<TodayOverviewResponse>> today{};
    rt::Prop<std::optional<MeState>> me{};
    rt::Prop<std::optional<std::vector<DayBooking>>> dayBookings{};
    rt::Prop<std::optional<Problem>> problem{};
    rt::Prop<bool> loading{false};

    /// Loads the day of the space. Failures end up in `problem`; never throws.
    rt::Task<void> load(Space space);
    /// Clears the model and empties the day cache (off the main thread when the cache is not instant).
    void reset();
    /// Puts the demo's bookings of the day in place; no request.
    void showDemoDay(std::vector<DayBooking> bookings) { dayBookings = std::move(bookings); }

private:
    std::shared_ptr<APIClient> client_;
    std::shared_ptr<TodayCaching> cache_;
    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<app::OffMain> files_;
};

} // namespace tandro
