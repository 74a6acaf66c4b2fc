#pragma once

#include "api/contract/contract_row.hpp"

#include <array>

namespace tandro::rows {

// The website studio: contract rows 260 to 286, in contract order.
// clang-format off
inline constexpr std::array studio = {
    row("studioMe", get, "studio/me", {}, session, noFlags, 200, noBody, noQuery, "StudioMeResponse"),
    row("studioSites", get, "studio/sites", {}, session, org, 200, noBody, noQuery, "StudioSitesResponse"),
    row("studioSite", get, "studio/sites/:siteId", {"siteId"}, session, org, 200, noBody, noQuery, "StudioSiteResponse"),
    row("studioMessages", get, "studio/sites/:siteId/messages", {"siteId"}, session, org, 200, noBody, "StudioMessagesQuery", "StudioMessagesResponse"),
    row("studioSend", post, "studio/sites/:siteId/messages", {"siteId"}, session, org | idempotent, 202, "StudioSendBody", noQuery, "StudioSendResponse"),
    row("studioState", get, "studio/sites/:siteId/state", {"siteId"}, session, org, 200, noBody, noQuery, "StudioStateResponse"),
    row("studioEvents", get, "studio/sites/:siteId/events", {"siteId"}, session, org | stream, 200, noBody, noQuery, "StudioEventsEvent"),
    row("studioBudget", get, "studio/sites/:siteId/budget", {"siteId"}, session, org, 200, noBody, noQuery, "StudioBudgetResponse"),
    row("studioStart", post, "studio/sites", {}, session, org | idempotent, 201, "StudioStartBody", noQuery, "StudioStartResponse"),
    row("studioUpload", put, "studio/sites/:siteId/media/files/:name", {"siteId", "name"}, session, org | upload, 200, noBody, "StudioUploadQuery", "StudioUploadResponse"),
    row("studioMediaDelete", delete_, "studio/sites/:siteId/media/files/:name", {"siteId", "name"}, session, org | idempotent, 200, noBody, noQuery, "StudioMediaDeleteResponse"),
    row("studioPublish", post, "studio/sites/:siteId/publish", {"siteId"}, session, org | idempotent, 200, "StudioPublishBody", noQuery, "StudioPublishResponse"),
    row("studioCancel", post, "studio/sites/:siteId/cancel", {"siteId"}, session, org | idempotent, 200, "StudioCancelBody", noQuery, "StudioCancelResponse"),
    row("studioVersions", get, "studio/sites/:siteId/versions", {"siteId"}, session, org, 200, noBody, "StudioVersionsQuery", "StudioVersionsResponse"),
    row("studioRestore", post, "studio/sites/:siteId/versions/:versionId/restore", {"siteId", "versionId"}, session, org | idempotent, 200, "StudioRestoreBody", noQuery, "StudioRestoreResponse"),
    row("studioUndo", post, "studio/sites/:siteId/versions/:versionId/undo", {"siteId", "versionId"}, session, org | idempotent, 200, "StudioUndoBody", noQuery, "StudioUndoResponse"),
    row("studioPutBack", post, "studio/sites/:siteId/put-back", {"siteId"}, session, org | idempotent, 200, "StudioPutBackBody", noQuery, "StudioPutBackResponse"),
    row("studioPublishing", get, "studio/sites/:siteId/publishing", {"siteId"}, session, org, 200, noBody, noQuery, "StudioPublishingResponse"),
    row("studioPages", get, "studio/sites/:siteId/versions/:versionId/pages", {"siteId", "versionId"}, session, org, 200, noBody, noQuery, "StudioPagesResponse"),
    row("studioStats", get, "studio/sites/:siteId/stats", {"siteId"}, session, org, 200, noBody, noQuery, "StudioStatsResponse"),
    row("studioShot", get, "studio/sites/:siteId/shots/:versionId/:name", {"siteId", "versionId", "name"}, session, org | download, 200, noBody, noQuery, rawBytes),
    row("studioMedia", get, "studio/sites/:siteId/media", {"siteId"}, session, org, 200, noBody, "StudioMediaQuery", "StudioMediaResponse"),
    row("studioMediaFile", get, "studio/sites/:siteId/media/files/:name", {"siteId", "name"}, session, org | download, 200, noBody, noQuery, rawBytes),
    row("studioSearch", get, "studio/sites/:siteId/search", {"siteId"}, session, org, 200, noBody, noQuery, "StudioSearchResponse"),
    row("studioSearchSave", put, "studio/sites/:siteId/search", {"siteId"}, session, org | idempotent, 200, "StudioSearchSaveBody", noQuery, "StudioSearchSaveResponse"),
    row("studioSections", get, "studio/sites/:siteId/sections", {"siteId"}, session, org, 200, noBody, "StudioSectionsQuery", "StudioSectionsResponse"),
    row("studioEdits", post, "studio/sites/:siteId/edits", {"siteId"}, session, org | idempotent, 200, "StudioEditsBody", noQuery, "StudioEditsResponse"),
};
// clang-format on

} // namespace tandro::rows
