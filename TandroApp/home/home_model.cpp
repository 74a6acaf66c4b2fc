#include "TandroApp/home/home_model.hpp"

#include "TandroApp/shell/off_main.hpp"

namespace tandro {

std::optional<MeState> MeState::from(const std::optional<TodayOverviewResponse::Me>& me) {
    if (!me)
        return std::nullopt;
    return MeState{*me};
}

HomeModel::HomeModel(std::shared_ptr<APIClient> client, std::shared_ptr<TodayCaching> cache,
                     std::shared_ptr<SettingsStore> defaults, std::shared_ptr<app::OffMain> files)
    : client_(std::move(client)), cache_(std::move(cache)), defaults_(std::move(defaults)),
      files_(std::move(files)) {}

rt::Task<void> HomeModel::load(Space space) {
    // The day itself is read by the Home screen's own work; here the model follows the space.
    if (orgId.peek() != space.businessId) {
        orgId = space.businessId;
        today = std::nullopt;
        dayBookings = std::nullopt;
    }
    co_return;
}

void HomeModel::reset() {
    orgId = std::nullopt;
    today = std::nullopt;
    me = std::nullopt;
    dayBookings = std::nullopt;
    problem = std::nullopt;
    loading = false;
    if (cache_->loadsInstantly() || !files_)
        cache_->clear();
    else
        files_->send([cache = cache_] { cache->clear(); });
}

} // namespace tandro
