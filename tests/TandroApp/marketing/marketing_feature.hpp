/*
 * Builds the service's answers for the marketing tests and gives them a fixture that makes
 * marketing models. Whole answers are encoded from the demo data, so they keep the shape the model
 * decodes, while the events of a check are written by hand as server-sent event text. A check is
 * put together as one start frame, some point frames and, if it is to finish, a done frame.
 */
#pragma once

#include "TandroApp/marketing/marketing_demo.hpp"
#include "TandroApp/marketing/marketing_model.hpp"
#include "base/json/json.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Marketing's answers as the service writes them, and the marketing model on the feature fixture.
namespace tandro::marketing_test {

using namespace feature_test;

inline std::string listJSON() {
    return json::encode(MarketingDemo::list());
}
inline std::string overviewJSON() {
    return json::encode(*MarketingDemo::overview());
}
inline std::string mapRankJSON() {
    return json::encode(*MarketingDemo::mapRank());
}
/// The demo map rank with its first search's quota set.
inline std::string mapRankJSON(bool monthlyDue, std::int64_t left) {
    // Works on a copy, so the quota set here does not reach the demo data or a later call.
    auto answer = *MarketingDemo::mapRank();
    answer.searches.at(0).monthlyDue = monthlyDue;
    answer.searches.at(0).checkNowLeft = left;
    return json::encode(answer);
}
/// One server-sent event.
inline std::string frame(const std::string& event, const std::string& data) {
    // The blank line at the end is what completes an event; without it the reader would go on
    // waiting for more lines.
    return "event: " + event + "\ndata: " + data + "\n\n";
}
/// The start of a check over `count` spots in a row east of the shop, numbered from 0.
inline std::string startFrame(int count) {
    std::string points;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            points += ",";
        // Each step adds 0.01 degrees of longitude and 1 to km. With three spots the longitudes
        // are -123.12, -123.11 and -123.10, and only spot 0 is "here".
        points += R"({"idx":)" + std::to_string(i) + R"(,"lat":49.28,"lng":)" +
                  std::to_string(-123.12 + 0.01 * i) + R"(,"km":)" + std::to_string(i) + R"(,"dir":")" +
                  (i == 0 ? "here" : "e") + R"("})";
    }
    return frame("start",
                 R"({"scanId":"s1","kind":"check_now","source":"places","words":"bike repair","size":5,)"
                 R"("radiusKm":4,"spacingKm":2,"center":{"lat":49.28,"lng":-123.12},"points":[)" +
                     points + R"(],"at":"2026-12-12T10:00:00Z"})");
}
// No rank is written as JSON null. With ok true that means not found among the results; with ok
// false the spot got no answer.
inline std::string pointFrame(int idx, std::optional<int> rank, bool ok = true) {
    return frame("point", R"({"idx":)" + std::to_string(idx) + R"(,"rank":)" +
                              (rank ? std::to_string(*rank) : std::string("null")) + R"(,"ok":)" +
                              (ok ? "true" : "false") + R"(,"top":["a","b","c","d","e"],"above":["a"]})");
}
inline std::string doneFrame() {
    // The summary is fixed and does not follow the frames sent before it, so tests can tell it
    // from numbers counted out of the spots.
    return frame("done", R"({"summary":{"points":3,"average":2.5,"bands":[2,0,0,1]},"calls":3,"failed":0})");
}

struct Fixture : FeatureFixture {
    // Each call gives a new model with its own state on the fixture's client, so cases in a loop
    // do not affect each other's model.
    std::shared_ptr<MarketingModel> make(std::optional<std::string> org = "org-1") {
        return std::make_shared<MarketingModel>(client, std::move(org));
    }
};

} // namespace tandro::marketing_test
