// The demo studio: each business's live site with one change waiting for the owner's OK, a job at work on
// the next one, and the chat that led there.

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

struct SiteStory {
    const char* name;
    const char* mainHost;
    const char* freeHost;
    const char* author;
    const char* saved;   // what the waiting change did
    const char* asked;   // what the person asked for it
    const char* done;    // tandro's answer
    const char* working; // the job at work
    const char* next;    // what the person asked for next
};

const SiteStory& storyOf(demo::Story story) {
    static const SiteStory bikeShop{
        "Harbour Bike Repair",
        "harbourbikerepair.ca",
        "harbour-bike-repair.tandro.site",
        "Maya Lind",
        "Added a winter tune-up banner to every page.",
        "Can you add a banner saying winter tune-ups are on?",
        "Done. Every page now starts with a **winter tune-up** banner. Have a look in "
        "the preview.",
        "Adding the opening hours",
        "Put our opening hours on the home page, under the photo."};
    static const SiteStory bakery{
        "Juniper & Salt Bakery",
        "juniperandsalt.ca",
        "juniper-and-salt.tandro.site",
        "Ines Duarte",
        "Added a pre-order banner for holiday cakes to every page.",
        "Can you add a banner saying holiday cakes can be pre-ordered?",
        "Done. Every page now starts with a **holiday cake pre-order** banner. Have a "
        "look in the preview.",
        "Adding the bread schedule",
        "Put which breads we bake each day on the home page, under the photo."};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

std::string runnerJSON(const SiteStory& s) {
    return std::string(R"({
  "run": {"id": "run_demo_3", "kind": "edit", "phase": "working", "label": ")") +
           s.working + R"(",
          "step": 2, "steps": 3, "etaSeconds": 40,
          "prompt": ")" +
           s.next + R"(",
          "startedAt": "2026-12-27T09:41:00Z", "finishedAt": null, "versionId": null, "error": null},
  "queued": 0, "turn": null, "dev": null, "paused": false,
  "budget": {"plan": "plus", "helpLeft": 23, "renewsOn": "2027-01-01"}
})";
}

std::string siteJSON(const SiteStory& s) {
    return std::string(R"({
  "id": "site_demo", "name": ")") +
           s.name + R"(", "status": "live_with_changes",
  "mainHost": ")" +
           s.mainHost + R"(", "freeHost": ")" + s.freeHost + R"(",
  "liveUrl": "https://)" +
           s.mainHost + R"(",
  "latest": {"id": "ver_demo_2", "status": "ready", "check": "passed", "source": "chat",
             "message": ")" +
           s.saved + R"(", "authorName": ")" + s.author + R"(",
             "createdAt": "2026-12-27T09:38:00Z", "previewUrl": "https://preview.tandro.site/site_demo/ver_demo_2",
             "live": false, "wasLive": false, "parentId": "ver_demo_1"},
  "live": {"versionId": "ver_demo_1", "publishedAt": "2026-12-20T16:05:00Z"},
  "languages": ["en"], "thumbnail": null, "updatedAt": "2026-12-27T09:41:00Z",
  "can": {"edit": true, "publish": true, "connectDomain": true},
  "features": {"contentPanel": true, "sections": true, "twoLanguages": false, "shop": true},
  "runner": )" +
           runnerJSON(s) +
           R"(,
  "budget": {"plan": "plus", "helpLeft": 23, "renewsOn": "2027-01-01"},
  "welcomeDone": true
})";
}

std::string messagesJSON(const SiteStory& s) {
    return std::string(R"({"messages": [
  {"id": "msg_demo_1", "role": "user", "text": ")") +
           s.asked + R"(",
   "kind": null, "choices": [], "plan": null, "suggestions": [], "versionId": null, "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": "2026-12-27T09:30:00Z"},
  {"id": "msg_demo_2", "role": "assistant",
   "text": ")" +
           s.done +
           R"(",
   "kind": "saved", "choices": [], "plan": null, "suggestions": [], "versionId": "ver_demo_2", "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": "2026-12-27T09:38:00Z"},
  {"id": "msg_demo_3", "role": "user", "text": ")" +
           s.next + R"(",
   "kind": null, "choices": [], "plan": null, "suggestions": [], "versionId": null, "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": "2026-12-27T09:40:00Z"}
], "more": false})";
}

} // namespace

namespace WebsiteDemo {

std::optional<StudioSiteResponse> site(demo::Story story) {
    return decoded<StudioSiteResponse>(siteJSON(storyOf(story)));
}

std::vector<StudioMessagesResponse::Message> messages(demo::Story story) {
    auto page = decoded<StudioMessagesResponse>(messagesJSON(storyOf(story)));
    return page ? page->messages : std::vector<StudioMessagesResponse::Message>{};
}

std::optional<StudioStateResponse> runner(demo::Story story) {
    return decoded<StudioStateResponse>(runnerJSON(storyOf(story)));
}

} // namespace WebsiteDemo

} // namespace tandro
