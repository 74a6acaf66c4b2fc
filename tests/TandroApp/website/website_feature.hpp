#pragma once

#include "TandroApp/website/website_model.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The studio's answers as the service writes them, and the website model on the feature fixture.
namespace tandro::website_test {

using namespace feature_test;
using Message = WebsiteModel::Message;
using Site = WebsiteModel::Site;

/// The demo site under another id.
inline Site siteWith(const std::string& id = "s1") {
    Site site = *WebsiteDemo::site();
    site.id = id;
    return site;
}

inline StudioSitesResponse::Site listed(const std::string& id) {
    StudioSitesResponse::Site out = json::convert<StudioSitesResponse::Site>(siteWith(id));
    return out;
}

inline std::string sitesJSON(const std::vector<std::string>& ids) {
    StudioSitesResponse answer{};
    for (const auto& id : ids)
        answer.sites.push_back(listed(id));
    return json::encode(answer);
}

/// A chat message with this id, role and text.
inline Message message(const std::string& id, const std::string& role = "assistant",
                       const std::string& text = "Hi") {
    Message m = WebsiteDemo::messages().front();
    m.id = id;
    m.role = Message::Role(role);
    m.text = text;
    m.kind = std::nullopt;
    m.versionId = std::nullopt;
    return m;
}

inline std::string messagesJSON(const std::vector<Message>& messages, bool more = false) {
    return json::encode(StudioMessagesResponse{messages, more});
}

inline StudioStateResponse state() {
    return *WebsiteDemo::runner();
}

/// One server-sent event, with an id when given.
inline std::string frame(const std::string& event, const std::string& data,
                         const std::optional<std::string>& id = std::nullopt) {
    return "event: " + event + "\n" + (id ? "id: " + *id + "\n" : std::string()) + "data: " + data + "\n\n";
}

inline std::string idleFrame(const std::string& reason, const std::optional<std::string>& id = std::nullopt) {
    return frame("idle", R"({"reason":")" + reason + R"("})", id);
}

/// The website model of business "b1" on the fixture, with site "s1" open (its chat and runner as
/// given) and the site, state and chat answered.
struct Fixture : FeatureFixture {
    std::shared_ptr<WebsiteModel> make(std::optional<std::string> org = std::string("b1")) {
        return std::make_shared<WebsiteModel>(client, std::move(org));
    }

    /// Answers the reads of opening and refreshing site `id`.
    void answerSite(const Site& site, const std::vector<Message>& chat = {}, bool more = false) {
        answer("studio/sites/" + site.id, Step::json(200, json::encode(site)));
        answer("studio/sites/" + site.id + "/messages", Step::json(200, messagesJSON(chat, more)));
        answer("studio/sites/" + site.id + "/state", Step::json(200, json::encode(state())));
    }

    /// A model with site "s1" opened through the service.
    std::shared_ptr<WebsiteModel> opened(const std::vector<Message>& chat = {}, bool more = false) {
        auto model = make();
        answerSite(siteWith("s1"), chat, more);
        run(model->open("s1"));
        return model;
    }
};

} // namespace tandro::website_test
