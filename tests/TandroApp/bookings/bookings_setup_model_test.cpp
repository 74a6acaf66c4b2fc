/*
 * Drives the bookings setup model against scripted replies and checks both the state it keeps and
 * the requests it sends. A test registers its replies first, then runs a load, which fills
 * services and hours with one request each. Saves and time-off calls build on that state, so they
 * come after a load or after the demo data. The transport records requests in order, so indexes 0
 * and 1 are the load and the first change sits at index 2. The last test needs no client and calls
 * only the static text and day helpers.
 */
#include "tests/TandroApp/bookings/bookings_feature.hpp"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::bookings_test;

namespace {

using SetupModel = BookingsSetupModel;

// A service with nearly every field filled, so a save that dropped one it should carry could be
// noticed. It is both the stored row and the reply to a save, still saying "Fit" and 60 minutes
// after an edit.
const std::string fitJSON =
    R"({"id":"s1","name":"Fit","description":"Long","durationMin":60,"bufferBeforeMin":5,)"
    R"("bufferAfterMin":10,"minNoticeMin":120,"windowDays":30,"maxPerDay":4,"slotIntervalMin":30,)"
    R"("location":"in_person","locationDetail":"Back room","assignment":"round_robin","priceCents":null,)"
    R"("active":true,"position":3,"hostIds":["u1"],"questions":[{"id":"q1","label":"Bike?","type":"text",)"
    R"("required":true,"options":null}]})";
const std::string fitTypesJSON = R"({"types":[)" + fitJSON + R"(],"team":[]})";

// Only the zone varies, which lets a test tell one reply from another. The rest is uneven on
// purpose for the tests below: Tuesday's afternoon span comes before its morning one, c1 appears
// both under Maya and under closed, t0 is already past, and t1 and c2 share a day.
std::string hoursJSON(const std::string& zone = "America/Toronto") {
    return R"({"timeZone":")" + zone +
           R"(","blockHolidays":true,"team":[)"
           R"({"id":"u1","name":"Maya","inPortal":true,"hours":[{"weekday":2,"startMin":780,"endMin":1020},)"
           R"({"weekday":2,"startMin":540,"endMin":720}],"timeOff":[)"
           R"({"id":"t0","userId":"u1","date":"2026-12-07","startMin":null,"endMin":null,"label":null},)"
           R"({"id":"c1","userId":null,"date":"2026-12-25","startMin":null,"endMin":null,"label":null},)"
           R"({"id":"t2","userId":null,"date":"2026-12-08","startMin":540,"endMin":720,"label":"Dentist"},)"
           R"({"id":"t1","userId":"u1","date":"2026-12-24","startMin":null,"endMin":null,"label":"Eve"}]}],)"
           R"("closed":[{"id":"c1","userId":null,"date":"2026-12-25","startMin":null,"endMin":null,"label":"Xmas"},)"
           R"({"id":"c2","userId":null,"date":"2026-12-24","startMin":null,"endMin":null,"label":""}]})";
}

// Builds the error body the model reads its code and message from. Both strings are spliced in
// unescaped, so they must not contain quotes or backslashes.
Step refusal(int status, const std::string& code, const std::string& message = "No.") {
    return Step::json(status, R"({"error":{"code":")" + code + R"(","message":")" + message + R"("}})");
}

struct BookingsSetupTest : FeatureFixture {
    /// Tuesday 8 December 2026, 00:30 in Toronto (already the 8th there, still the 7th nowhere it matters).
    WallTime today = at("2026-12-08T05:30:00Z");
    // Declared after the clock value it reads. The lambda holds the fixture's pointer and reads
    // the time on each call, so the model must not be asked for the time once the fixture is gone.
    std::shared_ptr<SetupModel> model = modelFor("org-1");

    // Passing nullopt gives a model without an organization, which the load test uses for the
    // fallback zone.
    std::shared_ptr<SetupModel> modelFor(std::optional<std::string> org) {
        auto m = std::make_shared<SetupModel>(client, std::move(org));
        m->now = [this] { return today; };
        return m;
    }
    // Returns a copy of the first member. Hours must be present already, through a load or the
    // demo, because the optional is dereferenced without a check; an empty team throws.
    SetupModel::Member member() const { return model->hours.peek()->team.at(0); }
};

