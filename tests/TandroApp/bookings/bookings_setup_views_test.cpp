/*
 * Mounts the setup screen in a test window and works it as a user would, by tapping, selecting and
 * typing, then checks what is shown and what is sent. The fixture ties one fixed clock to both
 * model and window but gives them different zones, so a day taken from the wrong zone shows up in
 * a request. Replies are registered before the screen is shown or a button pressed, since mounting
 * starts the load. Sheets are fetched from the host again after changes that rebuild them. The
 * price test stands apart and calls the sheet's static parsing and formatting directly.
 */
#include "TandroApp/bookings/bookings_setup_view.hpp"
#include "tests/TandroApp/bookings/bookings_feature.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::bookings_test;

namespace {

// Monday's afternoon is stored before its morning, and Friday starts at minute 550, which is 9:10
// and not a quarter hour. Both matter to the hours sheet, whose pickers offer only quarter hours.
const std::string hoursJSON =
    R"({"timeZone":"Pacific/Auckland","blockHolidays":false,"team":[)"
    R"({"id":"u1","name":"Maya Lindqvist","inPortal":true,"hours":[{"weekday":1,"startMin":780,"endMin":1020},)"
    R"({"weekday":1,"startMin":540,"endMin":720},{"weekday":5,"startMin":550,"endMin":1020}],"timeOff":[)"
    R"({"id":"t1","userId":"u1","date":"2026-12-24","startMin":null,"endMin":null,"label":"Eve"}]}],)"
    R"("closed":[]})";

struct BookingsSetupViews : FeatureFixture {
    /// 8 December 2026 in Auckland, still the 7th in UTC.
    WallTime today = at("2026-12-07T22:00:00Z");
    // Built in place so that the clock is set before any test mounts the screen. The model is
    // shared, which lets a test mount a second screen on the same loaded state.
    std::shared_ptr<BookingsSetupModel> model = [this] {
        auto m = std::make_shared<BookingsSetupModel>(client, "org-1");
        m->now = [this] { return today; };
        return m;
    }();

