// The demo studio: each business's live site with one change waiting for the owner's OK, a job at work on
// the next one, and the chat that led there.

#include "TandroApp/website/website_model.hpp"

#include "TandroApp/app/demo_facts.hpp"
#include "TandroApp/app/demo_time.hpp"
#include "base/async/clock.hpp"
#include "base/json/json.hpp"
#include "base/time/day.hpp"
#include "base/time/iso8601.hpp"

#include <chrono>
#include <string>
#include <string_view>

namespace tandro {

namespace {

// Turns any decoding error into an empty result, so a slip in the JSON text below leaves the demo
// without that part instead of throwing into the caller.
template <class T> std::optional<T> decoded(std::string_view text) {
    try {
        return json::decode<T>(text);
    } catch (...) {
        return std::nullopt;
    }
}

// The strings are pasted between quotes in the JSON below without escaping, so none may hold a
// bare double quote, backslash or line break. Both stories fill the fields by position, so the
// order here and there must match.
struct SiteStory {
    const char* name;
    const char* mainHost;
    const char* freeHost;
    const char* previewUrl; // the waiting change's
    const char* author;
    const char* saved;   // what the waiting change did
    const char* asked;   // what the person asked for it
    const char* done;    // tandro's answer
    const char* working; // the job at work
    const char* next;    // what the person asked for next
    // When the person asked, tandro saved the change, the person asked for the next one and its job began;
    // when the live version was published.
    demo::When askedAt, savedAt, nextAt, startedAt, publishedAt;
    // The plan's help left this month, and the day of the month it renews on.
    int helpLeft, renewsOn;
};

// Both stories are built once and live until the program ends, so the returned reference stays
// valid. A story other than bakery gets the bike shop.
const SiteStory& storyOf(demo::Story story) {
    static const SiteStory bikeShop{
        "Harbour Bike Repair",
        "harbourbikerepair.ca",
        "harbour-bike-repair.tandro.site",
        "https://preview.tandro.site/harbour-bike-repair/ver_demo_2",
        "Maya Lindqvist",
        "Added a winter tune-up banner to every page.",
        "Can you add a banner saying winter tune-ups are on?",
        "Done. Every page now starts with a **winter tune-up** banner. Have a look in "
        "the preview.",
        "Adding the opening hours",
        "Put our opening hours on the home page, under the photo.",
        {1, 9, 30},
        {1, 9, 38},
        {1, 9, 40},
        {1, 9, 41},
        {7, 16, 5},
        23,
        1};
    static const SiteStory bakery{
        "Juniper & Salt Bakery",
        "juniperandsalt.ca",
        "juniper-and-salt.tandro.site",
        "https://preview.tandro.site/juniper-and-salt/ver_demo_2",
        "Ines Moreau",
        "Added a pre-order banner for holiday cakes to every page.",
        "Can you add a banner saying holiday cakes can be pre-ordered?",
        "Done. Every page now starts with a **holiday cake pre-order** banner. Have a "
        "look in the preview.",
        "Adding the bread schedule",
        "Put which breads we bake each day on the home page, under the photo.",
        {2, 14, 2},
        {2, 14, 9},
        {2, 14, 11},
        {2, 14, 12},
        {12, 8, 20},
        17,
        15};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

// When a moment of the story happened, the demo having made it at `made`, as the service writes times.
std::string at(demo::When when, WallTime made) {
    // The quotes are part of the result, so the callers write the value straight after the colon,
    // unlike the other strings, which get their quotes from the JSON text around them.
    return "\"" +
           iso8601::format(demo::happened(when, TimeZone::current(), made), iso8601::Fraction::milliseconds) +
           "\"";
}

// The plan's help: what is left, and the next renewal day after the demo's day.
std::string budgetJSON(const SiteStory& s) {
    using namespace std::chrono;
    const year_month_day today(calendar_day::parse(demo::date()).value_or(Day{}));
    // Starts with this month's renewal day. Keep renewsOn at 28 or less, or the date would not
    // exist in a short month.
    year_month_day renews = today.year() / today.month() / day(static_cast<unsigned>(s.renewsOn));
    // The renewal day itself already counts as past. With 15, the 10th of March gives 15 March,
    // the 15th gives 15 April, and 20 December gives 15 January, as adding a month to a year and
    // month carries the year over.
    if (renews <= today)
        renews = (today.year() / today.month() + months(1)) / day(static_cast<unsigned>(s.renewsOn));
    return R"({"plan": "plus", "helpLeft": )" + std::to_string(s.helpLeft) + R"(, "renewsOn": ")" +
           calendar_day::format(sys_days(renews)) + "\"}";
}

// In RunCard, step 2 of 3 gives a check mark, a spinner and an open circle, and 40 seconds reads
// "Less than a minute to go". The same text serves runner() and is nested in siteJSON, so both
// tell one state.
std::string runnerJSON(const SiteStory& s, WallTime made) {
    return std::string(R"({
  "run": {"id": "run_demo_3", "kind": "edit", "phase": "working", "label": ")") +
           s.working + R"(",
          "step": 2, "steps": 3, "etaSeconds": 40,
          "prompt": ")" +
           s.next + R"(",
          "startedAt": )" +
           at(s.startedAt, made) + R"(, "finishedAt": null, "versionId": null, "error": null},
  "queued": 0, "turn": null, "dev": null, "paused": false,
  "budget": )" +
           budgetJSON(s) +
           R"(
})";
}

