/*
 * Builds the JSON bodies that settings tests serve, and a fixture that serves them to a client
 * over a loopback connection. Each builder returns a whole body with usable defaults, and its
 * parameters replace the parts a test wants to vary; they are pasted in without escaping. A test
 * registers bodies with answer(), drives the work to its end with run(), and then looks at
 * requests().
 */
#pragma once

#include "tests/TandroApp/app/feature_fixture.hpp"

#include <string>

// Answers of the settings endpoints, as the service writes them, and the settings pages' loopback session.
namespace tandro::settings_test {

using namespace feature_test;

// Both parameters are bare text that lands between quotes, so a quote or backslash in them would
// break the JSON. The gift_cards kind has no push or email key, which makes a reader meet absent
// keys as well as false ones.
inline std::string notifyJson(std::string quietMode = "custom", std::string emailTo = "ada@example.com") {
    // Each raw string stops just after an opening quote and the next one begins with the closing
    // quote, so "custom" comes out as "mode":"custom".
    return R"({"kinds":[
        {"kind":"inbox","level":"mine","levels":["all","mine","off"],"push":true,"email":false},
        {"kind":"calls","level":"off","levels":["missed","off"],"push":true,"email":true},
        {"kind":"gift_cards","level":"weekly","levels":["weekly","off"]}],
      "quietHours":{"mode":")" +
           quietMode + R"(","from":"21:00","to":"07:30","businessTimeZone":"Europe/Zurich",
                    "openingHours":true},
      "morningPlan":{"on":true,"at":"07:00","times":["06:00","07:00","08:00"]},
      "weeklySummary":{"on":false},
      "orderCopy":{"on":false},
      "emailTo":")" +
           emailTo + R"("})";
}

// Here kind fills taxNumberKind, and like phone it is given without quotes.
inline std::string detailsJson(std::string phone = "+41 44 000 00 00", std::string kind = "ch") {
    return R"({"name":"Corner Bikes GmbH","shopName":"Corner Bikes","contactEmail":"hi@corner.example",
      "contactPhone":")" +
           phone + R"(","taxNumberKind":")" + kind + R"(","orderPrefix":"CB","nextNumber":12,
      "lowStockAt":3,"notifyEmails":[],"notifyPickedUp":false,"address":["Langstrasse 1","8004 Zürich"],
      "timeZone":"Europe/Zurich"})";
}

// The string parameters are pieces of JSON, not plain text: aliceRole brings its own quotes, so
// something other than a string can be passed too. For invites, join results of inviteJson with
// commas; left empty, it gives an empty list.
inline std::string
teamJson(std::string aliceRole = R"("manager")", std::string invites = "",
         std::string can =
             R"({"invite":true,"roles":["admin","manager","orders"],"changeRole":true,"remove":true})",
         bool fresh = false) {
    return R"({"members":[
        {"memberId":"m-1","userId":"u-1","name":"Ada Quill","email":"ada@example.com","role":"owner",
         "joinedAt":"2025-01-01T00:00:00Z","you":true},
        {"memberId":"m-2","userId":"u-2","name":"Alice Park","email":"alice@example.com","role":)" +
           aliceRole + R"(,"joinedAt":"2025-02-01T00:00:00Z","you":false}],
      "invites":[)" +
           invites + R"(],
      "plan":{"name":"grow","people":5,"used":3},
      "can":)" +
           can + R"(,"freshSignIn":)" + (fresh ? "true" : "false") + "}";
}

// createdAt has a fraction of a second and expiresAt has none, so a reader has to take both forms
// of time.
inline std::string inviteJson(std::string id = "i-1", std::string email = "sam@example.com") {
    return R"({"id":")" + id + R"(","email":")" + email + R"(","name":"Sam","role":"orders","invitedBy":"Ada",
      "expiresAt":"2026-06-12T10:00:00Z","createdAt":"2026-06-05T10:00:00.250Z"})";
}

inline std::string privacyJson(bool canChange = true, std::string analytics = "setting_up",
                               bool training = false) {
    // The conversion to std::string is needed: without it this would add two character pointers,
    // which does not compile. Site s-2 has no host, so that key has to be optional for a reader.
    return R"({"keep":{"salesYears":10,"inboxYears":1,"textsDays":30,"accountDays":1},"canDownload":true,
      "canChange":)" +
           std::string(canChange ? "true" : "false") + R"(,"sites":[
        {"id":"s-1","name":"Shop","host":"corner.example","analytics":")" +
           analytics + R"(","aiTraining":)" + (training ? "true" : "false") + R"(},
        {"id":"s-2","name":"Rentals","analytics":"later","aiTraining":false}]})";
}

// An empty label leaves the key out altogether instead of writing an empty one.
inline std::string memoryItem(std::string id, std::string text, std::string kind = "conversation",
                              std::string label = "") {
    return R"({"id":")" + id + R"(","text":")" + text + R"(","source":{"kind":")" + kind + "\"" +
           (label.empty() ? "" : R"(,"label":")" + label + "\"") +
           R"(},"asked":false,"learnedAt":"2026-03-04T10:00:00Z","updatedAt":"2026-03-04T10:00:00Z","canForget":true})";
}

// Each item has a different kind of source, with and without a label, so one answer covers the
// four cases.
inline std::string memoryJson() {
    return R"({"items":[)" + memoryItem("f-1", "Opens at nine") + "," +
           memoryItem("f-2", "Sells bikes", "connected_account", "Google") + "," +
           memoryItem("f-3", "Closed Sundays", "manual", "ignored") + "," +
           memoryItem("f-4", "Likes tea", "sms") + "]}";
}

/// A signed-in session in business "b-1" whose client talks to a real server on 127.0.0.1. Answers come from
/// `answer("METHOD /path", ...)` (without the API prefix), else 404; `run` waits, bounded, for the I/O
/// thread.
struct SettingsLoopback : FeatureFixture {
    // The connection is switched to loopback before signedIn() makes the session, so that the
    // session works over it.
    void SetUp() override {
        FeatureFixture::SetUp();
        overLoopback();
        session = signedIn({Business{"b-1", "Corner Bikes", "owner", false}});
    }
    void answer(const std::string& route, int status, std::string body) {
        reply(route, status, std::move(body));
    }
    void run(rt::Task<void> task) { drive(std::move(task)); }
    // Returns a copy, so requests made later are not in it; call it after run().
    std::vector<test::RecordedRequest> requests() const { return server->requests(); }
};

} // namespace tandro::settings_test