// The two reads of a load are not equal: services decide whether anything is taken, while failed
// hours cost only the hours.
TEST_F(BookingsSetupTest, ALoadTakesServicesAndHoursAndAFailedReadKeepsWhatWasThere) {
    answer("booking-types", Step::json(200, fitTypesJSON));
    answer("bookings/hours", Step::json(200, hoursJSON()));
    run(model->load());
    EXPECT_EQ(model->services.peek().size(), 1u);
    EXPECT_EQ(model->timeZone(), TimeZone("America/Toronto"));
    EXPECT_TRUE(model->loaded.peek());
    EXPECT_FALSE(model->problem.peek());

    // Only the hours fail: the new services stay, the old hours too.
    answer("booking-types", Step::json(200, R"({"types":[],"team":[]})"));
    // The refusal comes later than the services' reply, so the empty service list is applied even
    // though the load as a whole ends with a problem.
    answer("bookings/hours", refusal(500, "oops").after(1));
    run(model->load());
    EXPECT_TRUE(model->services.peek().empty());
    EXPECT_TRUE(model->hours.peek());
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());

    // The services fail: nothing changes.
    answer("booking-types", Step::fail(-1009));
    // The hours succeed here with another zone. Seeing Toronto afterwards proves that good hours
    // are thrown away when the services fail.
    answer("bookings/hours", Step::json(200, hoursJSON("Etc/Unknown")));
    run(model->load());
    EXPECT_EQ(model->hours.peek()->timeZone, "America/Toronto");
    EXPECT_TRUE(model->problem.peek()->isOffline);

    // Without an organization the load still counts as finished, and the zone falls back to the
    // device's own.
    auto none = modelFor(std::nullopt);
    run(none->load());
    EXPECT_TRUE(none->loaded.peek());
    EXPECT_EQ(none->timeZone(), TimeZone::current());
}

