/*
 * Describes the studio endpoints as empty structs that differ only in the template arguments they
 * pass to ContractEndpoint: a contract name, a body type, a query type and an answer type.
 * StudioEndpoints gathers these structs into one type list, and the static_assert at the end
 * compares that list with rows::studio while compiling. addStudioEntries then hands the same list
 * to appendEntries. The structs declare no members of their own, so a change to an endpoint is a
 * change to its arguments here and to its row in the contract.
 */
#pragma once

#include "api/client/endpoint.hpp"
#include "api/contract/contract_endpoint.hpp"
#include "api/contract/rows/studio_rows.hpp"
#include "api/wire/studio/studio_edits.hpp"
#include "api/wire/studio/studio_events.hpp"
#include "api/wire/studio/studio_media.hpp"
#include "api/wire/studio/studio_messages.hpp"
#include "api/wire/studio/studio_pages.hpp"
#include "api/wire/studio/studio_publishing.hpp"
#include "api/wire/studio/studio_runner.hpp"
#include "api/wire/studio/studio_sites.hpp"
#include "api/wire/studio/studio_versions.hpp"

#include <string>

namespace tandro {

namespace API {
// The typed website-studio endpoints, one per row of rows::studio. The screenshot and the media file are
// downloads: their answer is the raw bytes.
// clang-format off
struct StudioMe : ContractEndpoint<"studioMe", NoBody, NoQuery, StudioMeResponse> {};
struct StudioSites : ContractEndpoint<"studioSites", NoBody, NoQuery, StudioSitesResponse> {};
struct StudioSite : ContractEndpoint<"studioSite", NoBody, NoQuery, StudioSiteResponse> {};
struct StudioMessages : ContractEndpoint<"studioMessages", NoBody, StudioMessagesQuery, StudioMessagesResponse> {};
// Wire type names follow the rule in isTypeNameOf: the contract name with its first letter in
// upper case, then a suffix. For "studioSend" that is the 10 letters of StudioSend plus the 4 of
// Body, giving the 14 of StudioSendBody.
struct StudioSend : ContractEndpoint<"studioSend", StudioSendBody, NoQuery, StudioSendResponse> {};
struct StudioState : ContractEndpoint<"studioState", NoBody, NoQuery, StudioStateResponse> {};
// The answer type ends in Event, not Response, which is the suffix typeNamesFollowName demands of
// a stream row.
struct StudioEvents : ContractEndpoint<"studioEvents", NoBody, NoQuery, StudioEventsEvent> {};
struct StudioBudget : ContractEndpoint<"studioBudget", NoBody, NoQuery, StudioBudgetResponse> {};
struct StudioStart : ContractEndpoint<"studioStart", StudioStartBody, NoQuery, StudioStartResponse> {};
// NoBody means that no typed body is declared for the upload; its typed input is the query. The
// assistantAttachmentUpload row pairs its upload flag with noBody and a query in the same way.
struct StudioUpload : ContractEndpoint<"studioUpload", NoBody, StudioUploadQuery, StudioUploadResponse> {};
struct StudioMediaDelete : ContractEndpoint<"studioMediaDelete", NoBody, NoQuery, StudioMediaDeleteResponse> {};
struct StudioPublish : ContractEndpoint<"studioPublish", StudioPublishBody, NoQuery, StudioPublishResponse> {};
struct StudioCancel : ContractEndpoint<"studioCancel", StudioCancelBody, NoQuery, StudioCancelResponse> {};
struct StudioVersions : ContractEndpoint<"studioVersions", NoBody, StudioVersionsQuery, StudioVersionsResponse> {};
struct StudioRestore : ContractEndpoint<"studioRestore", StudioRestoreBody, NoQuery, StudioRestoreResponse> {};
struct StudioUndo : ContractEndpoint<"studioUndo", StudioUndoBody, NoQuery, StudioUndoResponse> {};
struct StudioPutBack : ContractEndpoint<"studioPutBack", StudioPutBackBody, NoQuery, StudioPutBackResponse> {};
struct StudioPublishing : ContractEndpoint<"studioPublishing", NoBody, NoQuery, StudioPublishingResponse> {};
struct StudioPages : ContractEndpoint<"studioPages", NoBody, NoQuery, StudioPagesResponse> {};
struct StudioStats : ContractEndpoint<"studioStats", NoBody, NoQuery, StudioStatsResponse> {};
// A plain std::string stands where a wire type would go, because typeNamesFollowName requires a
// download row to leave its response type empty.
struct StudioShot : ContractEndpoint<"studioShot", NoBody, NoQuery, std::string> {};
struct StudioMedia : ContractEndpoint<"studioMedia", NoBody, StudioMediaQuery, StudioMediaResponse> {};
struct StudioMediaFile : ContractEndpoint<"studioMediaFile", NoBody, NoQuery, std::string> {};
struct StudioSearch : ContractEndpoint<"studioSearch", NoBody, NoQuery, StudioSearchResponse> {};
struct StudioSearchSave : ContractEndpoint<"studioSearchSave", StudioSearchSaveBody, NoQuery, StudioSearchSaveResponse> {};
struct StudioSections : ContractEndpoint<"studioSections", NoBody, StudioSectionsQuery, StudioSectionsResponse> {};
struct StudioEdits : ContractEndpoint<"studioEdits", StudioEditsBody, NoQuery, StudioEditsResponse> {};
// clang-format on
} // namespace API

/// The bound website-studio endpoints, in contract order: the registry enters exactly these. Binding a row is
/// declaring its API type above and listing it here. Every row is bound.
using StudioEndpoints =
    EndpointList<API::StudioMe, API::StudioSites, API::StudioSite, API::StudioMessages, API::StudioSend,
                 API::StudioState, API::StudioEvents, API::StudioBudget, API::StudioStart, API::StudioUpload,
                 API::StudioMediaDelete, API::StudioPublish, API::StudioCancel, API::StudioVersions,
                 API::StudioRestore, API::StudioUndo, API::StudioPutBack, API::StudioPublishing,
                 API::StudioPages, API::StudioStats, API::StudioShot, API::StudioMedia, API::StudioMediaFile,
                 API::StudioSearch, API::StudioSearchSave, API::StudioSections, API::StudioEdits>;

// The check runs at compile time in each source file that includes this header, so swapping two
// names in the list, say StudioRestore and StudioUndo, stops the build.
static_assert(inContractOrder(StudioEndpoints{}, rows::studio), "bound endpoints out of contract order");

} // namespace tandro