// The version ids tie the parts together: ver_demo_2 is the latest and not live, its parent
// ver_demo_1 is the live one, and the saved message in messagesJSON names ver_demo_2. An id
// changed in one place has to change in the others.
std::string siteJSON(const SiteStory& s, WallTime made) {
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
             "createdAt": )" +
           at(s.savedAt, made) + R"(, "previewUrl": ")" + s.previewUrl + R"(",
             "live": false, "wasLive": false, "parentId": "ver_demo_1"},
  "live": {"versionId": "ver_demo_1", "publishedAt": )" +
           at(s.publishedAt, made) + R"(},
  "languages": ["en"], "thumbnail": null, "updatedAt": )" +
           at(s.startedAt, made) + R"(,
  "can": {"edit": true, "publish": true, "connectDomain": true},
  "features": {"contentPanel": true, "sections": true, "twoLanguages": false, "shop": true},
  "runner": )" +
           runnerJSON(s, made) +
           R"(,
  "budget": )" +
           budgetJSON(s) +
           R"(,
  "welcomeDone": true
})";
}

// The third message has no answer in the chat, since the job in runnerJSON, with the same words as
// its prompt, is still at work on it. The list ends with more as false, so there are no earlier
// messages to ask for.
std::string messagesJSON(const SiteStory& s, WallTime made) {
    return std::string(R"({"messages": [
  {"id": "msg_demo_1", "role": "user", "text": ")") +
           s.asked + R"(",
   "kind": null, "choices": [], "plan": null, "suggestions": [], "versionId": null, "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": )" +
           at(s.askedAt, made) + R"(},
  {"id": "msg_demo_2", "role": "assistant",
   "text": ")" +
           s.done +
           R"(",
   "kind": "saved", "choices": [], "plan": null, "suggestions": [], "versionId": "ver_demo_2", "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": )" +
           at(s.savedAt, made) + R"(},
  {"id": "msg_demo_3", "role": "user", "text": ")" +
           s.next + R"(",
   "kind": null, "choices": [], "plan": null, "suggestions": [], "versionId": null, "chat": false,
   "quick": null, "images": [], "pastes": [], "authorName": null, "runId": null,
   "createdAt": )" +
           at(s.nextAt, made) + R"(}
], "more": false})";
}

// A business's home page: its opening hours (and, with the waiting change, its banner after them), name,
// sections, address, headline, lead, two buttons and a picture.
struct Page {
    // These strings go into the HTML as they are. That lets them carry tags and character
    // references, and means an ampersand must be written as an entity, unlike in SiteStory, whose
    // text goes into JSON.
    const char* banner;
    const char* name;
    const char* sections;
    const char* address;
    const char* headline;
    const char* lead;
    const char* primary;
    const char* secondary;
    const char* picture;
};

const Page& pageOf(demo::Story story) {
    // The names repeat those in storyOf in HTML form, so a renamed shop has to change in both.
    static const Page bikeShop{
        "Winter tune-ups are on",
        "Harbour Bike Repair",
        "<span>Repairs</span><span>Tune-ups</span><span>Parts</span><span>Visit us</span>",
        "2 Harbour Street",
        "Your bike, fixed right,<br>usually the same day.",
        "Tune-ups, wheel truing, fittings and parts from a small shop that rides all "
        "year round.",
        "Book a tune-up",
        "See the parts we stock",
        "&#x1F6B2;"};
    static const Page bakery{
        "Holiday cakes can be pre-ordered",
        "Juniper &amp; Salt Bakery",
        "<span>Breads</span><span>Cakes</span><span>Pre-order</span><span>Visit us</span>",
        "41 Juniper Lane",
        "Bread from the oven<br>before you wake.",
        "Sourdough, rye and celebration cakes, baked each morning by a small team.",
        "Pre-order a cake",
        "See today&rsquo;s breads",
        "&#x1F35E;"};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

// "Open Monday to Saturday 9&ndash;6": the hours the business keeps, on the clock's face.
std::string opening(demo::Story story) {
    static constexpr const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    // Both first and last index the table above, so they must lie between 0 for Sunday and 6 for
    // Saturday.
    const auto [first, last, from, to] = demo::openingHours(story);
    // Counts the days from first to last, across the week's end if need be. Monday to Saturday is
    // (6 - 1 + 7) % 7 = 5 and is spelled out; Monday to Sunday is (0 - 1 + 7) % 7 = 6, the whole
    // week. Adding 7 keeps % from giving a negative result.
    const std::string when = (last - first + 7) % 7 == 6 ? std::string("every day")
                                                         : std::string(days[first]) + " to " + days[last];
    return "Open " + when + " " + demo::clockFace(from) + "&ndash;" + demo::clockFace(to);
}

// The changed flag adds the banner after the opening hours and nothing else, so the live page and
// the preview differ by those words alone. The styles are all in the page, and it loads nothing
// from elsewhere.
std::string pageHTML(demo::Story story, bool changed) {
    const Page& p = pageOf(story);
    // The headline's size is set inline, so the narrow-screen rule needs !important to win. At 600
    // and under the side padding is 20, and text (260), gap (32) and picture (220) need 512, so a
    // page narrower than 552 puts the picture under the text.
    return std::string(R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>)") +
           p.name +
           R"(</title>
<style>
nav,section{display:flex;flex-wrap:wrap;align-items:center;padding:20px 40px}
nav{justify-content:space-between;gap:8px 22px}
section{gap:32px;padding-top:30px;padding-bottom:30px}
@media (max-width:600px){nav,section{padding-left:20px;padding-right:20px}h1{font-size:34px!important}}
</style></head>
<body style="margin:0;background:#f8f5ef;color:#1d2a1f;font-family:-apple-system,system-ui,'Segoe UI',sans-serif">
<div style="background:#2e7d4a;color:#fff;text-align:center;font-size:14px;font-weight:600;padding:8px 12px">
)" + opening(story) +
           (changed ? std::string(" &middot; ") + p.banner : std::string()) +
           R"(</div>
<nav>
<div style="font-family:Georgia,serif;font-size:22px">)" +
           p.name + R"(</div>
