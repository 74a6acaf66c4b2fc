#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// Marketing: contract rows 152 to 192, in contract order.
// clang-format off
inline constexpr std::array marketing = {
    row("marketingList", get, "marketing", {}, session, org, 200, noBody, noQuery, "MarketingListResponse"),
    row("marketingOverview", get, "marketing/overview", {}, session, org, 200, noBody, "MarketingOverviewQuery", "MarketingOverviewResponse"),
    row("insightsCardMove", post, "marketing/overview/cards", {}, session, org, 200, "InsightsCardMoveBody", noQuery, "InsightsCardMoveResponse"),
    row("mapRank", get, "marketing/map-rank", {}, session, org, 200, noBody, noQuery, "MapRankResponse"),
    row("mapRankCheck", post, "marketing/map-rank/check", {}, session, org | stream, 200, "MapRankCheckBody", noQuery, "MapRankCheckEvent"),
    row("mapRankPlaces", post, "marketing/map-rank/places", {}, session, org, 200, "MapRankPlacesBody", noQuery, "MapRankPlacesResponse"),
    row("insightsWebsite", get, "marketing/insights/website", {}, session, org, 200, noBody, "InsightsWebsiteQuery", "InsightsWebsiteResponse"),
    row("insightsGoogle", get, "marketing/insights/google", {}, session, org, 200, noBody, "InsightsGoogleQuery", "InsightsGoogleResponse"),
    row("insightsLocal", get, "marketing/insights/local", {}, session, org, 200, noBody, "InsightsLocalQuery", "InsightsLocalResponse"),
    row("competitorAdd", post, "marketing/insights/local/competitors", {}, session, org, 201, "CompetitorAddBody", noQuery, "CompetitorAddResponse"),
    row("competitorRemove", delete_, "marketing/insights/local/competitors/:competitorId", {"competitorId"}, session, org, 200, noBody, noQuery, "CompetitorRemoveResponse"),
    row("insightsSales", get, "marketing/insights/sales", {}, session, org, 200, noBody, "InsightsSalesQuery", "InsightsSalesResponse"),
    row("insightsAi", get, "marketing/insights/ai", {}, session, org, 200, noBody, noQuery, "InsightsAiResponse"),
    row("readinessTick", post, "marketing/insights/ai/ticks", {}, session, org, 200, "ReadinessTickBody", noQuery, "ReadinessTickResponse"),
    row("aiPanelJoin", put, "marketing/insights/ai/panel", {}, session, org, 200, "AiPanelJoinBody", noQuery, "AiPanelJoinResponse"),
    row("insightsEmails", get, "marketing/insights/emails", {}, session, org, 200, noBody, noQuery, "InsightsEmailsResponse"),
    row("insightsEmailsSave", put, "marketing/insights/emails", {}, session, org, 200, "InsightsEmailsSaveBody", noQuery, "InsightsEmailsSaveResponse"),
    row("marketingHome", get, "marketing/home", {}, session, org, 200, noBody, noQuery, "MarketingHomeResponse"),
    row("foundProfile", get, "marketing/found/profile", {}, session, org, 200, noBody, noQuery, "FoundProfileResponse"),
    row("foundProfileCheck", post, "marketing/found/profile/check", {}, session, org, 200, "FoundProfileCheckBody", noQuery, "FoundProfileCheckResponse"),
    row("foundProfileSwitch", put, "marketing/found/profile/switch", {}, session, org, 200, "FoundProfileSwitchBody", noQuery, "FoundProfileSwitchResponse"),
    row("foundProfileGoogleEdit", post, "marketing/found/profile/google-edit", {}, session, org, 200, "FoundProfileGoogleEditBody", noQuery, "FoundProfileGoogleEditResponse"),
    row("foundSearch", get, "marketing/found/search", {}, session, org, 200, noBody, noQuery, "FoundSearchResponse"),
    row("foundListings", get, "marketing/found/listings", {}, session, org, 200, noBody, noQuery, "FoundListingsResponse"),
    row("foundListingTick", post, "marketing/found/listings/tick", {}, session, org, 200, "FoundListingTickBody", noQuery, "FoundListingTickResponse"),
    row("foundShop", get, "marketing/found/shop", {}, session, org, 200, noBody, noQuery, "FoundShopResponse"),
    row("foundCheck", get, "marketing/found/check", {}, session, org, 200, noBody, noQuery, "FoundCheckResponse"),
    row("marketingReviews", get, "marketing/reviews", {}, session, org, 200, noBody, noQuery, "MarketingReviewsResponse"),
    row("marketingReviewReply", post, "marketing/reviews/:reviewId/reply", {"reviewId"}, session, org | idempotent, 200, "MarketingReviewReplyBody", noQuery, "MarketingReviewReplyResponse"),
    row("marketingReviewDraft", post, "marketing/reviews/:reviewId/draft", {"reviewId"}, session, org | idempotent, 200, "MarketingReviewDraftBody", noQuery, "MarketingReviewDraftResponse"),
    row("marketingSocialPosts", get, "marketing/social/posts", {}, session, org, 200, noBody, "MarketingSocialPostsQuery", "MarketingSocialPostsResponse"),
    row("marketingSocialPostNew", post, "marketing/social/posts", {}, session, org | idempotent, 201, "MarketingSocialPostNewBody", noQuery, "MarketingSocialPostNewResponse"),
    row("marketingSocialPostApprove", post, "marketing/social/posts/:postId/approve", {"postId"}, session, org | idempotent, 200, "MarketingSocialPostApproveBody", noQuery, "MarketingSocialPostApproveResponse"),
    row("marketingSocialPostEdit", put, "marketing/social/posts/:postId", {"postId"}, session, org | idempotent, 200, "MarketingSocialPostEditBody", noQuery, "MarketingSocialPostEditResponse"),
    row("marketingSocialPostDelete", delete_, "marketing/social/posts/:postId", {"postId"}, session, org | idempotent, 200, noBody, noQuery, "MarketingSocialPostDeleteResponse"),
    row("marketingEmailCampaigns", get, "marketing/email/campaigns", {}, session, org, 200, noBody, noQuery, "MarketingEmailCampaignsResponse"),
    row("marketingEmailNew", get, "marketing/email/new", {}, session, org, 200, noBody, noQuery, "MarketingEmailNewResponse"),
    row("marketingEmailCampaignNew", post, "marketing/email/campaigns", {}, session, org | idempotent, 201, "MarketingEmailCampaignNewBody", noQuery, "MarketingEmailCampaignNewResponse"),
    row("marketingEmailCampaign", get, "marketing/email/campaigns/:campaignId", {"campaignId"}, session, org, 200, noBody, noQuery, "MarketingEmailCampaignResponse"),
    row("marketingEmailCampaignSend", post, "marketing/email/campaigns/:campaignId/send", {"campaignId"}, session, org | idempotent, 200, "MarketingEmailCampaignSendBody", noQuery, "MarketingEmailCampaignSendResponse"),
    row("marketingEmailCampaignCancel", post, "marketing/email/campaigns/:campaignId/cancel", {"campaignId"}, session, org | idempotent, 200, "MarketingEmailCampaignCancelBody", noQuery, "MarketingEmailCampaignCancelResponse"),
};
// clang-format on

} // namespace tandro::rows
