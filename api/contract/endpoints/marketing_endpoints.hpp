/*
 * Describes the marketing calls as types: overview, insights, map rank, public presence, reviews,
 * social posts and email campaigns. Each struct hands ContractEndpoint a row name followed by its
 * body, query and response types, and adds nothing itself. NoBody and NoQuery mark an unused slot,
 * and no endpoint here uses both slots at once. The structs feed the MarketingEndpoints list,
 * whose order is compared with rows::marketing at compile time, so a new struct takes effect
 * through its place in that list and not by being declared.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/marketing_rows.hpp"
#include "api/wire/marketing/insights.hpp"
#include "api/wire/marketing/insights_ai_emails.hpp"
#include "api/wire/marketing/map_rank.hpp"
#include "api/wire/marketing/marketing_overview.hpp"
#include "api/wire/marketing/presence_found.hpp"
#include "api/wire/marketing/presence_pages.hpp"

namespace tandro {

namespace API {
// The typed marketing endpoints, one per row of rows::marketing whose wire types exist.
// clang-format off
struct MarketingList : ContractEndpoint<"marketingList", NoBody, NoQuery, MarketingListResponse> {};
// The query type goes in the third slot and NoBody holds the second. The slots are positional, so
// an endpoint without a body still has to name NoBody before its query.
struct MarketingOverview : ContractEndpoint<"marketingOverview", NoBody, MarketingOverviewQuery, MarketingOverviewResponse> {};
// A body with NoQuery is the mirror case: the input sits in the second slot and the third is
// marked unused.
struct InsightsCardMove : ContractEndpoint<"insightsCardMove", InsightsCardMoveBody, NoQuery, InsightsCardMoveResponse> {};
struct MapRank : ContractEndpoint<"mapRank", NoBody, NoQuery, MapRankResponse> {};
// The response slot holds MapRankCheckEvent, the one type in this header that does not follow the
// Response naming. Code that derives the response type's name from the endpoint's name would miss
// it.
struct MapRankCheck : ContractEndpoint<"mapRankCheck", MapRankCheckBody, NoQuery, MapRankCheckEvent> {};
// Takes its input as a body, while mapRank itself takes none, so the two cannot be called with the
// same arguments.
struct MapRankPlaces : ContractEndpoint<"mapRankPlaces", MapRankPlacesBody, NoQuery, MapRankPlacesResponse> {};
struct InsightsWebsite : ContractEndpoint<"insightsWebsite", NoBody, InsightsWebsiteQuery, InsightsWebsiteResponse> {};
struct InsightsGoogle : ContractEndpoint<"insightsGoogle", NoBody, InsightsGoogleQuery, InsightsGoogleResponse> {};
struct InsightsLocal : ContractEndpoint<"insightsLocal", NoBody, InsightsLocalQuery, InsightsLocalResponse> {};
struct CompetitorAdd : ContractEndpoint<"competitorAdd", CompetitorAddBody, NoQuery, CompetitorAddResponse> {};
// Adding a competitor needs a body but removing one does not, so which competitor to remove is not
// expressed by a body or query type here.
struct CompetitorRemove : ContractEndpoint<"competitorRemove", NoBody, NoQuery, CompetitorRemoveResponse> {};
struct InsightsSales : ContractEndpoint<"insightsSales", NoBody, InsightsSalesQuery, InsightsSalesResponse> {};
// Has no query type, unlike the website, Google, local and sales insights. Code written over those
// four cannot assume that this one accepts a query as well.
struct InsightsAi : ContractEndpoint<"insightsAi", NoBody, NoQuery, InsightsAiResponse> {};
struct ReadinessTick : ContractEndpoint<"readinessTick", ReadinessTickBody, NoQuery, ReadinessTickResponse> {};
struct AiPanelJoin : ContractEndpoint<"aiPanelJoin", AiPanelJoinBody, NoQuery, AiPanelJoinResponse> {};
struct InsightsEmails : ContractEndpoint<"insightsEmails", NoBody, NoQuery, InsightsEmailsResponse> {};
// Saving has its own response type instead of reusing InsightsEmailsResponse, so a caller that
// handles both calls works with two response types.
struct InsightsEmailsSave : ContractEndpoint<"insightsEmailsSave", InsightsEmailsSaveBody, NoQuery, InsightsEmailsSaveResponse> {};
struct MarketingHome : ContractEndpoint<"marketingHome", NoBody, NoQuery, MarketingHomeResponse> {};
struct FoundProfile : ContractEndpoint<"foundProfile", NoBody, NoQuery, FoundProfileResponse> {};
// The profile check, switch and Google edit each name their own body type, while reading the
// profile above takes no input in either slot.
struct FoundProfileCheck : ContractEndpoint<"foundProfileCheck", FoundProfileCheckBody, NoQuery, FoundProfileCheckResponse> {};
struct FoundProfileSwitch : ContractEndpoint<"foundProfileSwitch", FoundProfileSwitchBody, NoQuery, FoundProfileSwitchResponse> {};
struct FoundProfileGoogleEdit : ContractEndpoint<"foundProfileGoogleEdit", FoundProfileGoogleEditBody, NoQuery, FoundProfileGoogleEditResponse> {};
struct FoundSearch : ContractEndpoint<"foundSearch", NoBody, NoQuery, FoundSearchResponse> {};
struct FoundListings : ContractEndpoint<"foundListings", NoBody, NoQuery, FoundListingsResponse> {};
struct FoundListingTick : ContractEndpoint<"foundListingTick", FoundListingTickBody, NoQuery, FoundListingTickResponse> {};
struct FoundShop : ContractEndpoint<"foundShop", NoBody, NoQuery, FoundShopResponse> {};
// Not to be confused with foundProfileCheck: this row takes neither a body nor a query, while that
// one requires a body type.
struct FoundCheck : ContractEndpoint<"foundCheck", NoBody, NoQuery, FoundCheckResponse> {};
struct MarketingReviews : ContractEndpoint<"marketingReviews", NoBody, NoQuery, MarketingReviewsResponse> {};
struct MarketingReviewReply : ContractEndpoint<"marketingReviewReply", MarketingReviewReplyBody, NoQuery, MarketingReviewReplyResponse> {};
// Draft and reply are separate rows with separate bodies, so asking for a draft is a different
// call from posting a reply.
struct MarketingReviewDraft : ContractEndpoint<"marketingReviewDraft", MarketingReviewDraftBody, NoQuery, MarketingReviewDraftResponse> {};
// The one social post row with a query; creating, approving and editing use bodies, and deleting
// uses neither slot.
struct MarketingSocialPosts : ContractEndpoint<"marketingSocialPosts", NoBody, MarketingSocialPostsQuery, MarketingSocialPostsResponse> {};
struct MarketingSocialPostNew : ContractEndpoint<"marketingSocialPostNew", MarketingSocialPostNewBody, NoQuery, MarketingSocialPostNewResponse> {};
struct MarketingSocialPostApprove : ContractEndpoint<"marketingSocialPostApprove", MarketingSocialPostApproveBody, NoQuery, MarketingSocialPostApproveResponse> {};
struct MarketingSocialPostEdit : ContractEndpoint<"marketingSocialPostEdit", MarketingSocialPostEditBody, NoQuery, MarketingSocialPostEditResponse> {};
struct MarketingSocialPostDelete : ContractEndpoint<"marketingSocialPostDelete", NoBody, NoQuery, MarketingSocialPostDeleteResponse> {};
struct MarketingEmailCampaigns : ContractEndpoint<"marketingEmailCampaigns", NoBody, NoQuery, MarketingEmailCampaignsResponse> {};
// Easily mixed up with marketingEmailCampaignNew below. This row declares no input, while that one
// takes a body, so swapping the two structs changes what a caller must supply.
struct MarketingEmailNew : ContractEndpoint<"marketingEmailNew", NoBody, NoQuery, MarketingEmailNewResponse> {};
struct MarketingEmailCampaignNew : ContractEndpoint<"marketingEmailCampaignNew", MarketingEmailCampaignNewBody, NoQuery, MarketingEmailCampaignNewResponse> {};
struct MarketingEmailCampaign : ContractEndpoint<"marketingEmailCampaign", NoBody, NoQuery, MarketingEmailCampaignResponse> {};
struct MarketingEmailCampaignSend : ContractEndpoint<"marketingEmailCampaignSend", MarketingEmailCampaignSendBody, NoQuery, MarketingEmailCampaignSendResponse> {};
// Cancelling a campaign names a body type, in contrast to deleting a social post, which has
// NoBody. The two undo-like calls therefore do not share a call shape.
struct MarketingEmailCampaignCancel : ContractEndpoint<"marketingEmailCampaignCancel", MarketingEmailCampaignCancelBody, NoQuery, MarketingEmailCampaignCancelResponse> {};
// clang-format on
} // namespace API

/// The bound marketing endpoints, in contract order: the registry enters exactly these. Binding a row is
/// declaring its API type above and listing it here.
using MarketingEndpoints =
    EndpointList<API::MarketingList, API::MarketingOverview, API::InsightsCardMove, API::MapRank,
                 API::MapRankCheck, API::MapRankPlaces, API::InsightsWebsite, API::InsightsGoogle,
                 API::InsightsLocal, API::CompetitorAdd, API::CompetitorRemove, API::InsightsSales,
                 API::InsightsAi, API::ReadinessTick, API::AiPanelJoin, API::InsightsEmails,
                 API::InsightsEmailsSave, API::MarketingHome, API::FoundProfile, API::FoundProfileCheck,
                 API::FoundProfileSwitch, API::FoundProfileGoogleEdit, API::FoundSearch, API::FoundListings,
                 API::FoundListingTick, API::FoundShop, API::FoundCheck, API::MarketingReviews,
                 API::MarketingReviewReply, API::MarketingReviewDraft, API::MarketingSocialPosts,
                 API::MarketingSocialPostNew, API::MarketingSocialPostApprove, API::MarketingSocialPostEdit,
                 API::MarketingSocialPostDelete, API::MarketingEmailCampaigns, API::MarketingEmailNew,
                 API::MarketingEmailCampaignNew, API::MarketingEmailCampaign, API::MarketingEmailCampaignSend,
                 API::MarketingEmailCampaignCancel>;

// Evaluated wherever this header is included, so an entry in the wrong place stops the build of
// each source file that uses it. Here the structs are declared in the same sequence as the list,
// which makes the two easy to compare by eye, but the check reads the list alone.
static_assert(inContractOrder(MarketingEndpoints{}, rows::marketing),
              "bound endpoints out of contract order");

} // namespace tandro