<div style="display:flex;flex-wrap:wrap;gap:8px 22px;font-size:14px">)" +
           p.sections + R"(</div></nav>
<section>
<div style="flex:1 1 260px;min-width:0">
<div style="color:#2e7d4a;font-size:13px;font-weight:600">)" +
           p.address + R"(</div>
<h1 style="font-family:Georgia,serif;font-size:46px;line-height:1.05;font-weight:normal;margin:12px 0">)" +
           p.headline + R"(</h1>
<p style="font-size:16px;line-height:1.5;color:#3d4a40">)" +
           p.lead + R"(</p>
<div style="display:flex;flex-wrap:wrap;gap:12px">
<span style="background:#2e7d4a;color:#fff;border-radius:20px;padding:10px 18px;font-size:14px">)" +
           p.primary + R"(</span>
<span style="border:1px solid #2e7d4a;color:#2e7d4a;border-radius:20px;padding:10px 18px;font-size:14px">)" +
           p.secondary + R"(</span>
</div></div>
<div style="flex:1 1 220px;min-height:280px;border-radius:12px;background:linear-gradient(#cfe3d2 60%,#a9c9ae 60%);
display:flex;align-items:center;justify-content:center;font-size:120px">)" +
           p.picture + R"(</div>
</section></body></html>)";
}

} // namespace

namespace WebsiteDemo {

std::optional<StudioSiteResponse> site(demo::Story story) {
    // Takes the time now. Calls whose times should agree with each other need the overload below
    // with one shared made.
    return site(story, rt::clock().wall());
}

std::optional<StudioSiteResponse> site(demo::Story story, WallTime made) {
    return decoded<StudioSiteResponse>(siteJSON(storyOf(story), made));
}

std::vector<StudioMessagesResponse::Message> messages(demo::Story story) {
    return messages(story, rt::clock().wall());
}

std::vector<StudioMessagesResponse::Message> messages(demo::Story story, WallTime made) {
    auto page = decoded<StudioMessagesResponse>(messagesJSON(storyOf(story), made));
    // Unlike site() and runner(), a failed decode gives an empty list here, so a caller cannot
    // tell it from a chat without messages.
    return page ? page->messages : std::vector<StudioMessagesResponse::Message>{};
}

std::optional<StudioStateResponse> runner(demo::Story story) {
    return runner(story, rt::clock().wall());
}

std::optional<StudioStateResponse> runner(demo::Story story, WallTime made) {
    return decoded<StudioStateResponse>(runnerJSON(storyOf(story), made));
}

std::string page(const std::optional<std::string>& url, demo::Story story, bool changeLive) {
    // Drops trailing slashes, so an address matches with or without them. The view points into the
    // text it was given, which must outlive the comparison.
    const auto bare = [](std::string_view address) {
        while (address.ends_with('/'))
            address.remove_suffix(1);
        return address;
    };
    bool changed = false;
    // Both stories are tried whichever was passed in, as the address decides. Without an address,
    // or with one that matches neither, the given story's page is shown without the change.
    for (const auto whose : {demo::Story::bikeShop, demo::Story::bakery}) {
        const SiteStory& site = storyOf(whose);
        if (!url)
            break;
        // A preview address shows the change whatever changeLive says; the live address further
        // down shows it only when changeLive is true.
        if (bare(*url) == bare(site.previewUrl)) {
            story = whose;
            changed = true;
            break;
        }
        if (bare(*url) == "https://" + std::string(site.mainHost)) {
            story = whose;
            changed = changeLive;
            break;
        }
    }
    return pageHTML(story, changed);
}

} // namespace WebsiteDemo

} // namespace tandro