    // Registers the two replies a load needs, so it has to run before the screen is shown.
    void serve(const std::vector<std::string>& types) {
        answer("booking-types", Step::json(200, typesJSON(types, "[]")));
        answer("bookings/hours", Step::json(200, hoursJSON));
    }
    // Keeps the order of sending and leaves out the load's reads, so tests can count changes from
    // zero.
    std::vector<HttpRequest> sentWith(const std::string& method) const {
        std::vector<HttpRequest> out;
        for (const auto& r : transport->requests())
            if (r.method == method)
                out.push_back(r);
        return out;
    }
    /// The screen in a window on UTC while the business keeps Auckland's time.
    ui::test::Host& show() {
        auto options = window({900, 800});
        // Set before mounting, so the first render already sees the foreign zone and the fixed
        // time.
        options.environment.timeZone = "UTC";
        options.environment.now = [this] { return today; };
        auto& shown = mount(BookingsSetupView{model}, options);
        // Settling handles replies that are ready but does not move the clock: a reply delayed by
        // five seconds is still outstanding after it.
        shown.settle();
        return shown;
    }
};

TEST_F(BookingsSetupViews, TheScreenLoadsOnceAndListsServicesWithTheirFacts) {
    // The three prices cover none, zero and an amount. A null price shows only the length, while a
    // zero price is written out as CA$0.00.
    serve({typeJSON("s1", "Fit", "null", true, 90), typeJSON("s2", "Free check", "0", false, 15),
           typeJSON("s3", "Tune-up", "6500", true, 60)});
    auto& host = show();
    EXPECT_EQ(transport->requestCount(), 2u);
    EXPECT_TRUE(host.has(by::text("1 h 30 min")));
    EXPECT_TRUE(host.has(by::text("15 min \u00b7 CA$0.00")));
    EXPECT_TRUE(host.has(by::text("1 h \u00b7 CA$65.00")));
    // Only the inactive service is marked. Three rows have two dividers, so there is none before
    // the first or after the last.
    EXPECT_EQ(host.count(by::text("Off")), 1u);
    EXPECT_EQ(host.count(by::symbol("chevron.right")), 3u);
    EXPECT_EQ(host.count(by::kind(ui::Kind::Divider)), 2u);
    EXPECT_FALSE(host.has(by::textContaining("No services yet")));

    // Leaving and coming back with the same model must not load again, so the count stays at the
    // first two requests.
    host.mount(ui::Empty());
    host.mount(BookingsSetupView{model});
    host.settle();
    EXPECT_EQ(transport->requestCount(), 2u);
}

TEST_F(BookingsSetupViews, ALoadedBusinessWithoutServicesSaysSoAndAnUnloadedOneSaysNothing) {
    // The delay holds the screen in its unloaded state, where claiming that there are no services
    // would be premature.
    routes["booking-types"] = [](const HttpRequest&) {
        return Step::json(200, R"({"types":[],"team":[]})").after(5);
    };
    answer("bookings/hours", Step::json(200, hoursJSON));
    auto& host = show();
    EXPECT_FALSE(host.has(by::textContaining("No services yet")));
    host.advance(rt::secs(5));
    EXPECT_TRUE(
        host.has(by::text("No services yet. Add one on the web, with its questions and who takes it.")));
}

TEST_F(BookingsSetupViews, MembersShowSevenDaysFromMondayAndTheHoursSheetKeepsQuarterHours) {
    serve({});
    auto& host = show();
    host.find(by::label("Show")).select("Hours");
    // Either order of Monday's two spans is accepted here.
    EXPECT_TRUE(host.has(by::text("1:00\u202fPM \u2013 5:00\u202fPM, 9:00\u202fAM \u2013 12:00\u202fPM")) ||
                host.has(by::text("9:00\u202fAM \u2013 12:00\u202fPM, 1:00\u202fPM \u2013 5:00\u202fPM")));
    // Seven days less Monday and Friday leaves five. The week starts on Monday, so the last "Off"
    // found is Sunday's.
    EXPECT_EQ(host.count(by::text("Off")), 5u);
    const auto sunday = host.findAll(by::text("Off")).back();
    EXPECT_EQ(sunday.color(), "muted");

    host.find(by::text("Edit")).tap();
    auto sheet = host.sheet();
    // Monday keeps its first stored span only; Friday's 9:10 is no choice, so nothing is selected.
    auto pickers = sheet.findAll(by::kind(ui::Kind::Picker));
    ASSERT_EQ(pickers.size(), 4u); // Monday's and Friday's From and Until
    EXPECT_EQ(pickers[0].selectedOption(), "1:00\u202fPM");
    EXPECT_EQ(pickers[1].selectedOption(), "5:00\u202fPM");
    EXPECT_EQ(pickers[2].selectedOption(), std::nullopt);
    // No start at the day's end, no end at its beginning.
    EXPECT_EQ(HoursSheet::starts().back(), 1425);
    EXPECT_EQ(HoursSheet::ends().front(), 15);
    // Starts run from 0 to 1425 in steps of 15, and 1440 / 15 gives 96 choices.
    EXPECT_EQ(HoursSheet::starts().size(), 96u);
    // Moving the ends keeps a quarter hour between them.
    EXPECT_EQ(HoursSheet::withStart({540, 1020}, 1020), (BookingsSetupModel::Span{1020, 1035}));
    EXPECT_EQ(HoursSheet::withEnd({540, 1020}, 510), (BookingsSetupModel::Span{495, 510}));
    EXPECT_EQ(HoursSheet::withStart({540, 1020}, 600), (BookingsSetupModel::Span{600, 1020}));

    // Tuesday on gives 9 to 5; Monday's start moved to 5 PM pushes its end to 5:15.
    auto working = sheet.findAll(by::kind(ui::Kind::Toggle));
    ASSERT_EQ(working.size(), 7u);
    // One toggle per day from Monday, so index 1 is Tuesday. Switching it on adds pickers, which
    // is why the sheet is fetched again before the next choice; Monday's start is still the first
    // picker.
    working[1].toggle();
    sheet = host.sheet();
    sheet.findAll(by::kind(ui::Kind::Picker))[0].select("5:00\u202fPM");
    answer("bookings/hours/u1", Step::json(200, hoursJSON));
    host.find(by::button("Save")).tap();
    const auto put = sentWith("PUT");
    ASSERT_EQ(put.size(), 1u);
    // Friday's 550 is sent as stored although its picker showed no choice, so an untouched odd
    // time survives a save. Monday's second span is gone because the sheet holds one span per day.
    EXPECT_EQ(json::decode<json::Value>(*put[0].body),
              json::decode<json::Value>(R"({"hours":[{"weekday":1,"startMin":1020,"endMin":1035},)"
                                        R"({"weekday":2,"startMin":540,"endMin":1020},)"
                                        R"({"weekday":5,"startMin":550,"endMin":1020}]})"));
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
}

TEST_F(BookingsSetupViews, TheServiceSheetReadsThePriceAndStaysOpenOnAProblem) {
    serve({typeJSON("s1", "Tune-up", "6500", true, 50)});
    auto& host = show();
    host.find(by::text("Tune-up")).tap();
    auto sheet = host.sheet();
    // Each field has its label beside it, so a filled price still says what it is.
    for (const char* label : {"Name", "Price (leave empty for free)"})
        EXPECT_TRUE(sheet.has(by::text(label))) << label;
    EXPECT_EQ(sheet.find(by::placeholder("Price (leave empty for free)")).value(), "65.00");
    // A length of 50 minutes is not among the choices, so nothing is selected, yet the save
    // further down still sends 50.
    EXPECT_EQ(sheet.find(by::kind(ui::Kind::Picker)).selectedOption(), std::nullopt);

    // A price that can't be held is stopped in the sheet: the sheet stays open and no request goes
    // out.
    sheet.find(by::placeholder("Price (leave empty for free)")).setText("99999999999999999999");
    host.find(by::button("Save")).tap();
    EXPECT_TRUE(host.has(by::textContaining("That price is too high.")));
    EXPECT_TRUE(sentWith("PUT").empty());

    // The price is readable now, so the save gets as far as the name check, where blanks count as
    // no name.
    host.sheet().find(by::placeholder("Name")).setText("   ");
    host.sheet().find(by::placeholder("Price (leave empty for free)")).setText("$ 40");
    host.find(by::button("Save")).tap();
    EXPECT_TRUE(host.has(by::textContaining("Give the service a name.")));
    EXPECT_TRUE(host.has(by::text("Tune-up"))); // the title keeps the name as opened

    host.sheet().find(by::placeholder("Name")).setText("Tune-up plus");
    answer("booking-types/s1", Step::json(200, typeJSON("s1", "Tune-up plus", "4000", true, 50)));
    host.find(by::button("Save")).tap();
    // A single request proves that the two failed attempts sent nothing.
    const auto put = sentWith("PUT");
    ASSERT_EQ(put.size(), 1u);
    const auto body = json::decode<BookingTypeSaveBody>(*put[0].body);
    EXPECT_EQ(body.priceCents, std::optional<std::int64_t>(4000));
    EXPECT_EQ(body.durationMin, 50);
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_EQ(model->services.peek()[0].name, "Tune-up plus");
}

TEST(ServiceSheetPrice, TypedPricesReadAsCents) {
    struct Case {
        std::string text;
        ServiceSheet::Price price;
    };
    // A comma or a point separates the cents, so "12,50" is 1250, but two separators give no
    // price. Signs and spaces are passed over. Further decimals are rounded, with halves going up:
    // 19.999 becomes 2000 and 0.005 becomes 1. The second member marks a price as too high, which
    // keeps it apart from unreadable text; the largest 64-bit number of cents already counts as
    // too high. Very long input must neither fail nor wrap.
    const std::vector<Case> cases{
        {"65", {6500}},
        {"12,50", {1250}},
        {"$ 40", {4000}},
        {"-5", {500}},
        {"19.999", {2000}},
        {".5", {50}},
        {"5.", {500}},
        {"0.005", {1}},
        {"1,234.50", {}},
        {"letters", {}},
        {"", {}},
        {".", {}},
        {"92233720368547758.07", {std::nullopt, true}},
        {std::string(400, '9'), {std::nullopt, true}},
        {"0." + std::string(400, '0') + "1", {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceSheet::price(c.text), c.price) << c.text;
    // Cents are padded to two digits, so 5 reads 0.05 and not 0.5. No price gives an empty field,
    // which the sheet labels as free.
    EXPECT_EQ(ServiceSheet::priceText(6500), "65.00");
    EXPECT_EQ(ServiceSheet::priceText(5), "0.05");
    EXPECT_EQ(ServiceSheet::priceText(std::nullopt), "");
}

TEST_F(BookingsSetupViews, TimeOffListsComingDaysAddsWholeDaysAndRemovesAtOnce) {
    serve({});
    auto& host = show();
    host.find(by::label("Show")).select("Time off");
    EXPECT_TRUE(host.has(by::text("Maya Lindqvist \u00b7 Thu, Dec 24")));
    EXPECT_TRUE(host.has(by::text("All day \u00b7 Eve")));

    // The one-second delay leaves the removal under way, so the state between the press and the
    // reply can be checked.
    answer("bookings/time-off/t1",
           Step::json(409, R"({"error":{"code":"conflict","message":"Already gone."}})").after(1));
    // With the list read and nothing under way, no room is kept for a note.
    EXPECT_FALSE(host.has(by::testId("outcome-room")));
    // The removal's press takes the note's room, unseen, and its problem comes in it.
    host.find(by::button("Remove time off on Thu, Dec 24")).tap();
    ASSERT_TRUE(host.has(by::testId("outcome-room")));
    // The text found here only holds the space open. It must be hidden from sight and from
    // accessibility, or it would announce a failure that never happened.
    const auto room = host.find(by::textContaining("You\u2019re offline"));
    EXPECT_FALSE(room.visible());
    EXPECT_TRUE(room.accessibilityHidden());
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.find(by::testId("outcome-room")).find(by::textContaining("Already gone.")).visible());

    // The sheet picks days in the business's zone: Auckland's 8 December, though UTC is still on the 7th.
    host.find(by::text("Add time off")).tap();
    auto sheet = host.sheet();
    EXPECT_EQ(sheet.find(by::kind(ui::Kind::Picker)).selectedOption(), "The whole business");
    // Only the first day is asked for at the start; the last day gets its own picker once the
    // toggle is on.
    EXPECT_EQ(sheet.count(by::kind(ui::Kind::DatePicker)), 1u);
    EXPECT_EQ(sheet.find(by::kind(ui::Kind::DatePicker)).instance().env().timeZone, "Pacific/Auckland");
    answer("bookings/time-off", Step::json(201, hoursJSON));
    host.find(by::button("Add")).tap();
    auto posts = sentWith("POST");
    ASSERT_EQ(posts.size(), 1u);
    // Neither a user nor an end is sent for the whole business on a single day.
    EXPECT_EQ(*posts[0].body, R"({"from":"2026-12-08"})");
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));

    host.find(by::text("Add time off")).tap();
    sheet = host.sheet();
    sheet.find(by::kind(ui::Kind::Picker)).select("Maya Lindqvist");
    sheet.find(by::kind(ui::Kind::Toggle)).toggle();
    // 48 hours on is 22:00 UTC on the 9th, already the 10th in Auckland, so "until" must read
    // 2026-12-10. The second date picker exists only after the toggle, hence the newly fetched
    // sheet.
    host.sheet().findAll(by::kind(ui::Kind::DatePicker)).at(1).setDate(today + std::chrono::hours(48));
    host.sheet().find(by::placeholder("Why (only your team sees this)")).setText(" Trip ");
    host.find(by::button("Add")).tap();
    posts = sentWith("POST");
    // The list counts from the start of the test, so the first addition is still in it and the new
    // one is at index 1.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(json::decode<json::Value>(*posts[1].body),
              json::decode<json::Value>(
                  R"({"userId":"u1","from":"2026-12-08","until":"2026-12-10","label":"Trip"})"));
}

} // namespace
