// The demo studio: a flower shop's live site with one change waiting for the owner's OK, a job at work on the
// next one, and the chat that led there.

#include "TandroApp/website/website_model.hpp"

#include "base/json/json.hpp"

namespace tandro {

namespace {

template <class T> std::optional<T> decoded(std::string_view text) {
    try {
        return json::decode<T>(text);
    } catch (...) {
        return std::nullopt;
    }
}

constexpr std::string_view runnerJSON = R"({
  "run": {"id": "run_demo_3", "kind": "edit", "phase": "working", "label": "Adding the opening hours",
          "step": 2, "steps": 3, "etaSeconds": 40,
          "prompt": "Put our opening hours on the home page, under the photo.",
          "startedAt": "2026-12-27T09:41:00Z", "finishedAt": null, "versionId": null, "error": null},
  "queued": 0, "turn": null, "dev": null, "paused": false,
  "budget": {"plan": "plus", "helpLeft": 23, "renewsOn": "2027-01-01"}
})";

std::string siteJSON() {
    return std::string(R"({
  "id": "site_demo", "name": "Fern & Petal", "status": "live_with_changes",
  "mainHost": "fernandpetal.com", "freeHost": "fern-and-petal.tandro.site",
  "liveUrl": "https://fernandpetal.com",
  "latest": {"id": "ver_demo_2", "status": "ready", "check": "passed", "source": "chat",
             "message": "Added a same-day delivery banner to every page.", "authorName": "Maya Lind",
             "createdAt": "2026-12-27T09:38:00Z", "previewUrl": "https://preview.tandro.site/site_demo/ver_demo_2",
             "live": false, "wasLive": false, "parentId": "ver_demo_1"},
  "live": {"versionId": "ver_demo_1", "publishedAt": "2026-12-20T16:05:00Z"},
  "languages": ["en"], "thumbnail": null, "updatedAt": "2026-12-27T09:41:00Z",
  "can": {"edit": true, "publish": true, "connectDomain": true},
  "features": {"contentPanel": true, "sections": true, "twoLanguages": false, "shop": true},
  "runner": )") +
           std::string(runnerJSON) + R"(,
  "budget": {"plan": "plus", "helpLeft": 23, "renewsOn": "2027-01-01"},
  "welcomeDone": true
})";
}

constexpr std::string_view messagesJSON = R"({"messages": [
  {"id": "msg_demo_1", "role": "user", "text": "Can you add a banner saying we deliver the same day?",
   "kind": null, "choices": [], "plan": null, "suggestions": [], "versionId": null, "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": "2026-12-27T09:30:00Z"},
  {"id": "msg_demo_2", "role": "assistant",
   "text": "Done. Every page now starts with a **same-day delivery** banner. Have a look in the preview.",
   "kind": "saved", "choices": [], "plan": null, "suggestions": [], "versionId": "ver_demo_2", "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": "2026-12-27T09:38:00Z"},
  {"id": "msg_demo_3", "role": "user", "text": "Put our opening hours on the home page, under the photo.",
   "kind": null, "choices": [], "plan": null, "suggestions": [], "versionId": null, "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": "2026-12-27T09:40:00Z"}
], "more": false})";

} // namespace

namespace WebsiteDemo {

std::optional<StudioSiteResponse> site() {
    return decoded<StudioSiteResponse>(siteJSON());
}

std::vector<StudioMessagesResponse::Message> messages() {
    auto page = decoded<StudioMessagesResponse>(messagesJSON);
    return page ? page->messages : std::vector<StudioMessagesResponse::Message>{};
}

std::optional<StudioStateResponse> runner() {
    return decoded<StudioStateResponse>(runnerJSON);
}

} // namespace WebsiteDemo

} // namespace tandro