TEST_F(BookingsSetupTest, SavingSendsEveryFieldButIdAndPositionAndKeepsTheLocalEdit) {
    answer("booking-types", Step::json(200, fitTypesJSON));
    answer("bookings/hours", Step::json(200, hoursJSON()));
    answer("booking-types/s1", Step::json(200, fitJSON));
    run(model->load());
    const auto service = model->services.peek().at(0);
    // The name is trimmed before it is sent and stored, so the space and the tab vanish. The call
    // returns nullopt for success and a Problem otherwise.
    EXPECT_EQ(run(model->save(service, " Fitting\t", 45, std::nullopt, false)), std::nullopt);
    const auto put = transport->requests().back();
    const auto body = boost::json::parse(*put.body);
    const auto& object = body.as_object();
    // The id travels in the path instead of the body. An absent price is left out rather than sent
    // as null, while untouched fields such as maxPerDay are carried over from the service passed
    // in.
    EXPECT_FALSE(object.contains("id"));
    EXPECT_FALSE(object.contains("position"));
    EXPECT_FALSE(object.contains("priceCents"));
    EXPECT_EQ(object.at("name").as_string(), "Fitting");
    EXPECT_EQ(object.at("durationMin").as_int64(), 45);
    EXPECT_EQ(object.at("maxPerDay").as_int64(), 4);
    EXPECT_EQ(object.at("questions").as_array().size(), 1u);
    EXPECT_TRUE(put.header("Idempotency-Key"));
    // The reply still said "Fit", 60 minutes and active, so equality with this edited copy shows
    // that the row comes from the local edit, not from the reply. Id and position stay as they
    // were.
    auto expected = service;
    expected.name = "Fitting";
    expected.durationMin = 45;
    expected.active = false;
    EXPECT_EQ(model->services.peek().at(0), expected);
    EXPECT_FALSE(model->busy.peek());

    // A name of spaces is empty once trimmed and gives a problem with its own title.
    EXPECT_EQ(run(model->save(service, "  ", 45, 100, true)),
              (Problem{"Give the service a name.", "", Problem::Tone::attention}));
    // A 403 is shown in fixed words, not with the server's "No.", and the row keeps the earlier
    // successful edit.
    answer("booking-types/s1", refusal(403, "forbidden"));
    EXPECT_EQ(run(model->save(service, "Fit", 45, 100, true)),
              (Problem{"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention}));
    EXPECT_EQ(model->services.peek().at(0), expected);
}

// Demo data makes each call succeed without a request. A service edit does show in the list, but
// changes to hours and time off leave the hours value exactly as it was.
TEST_F(BookingsSetupTest, TheDemoChangesOnlyHereAndSendsNothing) {
    model->showDemo();
    ASSERT_EQ(model->services.peek().size(), 3u);
    EXPECT_EQ(model->services.peek()[1].priceCents, std::optional<std::int64_t>(6500));
    ASSERT_EQ(model->hours.peek()->team.size(), 2u);
    const auto service = model->services.peek()[0];
    EXPECT_EQ(run(model->save(service, "Quick fit", 20, 1500, true)), std::nullopt);
    EXPECT_EQ(model->services.peek()[0].name, "Quick fit");
    // Taken as a copy before the three calls, so the later comparison would catch a change to any
    // part of the hours.
    const auto hours = model->hours.peek();
    EXPECT_EQ(run(model->saveHours(member(), {{1, {540, 600}}})), std::nullopt);
    EXPECT_EQ(run(model->addTimeOff(std::nullopt, today, std::nullopt, std::nullopt, "x")), std::nullopt);
    EXPECT_EQ(run(model->deleteTimeOff("t1")), std::nullopt);
    EXPECT_EQ(model->hours.peek(), hours);
    EXPECT_FALSE(model->busy.peek());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(BookingsSetupTest, HoursGoInWeekdayOrderWithoutEmptySpansThenReload) {
    answer("booking-types", Step::json(200, fitTypesJSON));
    answer("bookings/hours", Step::json(200, hoursJSON()));
    answer("bookings/hours/u1", Step::json(200, hoursJSON()));
    run(model->load());
    // Weekdays are given as 1, 3, 0 and go out as 0, 1. Wednesday's span from 600 to 600 has no
    // length and is dropped, which leaves that day without hours.
    EXPECT_EQ(run(model->saveHours(member(), {{1, {540, 1020}}, {3, {600, 600}}, {0, {480, 720}}})),
              std::nullopt);
    auto requests = transport->requests();
    // Decoded values are compared, so key order and spacing in the body don't matter, but the
    // order of the spans does.
    EXPECT_EQ(json::decode<json::Value>(*requests[2].body),
              json::decode<json::Value>(R"({"hours":[{"weekday":0,"startMin":480,"endMin":720},)"
                                        R"({"weekday":1,"startMin":540,"endMin":1020}]})"));
    EXPECT_EQ(requests.size(), 5u); // the reload
    // Clearing the whole week must send an empty array, not leave the key out. Five requests came
    // before, so this one is at index 5.
    EXPECT_EQ(run(model->saveHours(member(), {})), std::nullopt);
    EXPECT_EQ(*transport->requests()[5].body, R"({"hours":[]})");
}

TEST_F(BookingsSetupTest, TimeOffIsSentAsDaysOfTheBusinessZoneWithAFreshKeyEachTime) {
    answer("booking-types", Step::json(200, fitTypesJSON));
    answer("bookings/hours", Step::json(200, hoursJSON()));
    answer("bookings/time-off", Step::json(201, hoursJSON("America/Vancouver")));
    run(model->load());
    // 03:00 UTC on the 8th is still the 7th in Toronto.
    const WallTime from = *iso8601::parse("2026-12-08T03:00:00Z");
    // A label of blanks counts as none, and the missing member, end and hours are left out too, so
    // the body holds only the first day.
    EXPECT_EQ(run(model->addTimeOff(std::nullopt, from, std::nullopt, std::nullopt, "  ")), std::nullopt);
    // 72 hours later is 03:00 UTC on the 11th, which is 22:00 on the 10th in Toronto, hence
    // "until" 2026-12-10. The first reply has moved the model to Vancouver by now, where both
    // moments fall on the same days.
    EXPECT_EQ(run(model->addTimeOff("u1", from, from + std::chrono::hours(72), SetupModel::Span{540, 600},
                                    " Trip\t")),
              std::nullopt);
    const auto posts = transport->requests();
    EXPECT_EQ(*posts[2].body, R"({"from":"2026-12-07"})");
    EXPECT_EQ(json::decode<json::Value>(*posts[3].body),
              json::decode<json::Value>(R"({"userId":"u1","from":"2026-12-07","until":"2026-12-10",)"
                                        R"("hours":[{"startMin":540,"endMin":600}],"label":"Trip"})"));
    // Two separate additions need different keys, or the second could be taken for a repeat of the
    // first.
    EXPECT_NE(posts[2].header("Idempotency-Key"), posts[3].header("Idempotency-Key"));
    // The reply to the addition itself becomes the new hours. The two posts sit at indexes 2 and
    // 3, so no reload ran between them.
    EXPECT_EQ(model->hours.peek()->timeZone, "America/Vancouver");

    // Unlike the 403 of a save, a conflict shows the server's own message as the title. The busy
    // flag must clear after a failure too.
    answer("bookings/time-off/t1", refusal(409, "conflict", "Already gone."));
    EXPECT_EQ(run(model->deleteTimeOff("t1")), (Problem{"Already gone.", "", Problem::Tone::attention}));
    EXPECT_FALSE(model->busy.peek());
}

TEST_F(BookingsSetupTest, UpcomingListsComingTimeOffOncePerIdByDay) {
    // Before any hours are there the list is empty rather than an error.
    EXPECT_TRUE(model->upcoming().empty());
    model->hours = json::decode<BookingHoursResponse>(hoursJSON());
    std::vector<std::string> rows;
    for (const auto& r : model->upcoming())
        rows.push_back(r.id + "|" + r.who + "|" + r.date + "|" + r.words);
    // t0 on the 7th is gone, while t2 stays because today counts as coming. c1 appears once, with
    // the "Xmas" of the closed list and not the missing label under Maya. An entry without a user
    // reads "Everyone", and the empty label of c2 adds no dot.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "t2|Everyone|2026-12-08|9:00\u202fAM \u2013 12:00\u202fPM \u00b7 Dentist",
                        "c2|Everyone|2026-12-24|All day",
                        "t1|Maya|2026-12-24|All day \u00b7 Eve",
                        "c1|Everyone|2026-12-25|All day \u00b7 Xmas",
                    }));
}

TEST(BookingsSetupTexts, ClocksLengthsDatesAndWeekdays) {
    const text::Locale us("en_US");
    const text::Locale gb("en_GB");
    EXPECT_EQ(SetupModel::clock(540, us), "9:00\u202fAM");
    EXPECT_EQ(SetupModel::clock(540, gb), "09:00");
    // Minute 1440, the end of the day, wraps to midnight instead of showing 24:00.
    EXPECT_EQ(SetupModel::clock(1440, gb), "00:00");
    EXPECT_EQ(SetupModel::window(std::nullopt, std::nullopt, std::nullopt, gb), "All day");
    // A window needs both ends. With a start alone it reads as all day, and an empty label is
    // treated like a missing one.
    EXPECT_EQ(SetupModel::window(540, std::nullopt, std::string("Off"), gb), "All day \u00b7 Off");
    EXPECT_EQ(SetupModel::window(540, 600, std::string(""), gb), "09:00 \u2013 10:00");
    // Zero parts are left out, so 60 has no minutes and 150 splits into 2 hours and 30 minutes. A
    // negative length is printed as it stands.
    for (const auto& [m, text] : std::vector<std::pair<std::int64_t, std::string>>{{0, "0 min"},
                                                                                   {59, "59 min"},
                                                                                   {60, "1 h"},
                                                                                   {61, "1 h 1 min"},
                                                                                   {150, "2 h 30 min"},
                                                                                   {-5, "-5 min"}})
        EXPECT_EQ(SetupModel::minutes(m), text);
    // Text that doesn't give exactly three parts of a real day comes back unchanged. Doubled
    // dashes are tolerated because empty parts are skipped, but a fourth part or a time is not.
    for (const auto& [day, text] :
         std::vector<std::pair<std::string, std::string>>{{"2026-12-24", "Thu, Dec 24"},
                                                          {"0999-12-31", "Tue, Dec 31"},
                                                          // Never rolled over to a day that exists.
                                                          {"2026-02-30", "2026-02-30"},
                                                          {"2025-02-29", "2025-02-29"},
                                                          {"2026-13-01", "2026-13-01"},
                                                          {"2026--12--24", "Thu, Dec 24"},
                                                          {"2026-12-24T10:00", "2026-12-24T10:00"},
                                                          {"soon", "soon"},
                                                          {"2026-12", "2026-12"},
                                                          {"2026-12-24-1", "2026-12-24-1"}})
        EXPECT_EQ(SetupModel::date(day, us), text);
    // Numbers outside 0 to 6 are clamped to the nearest end, so 7 reads as Saturday and does not
    // wrap to Sunday.
    for (const auto& [n, name] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "Sun"}, {1, "Mon"}, {6, "Sat"}, {7, "Sat"}, {-1, "Sun"}})
        EXPECT_EQ(SetupModel::weekday(n), name);
    // The morning span is stored second and comes out first, so a day's spans are sorted by start.
    // A day without hours gives an empty list.
    const auto member = json::decode<BookingHoursResponse>(hoursJSON()).team.at(0);
    const auto tuesday = SetupModel::day(member, 2);
    ASSERT_EQ(tuesday.size(), 2u);
    EXPECT_EQ(tuesday[0].startMin, 540);
    EXPECT_TRUE(SetupModel::day(member, 3).empty());
}

} // namespace
