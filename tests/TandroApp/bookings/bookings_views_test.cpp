/*
 * Checks the bookings screen at three levels: plain calculations such as lanes, hour ranges and
 * titles, the frames the grid's layout returns, and the mounted screen driven by taps, keys and
 * pickers. Tests that draw served data set the canned answers first and mount afterwards, because
 * mounting starts the load. The model and the tests share one movable clock, so a test can change
 * the time, the anchor or the mode and look again once the host has settled or been mounted anew.
 * Bookings are written in UTC and expected in Toronto time, five hours earlier on these dates.
 */
#include "TandroApp/bookings/booking_format.hpp"
#include "TandroApp/bookings/bookings_view.hpp"
#include "tests/TandroApp/bookings/bookings_feature.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::bookings_test;

namespace {

using Mode = BookingsModel::Mode;

struct BookingsViews : FeatureFixture {
    /// Thursday 15 January 2026, 10:30 in Toronto.
    WallTime today = at("2026-01-15T15:30:00Z");
    // Must stay below today, because the initializer copies that value into the anchor. The clock
    // instead reads the member through this on every call, so assigning today later moves the
    // model's present and leaves its anchor where it was.
    std::shared_ptr<BookingsModel> model = [this] {
        auto m = std::make_shared<BookingsModel>(client, "org-1");
        m->timeZone = TimeZone("America/Toronto");
        m->locale = text::Locale("en_US");
        m->clock = [this] { return today; };
        m->anchor = today;
        return m;
    }();

