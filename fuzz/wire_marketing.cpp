// Marketing wire types of every shape the area has: records, copies of a shape, and unions.
#include "api/wire/marketing/insights.hpp"
#include "api/wire/marketing/map_rank.hpp"
#include "api/wire/marketing/marketing_overview.hpp"
#include "api/wire/marketing/presence_found.hpp"
#include "api/wire/marketing/presence_pages.hpp"
#include "fuzz/support/wire.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(wire_marketing) {
    fuzz::wireTypes<MarketingListResponse, MarketingOverviewResponse, MapRankResponse, MapRankCheckEvent,
                    InsightsWebsiteResponse, FoundListingsResponse, MarketingSocialPostNewBody,
                    MarketingEmailCampaignResponse>(input);
}
