/*
 * Builds the JSON answers for the Home tests by joining text, and a fixture that makes Home models
 * over an in-memory cache. The models read the time through the fixture, so a test moves their day
 * by assigning to now. Arguments go into the JSON unescaped and must not contain quotes.
 */
#pragma once

#include "TandroApp/app/off_main.hpp"
#include "TandroApp/home/home_model.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>

// Home's answers as the service writes them, and the Home model on the feature fixture: a fixed clock and a
// day in Toronto.
namespace tandro::home_test {

using namespace feature_test;

// The text must be a valid ISO 8601 time, since the parsed result is dereferenced directly.
inline WallTime at(const char* iso) {
    return *iso8601::parse(iso);
}

/// 10:00 in Toronto.
inline const char* const morning = "2026-01-15T15:00:00Z";

// Seen from the fixture's morning, 15:00Z, r1 at 14:00Z is already due and r2 at 21:00Z comes
// later. The "due" number at the end stays 1 whatever reminders are passed in.
inline std::string meDay(
    const std::string& reminders =
        R"([{"id":"r1","text":"Call the landlord","dueAt":"2026-01-15T14:00:00Z","createdAt":"2026-01-14T14:00:00Z"},{"id":"r2","text":"Order tubes","dueAt":"2026-01-15T21:00:00Z","createdAt":"2026-01-15T13:00:00Z"}])") {
    return R"({"open":true,"timeZone":"America/Toronto","day":"2026-01-15","evening":false,"events":[{"id":"e1","title":"Dentist","start":"2026-01-15T19:00:00Z","end":"2026-01-15T20:00:00Z","allDay":false,"closed":{"from":"2026-01-15T18:30:00Z","to":"2026-01-15T20:30:00Z"},"opened":false}],"staleSince":null,"reminders":)" +
           reminders + R"(,"due":1})";
}

// With bookings false, or with an empty me, the key is left out altogether rather than sent as
// null.
inline std::string overview(const std::string& day = "2026-01-15", bool bookings = true,
                            const std::string& me = meDay()) {
    return R"({"day":")" + day +
           R"(","timeZone":"America/Toronto","currency":"CAD","at":"2026-01-15T14:55:00.250Z","money":{"total":125000,"fees":0,"till":{"amount":0,"count":0,"fees":0,"cash":0},"invoices":{"amount":0,"count":0,"fees":0,"methods":[]},"website":{"amount":0,"count":0,"fees":0}},"needs":{"orders":{"toSend":2,"toGetReady":1,"ready":5},"messages":{},"overdueInvoices":{"count":3,"amount":100,"customers":[]}})" +
           (bookings ? R"(,"bookings":{"today":2})" : "") + (me.empty() ? "" : R"(,"me":)" + me) + "}";
}

inline std::string item(const std::string& id, const std::string& start, const std::string& end,
                        const std::string& status = "confirmed", const std::string& name = "Ann") {
    return R"({"id":")" + id + R"(","status":")" + status + R"(","startsAt":")" + start + R"(","endsAt":")" +
           end + R"(","name":")" + name +
           R"(","email":"ann@example.com","type":{"id":"t1","name":"Tune-up"},"host":{"id":"h1","name":"Sam"},)"
           R"("attendance":null,"customerId":null})";
}

inline std::string page(const std::vector<std::string>& items) {
    std::string out = R"({"items":[)";
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i ? "," : "") + items[i];
    return out + R"(],"nextCursor":null,"timeZone":"America/Toronto"})";
}

inline std::string serverError(const std::string& code) {
    return errorBody(code, "m");
}

// The cache is declared before home because home's initializer uses it.
struct HomeFixture : FeatureFixture {
    HomeFixture() { now = at(morning); }
    std::shared_ptr<MemoryTodayCache> cache = std::make_shared<MemoryTodayCache>();
    std::shared_ptr<HomeModel> home = make(cache);

    // The clock looks up now at each call, so a later change is seen by models already made; they
    // must not outlive the fixture. The fixed locale keeps formatted money the same on every
    // machine.
    std::shared_ptr<HomeModel> make(std::shared_ptr<TodayCaching> store,
                                    std::shared_ptr<app::OffMain> files = nullptr) {
        auto model =
            std::make_shared<HomeModel>(client, personal, std::move(store), defaults, std::move(files));
        model->clock = [this] { return now; };
        model->locale = text::Locale("en_US");
        return model;
    }
};

} // namespace tandro::home_test