    // The rows answer only the request for the upcoming view and any other view gets an empty
    // page, so a load, which makes two bookings requests, does not receive the same rows twice.
    // The default team gives the host filter two names: h1 is Maya and h2 is Theo.
    void serve(const std::vector<std::string>& rows,
               const std::string& team = R"([{"id":"h1","name":"Maya","inPortal":true},)"
                                         R"({"id":"h2","name":"Theo","inPortal":true}])") {
        answer("booking-types", Step::json(200, typesJSON({typeJSON("s1", "Fit")}, team)));
        const std::string page = pageJSON(rows, "null", "America/Toronto");
        // The page is captured by value because the handler runs after serve has returned.
        routes["bookings"] = [page](const HttpRequest& r) {
            return Step::json(200, param(r, "view") == "upcoming" ? page
                                                                  : pageJSON({}, "null", "America/Toronto"));
        };
    }
    // Settling lets a load whose answers carry no delay finish, so callers see the filled screen.
    // After host.reset() a test has to call this again for a new reference.
    ui::test::Host& show() {
        auto& shown = mount(
            BookingsView{model, [](const std::string& path) { return "https://app.example.com" + path; }});
        shown.settle();
        return shown;
    }
    /// How far down the column the present-time lines are drawn: the shapes hidden from accessibility.
    static std::vector<double> presentLines(ui::test::Host& host) {
        // An empty result means that no line is drawn, and two entries would mean lines in two
        // columns, so comparing the whole vector checks the number of lines as well as their
        // height.
        std::vector<double> out;
        for (const auto& e : host.findAll(by::kind(ui::Kind::Shape)))
            if (const auto* down = e.modifier<ui::mod::Padding>(); down && e.accessibilityHidden())
                out.push_back(down->insets.top);
        return out;
    }
    // Decodes rows straight into model values, for tests that set model->bookings themselves and
    // need no request.
    static std::vector<BookingsModel::Booking> list(const std::vector<std::string>& rows) {
        std::vector<BookingsModel::Booking> out;
        for (const auto& r : rows)
            out.push_back(bookingOf(r));
        return out;
    }
};

TEST(DayGridLanes, OverlapsShareLanesAndTouchingBookingsDoNot) {
    using Lanes = std::map<std::string, std::pair<int, int>>;
    // Names the bookings A, B, C in the order given, so that an expected map can be read against
    // its spans. Each value is the booking's lane, counted from 0, and the number of lanes its
    // group is split into.
    const auto lanes = [](const std::vector<std::pair<std::string, std::string>>& spans) {
        std::vector<BookingsModel::Booking> list;
        for (std::size_t i = 0; i < spans.size(); ++i)
            list.push_back(
                bookingOf(bookingJSON(std::string(1, char('A' + i)), "2026-01-15T" + spans[i].first + ":00Z",
                                      "2026-01-15T" + spans[i].second + ":00Z")));
        return DayGrid::lanesFor(list);
    };
    // B ends at 10:00 just as C starts, so C takes lane 1 again. A runs beside both, which keeps
    // all three in one group of two lanes.
    EXPECT_EQ(lanes({{"09:00", "11:00"}, {"09:30", "10:00"}, {"10:00", "10:30"}}),
              (Lanes{{"A", {0, 2}}, {"B", {1, 2}}, {"C", {1, 2}}}));
    // Touching at 10:00 is no overlap: each booking forms its own group and keeps the full width.
    EXPECT_EQ(lanes({{"09:00", "10:00"}, {"10:00", "11:00"}}), (Lanes{{"A", {0, 1}}, {"B", {0, 1}}}));
    // A and C never meet, but B overlaps both and ties them into one group. C reuses lane 0, free
    // since 10:00, and the count stays at 2 rather than 3.
    EXPECT_EQ(lanes({{"09:00", "10:00"}, {"09:30", "10:30"}, {"10:15", "11:00"}}),
              (Lanes{{"A", {0, 2}}, {"B", {1, 2}}, {"C", {0, 2}}}));
    // Equal starts keep the model's order.
    EXPECT_EQ(lanes({{"09:00", "09:30"}, {"09:00", "10:00"}}), (Lanes{{"A", {0, 2}}, {"B", {1, 2}}}));
}

TEST_F(BookingsViews, TheHourRangeWidensToEveryShownBooking) {
    // The range is 8 to 18 unless a booking needs more. A start at 6:30 pulls the first hour to 6.
    // An end at 17:59 still fits 18, while one at 18:00 exactly gives 19. Ends at 23:30 and at
    // midnight both give 24, the highest value.
    struct Case {
        std::string start, end;
        std::pair<int, int> hours;
    };
    // Toronto is five hours behind UTC in January.
    for (const auto& c : std::vector<Case>{{"", "", {8, 18}},
                                           {"2026-01-15T11:30:00Z", "2026-01-15T12:00:00Z", {6, 18}},
                                           {"2026-01-15T13:30:00Z", "2026-01-15T22:59:00Z", {8, 18}},
                                           {"2026-01-15T13:30:00Z", "2026-01-15T23:00:00Z", {8, 19}},
                                           {"2026-01-15T13:30:00Z", "2026-01-16T04:30:00Z", {8, 24}},
                                           {"2026-01-16T04:00:00Z", "2026-01-16T05:00:00Z", {8, 24}}}) {
        // An empty start stands for a day without bookings. The model is filled directly, so only
        // the calculation is under test.
        model->bookings = c.start.empty() ? std::vector<BookingsModel::Booking>{}
                                          : list({bookingJSON("a", c.start, c.end)});
        EXPECT_EQ(DayGrid::hours(*model), c.hours) << c.end;
    }
}

TEST_F(BookingsViews, TheDayGridPlacesBlocksAndTheLineAtThePresent) {
    // The two bookings start at 10:00 and 11:00 in Toronto and lie inside the default hours, so
    // the first and last hour labels are those of 8 and 18.
    serve({bookingJSON("short", "2026-01-15T15:00:00Z", "2026-01-15T15:10:00Z"),
           bookingJSON("long", "2026-01-15T16:00:00Z", "2026-01-15T17:00:00Z")});
    auto& host = show();
    EXPECT_TRUE(host.has(by::label("N short, Fit, 10:00\u202fAM with H")));
    EXPECT_TRUE(host.has(by::text("8\u202fAM")));
    EXPECT_TRUE(host.has(by::text("6\u202fPM")));
    EXPECT_EQ(BookingsView::rangeTitle(*model), "Thursday, January 15 \u00b7 2 bookings");
    // Tapping a block must select that booking's id, not merely the first one in the column.
    host.find(by::label("N long, Fit, 11:00\u202fAM with H")).tap();
    EXPECT_EQ(model->selectedId.peek(), "long");
}

// Blocks from the grid's numbers (48 points an hour, the column 506 points wide): a 10-minute booking keeps
// the 22-point least height, overlapping ones halve the lane area, and a booking running past midnight is
// held inside the column.
TEST_F(BookingsViews, BlocksArePlacedByTheirTimesAndHeldInsideTheColumn) {
    struct Case {
        std::vector<std::string> rows;
        std::vector<ui::Rect> frames;
    };
    // Frames read x, y, width, height. A block starts 3 points in and 1 point down, and gives up 2
    // points of its lane and of its height: 9:00 to 11:00 has y = 48 + 1 = 49 and height 96 - 2 =
    // 94. The second lane begins at 3 + 250 = 253. In the last case 11 rows make 528 points, and
    // 433 + 95 ends exactly there.
    const std::vector<Case> cases{
        // 10:00-10:10 at 8 to 18: y = 2 h * 48 + 1.
        {{bookingJSON("a", "2026-01-15T15:00:00Z", "2026-01-15T15:10:00Z")}, {{3, 97, 498, 22}}},
        // 9-11 and 9:30-10: two lanes of (506 - 6) / 2.
        {{bookingJSON("a", "2026-01-15T14:00:00Z", "2026-01-15T16:00:00Z"),
          bookingJSON("b", "2026-01-15T14:30:00Z", "2026-01-15T15:00:00Z")},
         {{3, 49, 248, 94}, {253, 73, 248, 22}}},
        // 23:00 to midnight: the grid runs to hour 24 (17 rows, 816 points) and the block ends 1 point short.
        {{bookingJSON("a", "2026-01-16T04:00:00Z", "2026-01-16T05:00:00Z")}, {{3, 721, 498, 46}}},
        // 17:00 to 2:00 the next day: held at the grid's end, 19:00.
        {{bookingJSON("a", "2026-01-15T22:00:00Z", "2026-01-16T07:00:00Z")}, {{3, 433, 498, 95}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows.front());
        serve(c.rows);
        // The model is kept from case to case, so the new rows are loaded into it before the view
        // is mounted again.
        run(model->load());
        host.reset();
        auto& shown = show();
        // The layout function is taken from the placed element and called with a chosen size,
        // which makes the expected frames independent of the test window's width.
        const auto layout = shown.find(by::kind(ui::Kind::Placed)).props<ui::PlacedProps>().layout;
        const auto [first, last] = DayGrid::hours(*model);
        // The last hour has a row of its own, hence the + 1: 8 to 18 is 11 rows, or 528 points.
        const auto placed = layout(ui::Size{506, 48.0 * (last - first + 1)});
        std::vector<ui::Rect> frames;
        for (const auto& p : placed)
            frames.push_back(p.frame);
        EXPECT_EQ(frames, c.frames);
    }
}

// The line at the present moment is drawn in today's column only, and only within the grid's hours; it
// follows the virtual clock when the grid is drawn again.
TEST_F(BookingsViews, ThePresentTimeLineIsInTodaysColumnWithinTheHours) {
    serve({});
    // A week shows seven days, yet the expected vector has one entry: the other six columns must
    // draw no line.
    model->mode = Mode::week;
    auto& first = show();
    // 10:30 in a grid from 8: two and a half hours of 48 points.
    EXPECT_EQ(presentLines(first), std::vector<double>{120});
    model->mode = Mode::day;
    first.settle();
    EXPECT_EQ(presentLines(first), std::vector<double>{120});
    struct Case {
        std::string now;
        std::size_t lines;
    };
    for (const auto& c : std::vector<Case>{{"2026-01-15T12:59:00Z", 0},    // 7:59, before the first hour
                                           {"2026-01-15T13:00:00Z", 0},    // 8:00 exactly: not after the top
                                           {"2026-01-15T23:59:00Z", 1},    // 18:59, inside the last row
                                           {"2026-01-16T00:00:00Z", 0}}) { // 19:00, the grid's end
        today = at(c.now);
        // The anchor stays on Thursday the 15th. Midnight UTC on the 16th is still 19:00 on
        // Thursday in Toronto, so the line is missing there because of the hours and not because
        // the day changed.
        model->anchor = at("2026-01-15T15:30:00Z");
        host.reset();
        EXPECT_EQ(presentLines(show()).size(), c.lines) << c.now;
    }
    // Another day than today has none.
    today = at("2026-01-15T15:30:00Z");
    // The clock is back at 10:30, within the hours, so only the different day can remove the line.
    model->anchor = at("2026-01-16T15:30:00Z");
    host.reset();
    EXPECT_TRUE(presentLines(show()).empty());
}

TEST_F(BookingsViews, AMidnightEndRunsTheGridToHour24LabelledAsMidnight) {
    // 23:00 to midnight in Toronto. The end falls on the next date at hour 0 and has to count as
    // hour 24 of the shown day, or the grid would stop before the booking.
    serve({bookingJSON("late", "2026-01-16T04:00:00Z", "2026-01-16T05:00:00Z")});
    auto& host = show();
    EXPECT_TRUE(host.has(by::text("11 PM")));
    EXPECT_TRUE(host.has(by::text("12 AM")));
    EXPECT_TRUE(host.has(by::label("N late, Fit, 11:00 PM with H")));
}

TEST_F(BookingsViews, SubtitlesNameTheDayOrTheWindow) {
    // Before the first load the title leaves the count out, since "0 bookings" would state
    // something not yet known. Once loaded is true, zero is shown.
    EXPECT_EQ(BookingsView::rangeTitle(*model), "Thursday, January 15");
    model->loaded = true;
    EXPECT_EQ(BookingsView::rangeTitle(*model), "Thursday, January 15 \u00b7 0 bookings");
    // The cancelled booking is not counted, so two entries give "1 booking", in the singular.
    model->bookings = list({bookingJSON("a", "2026-01-15T15:00:00Z"),
                            bookingJSON("b", "2026-01-15T16:00:00Z", "", "cancelled")});
    EXPECT_EQ(BookingsView::rangeTitle(*model), "Thursday, January 15 \u00b7 1 booking");
    model->mode = Mode::week;
    // The week containing Thursday the 15th runs from Sunday the 11th to Saturday the 17th.
    EXPECT_EQ(BookingsView::rangeTitle(*model), "January 11 \u2013 January 17");
    model->mode = Mode::list;
    // The list covers 14 days with the anchor's day as the first. This window spans Toronto's
    // clock change on March 8 and must still end on the fourteenth day.
    model->anchor = at("2026-03-01T15:00:00Z");
    EXPECT_EQ(BookingsView::rangeTitle(*model), "March 1 \u2013 March 14");
}

// Each shorter title of today still says today; other days give way to the weekday and the number. Today is
// the business's: half past midnight in Toronto is already the next day there.
TEST_F(BookingsViews, TodaysShorterTitlesKeepToday) {
    using Titles = std::vector<std::string>;
    // Both days are tried under both clocks, so the same date is today in one case and an ordinary
    // day in another. Titles run from longest to shortest.
    const struct {
        const char* now;
        int day;
        Titles titles;
    } cases[] = {
        {"2026-01-15T15:30:00Z",
         15,
         {"Today \u00b7 Thu, Jan 15", "Today \u00b7 Thu 15", "Today \u00b7 15", "Today 15", "Today"}},
        {"2026-01-15T15:30:00Z", 16, {"Fri, Jan 16", "Fri 16", "16"}},
        {"2026-01-16T05:30:00Z",
         16,
         {"Today \u00b7 Fri, Jan 16", "Today \u00b7 Fri 16", "Today \u00b7 16", "Today 16", "Today"}},
        {"2026-01-16T05:30:00Z", 15, {"Thu, Jan 15", "Thu 15", "15"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " " + std::to_string(c.day));
        today = at(c.now);
        // Builds midnight of the day in the model's own time zone. The result is optional, so it
        // is asserted before it is read.
        const auto day = model->timeZone.peek().calendar().wallTime(2026, 1, c.day, 0, 0);
        ASSERT_TRUE(day);
        EXPECT_EQ(BookingFormat::dayTitles(*day, *model), c.titles);
    }
}

TEST_F(BookingsViews, TheListGroupsByDayAndTodayIsNamed) {
    // Each booking has a day of its own, so a day heading shows whether its booking is listed. The
    // cancelled one must not bring up a heading for Sunday.
    serve({bookingJSON("a", "2026-01-15T15:00:00Z"),
           bookingJSON("b", "2026-01-17T15:00:00Z", "", "confirmed", "h2"),
           bookingJSON("gone", "2026-01-18T15:00:00Z", "", "cancelled")});
    model->mode = Mode::list;
    auto& host = show();
    EXPECT_TRUE(host.has(by::text("Today \u00b7 Thu, Jan 15")));
    EXPECT_TRUE(host.has(by::text("Sat, Jan 17")));
    EXPECT_FALSE(host.has(by::text("Sun, Jan 18")));
    EXPECT_EQ(host.find(by::label("Previous day")).enabled(), true);
    // In the list, Today can be pressed even with the anchor on today; the day view turns it off
    // in that state.
    EXPECT_TRUE(host.find(by::button("Today")).enabled());
    host.find(by::label("Whose bookings")).select("Maya");
    EXPECT_FALSE(host.has(by::text("Sat, Jan 17")));
    host.find(by::label("Whose bookings")).select("Theo");
    EXPECT_FALSE(host.has(by::text("Today \u00b7 Thu, Jan 15")));
    host.find(by::text("N b")).tap();
    EXPECT_EQ(model->selectedId.peek(), "b");
    EXPECT_EQ(sent("bookings").size(), 2u); // the filter never reloads
    EXPECT_FALSE(host.has(by::text("No bookings in the next two weeks.")));
    // An id that belongs to no host empties the list although bookings are loaded. It is set on
    // the model because the picker offers no such choice, and settle is then needed to draw the
    // change.
    model->hostId = std::string("nobody");
    host.settle();
    EXPECT_TRUE(host.has(by::text("No bookings in the next two weeks.")));
}

TEST_F(BookingsViews, AnUnloadedListShowsNothing) {
    // The answer is delayed and the test never advances the clock, so the list is drawn while the
    // load is still running. Saying that there are no bookings would be premature then.
    routes["booking-types"] = [](const HttpRequest&) { return Step::json(200, typesJSON({})).after(5); };
    model->mode = Mode::list;
    auto& host = show();
    EXPECT_FALSE(host.has(by::text("No bookings in the next two weeks.")));
}

// Ctrl+T goes to today, Ctrl+Left and Ctrl+Right step the window; Ctrl+T does nothing on today.
TEST_F(BookingsViews, TheShortcutsMoveTheWindow) {
    serve({});
    auto& host = show();
    // press returns whether a shortcut took the key, so false means that Ctrl+T is off.
    EXPECT_FALSE(host.press(ui::Key("t")));
    EXPECT_TRUE(host.press(ui::Key("rightArrow")));
    // A step moves the anchor by one day and keeps its time of day.
    EXPECT_EQ(model->anchor.peek(), at("2026-01-16T15:30:00Z"));
    EXPECT_TRUE(host.press(ui::Key("leftArrow")));
    EXPECT_TRUE(host.press(ui::Key("leftArrow")));
    EXPECT_EQ(model->anchor.peek(), at("2026-01-14T15:30:00Z"));
    // The clock moves on half an hour, which shows that Ctrl+T reads the present again instead of
    // returning to the anchor the model started with.
    today = at("2026-01-15T16:00:00Z");
    EXPECT_TRUE(host.press(ui::Key("t")));
    EXPECT_EQ(model->anchor.peek(), today);
}

TEST_F(BookingsViews, TodayIsOffOnTodayAndTheSetupSheetReloadsOnlyThroughDone) {
    serve({});
    auto& host = show();
    EXPECT_FALSE(host.find(by::button("Today")).enabled());
    EXPECT_TRUE(host.has(by::label("Previous day")));
    host.find(by::button("Services and hours")).tap();
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.sheet().has(by::text("Fit")));
    // Counted with the sheet open, so that only what Done causes is measured. One load makes two
    // bookings requests, hence before + 2.
    const auto before = sent("bookings").size();
    host.find(by::button("Done")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_EQ(sent("bookings").size(), before + 2);
}

TEST_F(BookingsViews, ABusinessWithoutServicesIsSentToTheWeb) {
    // No services and no team. The load itself succeeds, so the screen shows the setup message
    // rather than a failure.
    answer("booking-types", Step::json(200, typesJSON({}, "[]")));
    answer("bookings", Step::json(200, pageJSON({}, "null", "America/Toronto")));
    std::vector<std::string> opened;
    auto options = window();
    options.environment.openURL = [&](const std::string& url) { opened.push_back(url); };
    // Mounted directly because show takes no window options, and the test needs its own openURL to
    // record the address. The view's link function turns the path into the full address.
    auto& host =
        mount(BookingsView{model, [](const std::string& path) { return "https://app.example.com" + path; }},
              options);
    host.settle();
    EXPECT_TRUE(host.has(by::text("Bookings isn\u2019t set up yet.")));
    EXPECT_FALSE(host.find(by::button("New booking")).enabled());
    host.find(by::button("Set up bookings in your browser")).tap();
    EXPECT_EQ(opened, std::vector<std::string>{"https://app.example.com/bookings"});
}

} // namespace
