/*
 * Builds filled-in response structs for reviews, social posts and email campaigns, so that a test
 * passes just the values it cares about. The item builders make one review, post or campaign from
 * an id, and the list builders take over a vector of them and set the account's figures around it.
 * Those figures are fixed and not counted from the vector, so an empty list still comes with the
 * same totals. Tests that need the JSON text of a single post get it from postAnswer, while the
 * other builders return structs.
 */
#pragma once

#include "api/wire/marketing/presence_pages.hpp"
#include "base/json/json.hpp"

#include <optional>
#include <string>
#include <vector>

// The marketing pages' answers as the service writes them, for the tests of the pages and their pictures.
namespace tandro::pages_test {

using Review = MarketingReviewsResponse::Review;
using Post = MarketingSocialPostsResponse::Post;
using Campaign = MarketingEmailCampaignsResponse::Campaign;

inline Review review(std::string id, std::optional<std::string> draftText = std::nullopt) {
    Review r{};
    // The id is copied, not moved, because the draft's id is built from it further down.
    r.id = id;
    r.source = Review::Source("google");
    r.author = std::string("Maya R.");
    r.rating.emplace(4);
    r.text = "Lovely class, the teacher knew everyone by name.";
    r.at = "2026-03-14T09:30:00.250Z";
    r.state = Review::State("waiting");
    r.replied = false;
    // Presence decides, not content: an empty string still makes a draft. The review "7" gets the
    // draft id "d-7".
    if (draftText)
        r.draft = Review::Draft{"d-" + id, *draftText, true};
    r.needsPerson = false;
    return r;
}

inline MarketingReviewsResponse reviews(std::vector<Review> list) {
    MarketingReviewsResponse r{};
    r.google = true;
    r.rating.emplace(4.6);
    r.reviewCount.emplace(38);
    // recent and before add up to the reviewCount above, 3 + 35 = 38, so change the three
    // together.
    r.recent = 3;
    r.before = 35;
    // Stays 2 however many reviews the list holds.
    r.waiting = 2;
    r.requestsSent = 0;
    r.canReply = true;
    r.canDraft = true;
    r.reviews = std::move(list);
    r.connectUrl = "https://tandro.app/connect/google";
    r.webUrl = "https://tandro.app/marketing/reviews";
    return r;
}

inline Post post(std::string id, std::string text = "Spring classes start Monday.") {
    Post p{};
    // Copied because the last field, webUrl, needs the id again.
    p.id = id;
    p.text = std::move(text);
    p.title = "Spring classes";
    p.shown = Post::Shown("waiting");
    p.status = Post::Status("waiting_approval");
    p.date = std::string("2025-03-14");
    p.time = std::string("09:30");
    p.networks = {Post::Network{"facebook", {}, {}, {}, {}}, Post::Network{"gbp", {}, {}, {}, {}}};
    p.origin = "tandro";
    p.photos = 0;
    p.out = false;
    p.webUrl = "https://tandro.app/marketing/social/" + id;
    return p;
}

inline MarketingSocialPostsResponse socialList(std::vector<Post> posts) {
    MarketingSocialPostsResponse r{};
    r.timeZone = "America/Toronto";
    // Lies inside the month below and four days before the default post's date, 2025-03-14.
    r.today = "2025-03-10";
    r.plan = MarketingSocialPostsResponse::Plan("plus");
    r.month = "2025-03";
    r.used = 3;
    r.limit.emplace(10);
    // One account for each of three states, working, ends_soon and broken; the two without a
    // handle pass nullopt.
    r.accounts = {{"a1", "facebook", "Juniper Yoga", std::string("@juniperyoga"), "working"},
                  {"a2", "instagram", "Juniper on Instagram", std::nullopt, "ends_soon"},
                  {"a3", "gbp", "Juniper Yoga", std::nullopt, "broken"}};
    r.can = {true, true};
    r.posts = std::move(posts);
    r.webUrl = "https://tandro.app/marketing/social";
    return r;
}

/// An action's answer carrying one post.
inline std::string postAnswer(const Post& p) {
    return json::encode(MarketingSocialPostApproveResponse{{p}});
}

inline Campaign campaign(std::string id, std::string status = "draft") {
    Campaign c{};
    c.id = id;
    c.name = "Spring newsletter";
    c.status = Campaign::Status(status);
    c.reserved = 0;
    c.subject = std::string("What’s new this spring");
    // The same three actions whatever the status, so a test of another status that depends on its
    // actions has to set them itself.
    c.actions = {Campaign::Action("edit"), Campaign::Action("schedule"), Campaign::Action("cancel")};
    c.createdAt = "2025-03-01T10:00:00Z";
    c.updatedAt = "2025-03-02T10:00:00Z";
    c.webUrl = "https://tandro.app/marketing/email/" + id;
    return c;
}

inline MarketingEmailCampaignsResponse emails(std::vector<Campaign> list) {
    MarketingEmailCampaignsResponse r{};
    r.timeZone = "America/Toronto";
    r.plan = MarketingEmailCampaignsResponse::Plan("plus");
    r.month = "2025-03";
    r.used = 120;
    r.limit = 1000;
    r.paused = false;
    r.can = {true, true};
    r.campaigns = std::move(list);
    r.newUrl = "https://tandro.app/marketing/email/new";
    r.webUrl = "https://tandro.app/marketing/email";
    return r;
}

inline MarketingEmailCampaignResponse detail(const Campaign& c) {
    MarketingEmailCampaignResponse d{};
    d.campaign = c;
    d.versions = {{"en", "What’s new this spring", "Three new classes"}};
    d.people.emplace(240);
    // Agrees with emails(): its limit of 1000 less the 120 used leaves 880.
    d.left = 880;
    d.suggested = {"2026-03-04", "09:30"};
    return d;
}

inline MarketingEmailNewResponse newEmailChoices() {
    using Tile = MarketingEmailNewResponse::Tile;
    MarketingEmailNewResponse r{};
    // Each tile fills just the part that goes with its key: the offer its details, the products
    // their names, the newsletter a count of 3, and the blank one nothing.
    r.tiles = {Tile{Tile::Key("offer"),
                    Tile::Offer{"20% off spring passes", std::string("SPRING20"), std::string("2026-04-30")},
                    {},
                    {}},
               Tile{Tile::Key("products"), {}, {"Mat", "Block"}, {}},
               Tile{Tile::Key("newsletter"), {}, {}, std::int64_t{3}}, Tile{Tile::Key("blank"), {}, {}, {}}};
    r.languages = {{"en", true}, {"fr-CH", false}};
    r.tandro = {true, false, false};
    return r;
}

} // namespace tandro::pages_test
