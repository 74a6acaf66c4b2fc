/*
 * Checks where a mounted hour strip places bookings, own events, closed windows and the
 * current-time line, and what it asks for when a window is tapped. Strip mounts the view in a test
 * host, and frameOfId reads placed frames back by test id. Heights and offsets follow from 44
 * units per hour, counted from the first hour shown, with 12 above the first line and 56 left of
 * the track. Widths are compared with the measured track, so a test that calls track() needs a
 * current time inside the shown day.
 */
#include "TandroApp/home/hour_strip.hpp"

#include "base/time/iso8601.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>

using namespace tandro;
using namespace tandro::feature_test;

namespace {

WallTime at(const char* iso) {
    return *iso8601::parse(iso);
}

const TimeZone toronto("America/Toronto");
// Toronto is five hours behind UTC here, so local midnight is 05:00Z and 15:00Z in the tests below
// reads as 10:00.
const DayRange day{at("2026-01-15T05:00:00Z"), at("2026-01-16T05:00:00Z")};

DayItem booking(const char* id, const char* start, const char* end) {
    return DayItem{DayBooking{id, at(start), at(end), std::string("Name ") + id, "Tune-up"}};
}

DayItem event(const char* id, const char* start, const char* end, bool allDay = false,
              std::optional<MeDay::Closed> closed = std::nullopt, bool opened = false) {
    return DayItem{MeDay::Event{id, std::string("Event ") + id, at(start), at(end), allDay, closed, opened}};
}

// Throws with the id when the view has no placed frame, so a layout failure names the block
// instead of dereferencing an empty optional.
ui::Rect frameOfId(ui::test::Host& host, const std::string& id) {
    const auto frame = host.find(by::testId(id)).instance().placedFrame();
    if (!frame)
        throw std::runtime_error("not placed: " + id);
    return *frame;
}

struct Strip {
    ui::test::Host host;
    // Shared with the callback, whose closure holds its own reference, so the list outlives
    // whichever of the two goes first. It is filled in before the constructor body runs, which is
    // why the capture there already has a list to point to.
    std::shared_ptr<std::vector<std::pair<std::string, bool>>> asked =
        std::make_shared<std::vector<std::pair<std::string, bool>>>();

    explicit Strip(std::vector<DayItem> items, const char* now = "2026-01-15T15:00:00Z",
                   DayRange range = day) {
        host.mount(HourStrip{std::move(items), toronto, range, at(now),
                             [asked = asked](const std::string& id, bool v) { asked->emplace_back(id, v); }});
    }
    /// The track's width, read off the current-time line (w + 4 wide).
    double track() { return frameOfId(host, "now").width - 4; }
};

} // namespace

TEST(HourStrip, AnEmptyDaySpansEightToTwentyWithThirteenLines) {
    Strip s({});
    // Built without mounting, so the computed height can be compared with the laid-out one. Twelve
    // hours at 44 make 528, and the remaining 26 lie outside the hour rows.
    const HourStrip strip{{}, toronto, day, at("2026-01-15T15:00:00Z"), {}};
    EXPECT_EQ(strip.gridHeight(), 554);
    EXPECT_EQ(frameOf(s.host.find(by::testId("hour-grid"))).height, 554);
    EXPECT_EQ(s.host.count(by::kind(ui::Kind::Divider)), 0u); // no all-day list
}

TEST(HourStrip, BookingBlocksLanesAndOpacity) {
    // Bookings a and b overlap from 13:30 to 14:00 and share the track as two lanes, while the
    // others overlap nothing and take its full width.
    Strip s({booking("short", "2026-01-15T15:00:00Z", "2026-01-15T15:10:00Z"), // 10:00-10:10
             booking("long", "2026-01-15T16:00:00Z", "2026-01-15T16:50:00Z"),  // 11:00-11:50
             booking("a", "2026-01-15T18:00:00Z", "2026-01-15T19:00:00Z"),     // 13:00-14:00
             booking("b", "2026-01-15T18:30:00Z", "2026-01-15T19:30:00Z"),     // 13:30-14:30
             booking("done", "2026-01-15T13:00:00Z", "2026-01-15T14:00:00Z")}, // 08:00-09:00, over
            "2026-01-15T15:05:00Z");
    const double w = s.track();
    const auto shortBlock = frameOfId(s.host, "booking-short");
    EXPECT_EQ(shortBlock.height, 22); // drawn as 30 minutes: max(22 - 2, 22)
    // 10:00 is minute 600 and the strip starts at minute 480, so the block sits 88 below the first
    // line, at 100.
    EXPECT_EQ(shortBlock.y, (600 - 480) * 44.0 / 60 + 12);
    EXPECT_EQ(shortBlock.x, 56);
    EXPECT_EQ(shortBlock.width, w - 3);
    // The short block has no room for the service line, yet its accessibility label, checked at
    // the end, still names the service.
    EXPECT_FALSE(s.host.find(by::testId("booking-short")).has(by::text("Tune-up")));
    EXPECT_NEAR(frameOfId(s.host, "booking-long").height, 50 * 44.0 / 60 - 2, 1e-9);
    EXPECT_TRUE(s.host.find(by::testId("booking-long")).has(by::text("Tune-up")));

    const auto a = frameOfId(s.host, "booking-a");
    const auto b = frameOfId(s.host, "booking-b");
    EXPECT_EQ(a.width, w / 2 - 3);
    EXPECT_EQ(b.width, w / 2 - 3);
    EXPECT_EQ(b.x, 56 + w / 2);

    // This booking ended at 09:00 and now is 10:05, so it is dimmed. The 11:00 booking is still
    // ahead and keeps full opacity.
    EXPECT_EQ(s.host.find(by::testId("booking-done")).modifier<ui::mod::Opacity>()->value, 0.55);
    EXPECT_EQ(s.host.find(by::testId("booking-long")).modifier<ui::mod::Opacity>()->value, 1);
    EXPECT_EQ(s.host.find(by::testId("booking-short")).label(), "10:00\u202FAM, Name short, Tune-up");
}

TEST(HourStrip, OwnEventsTakeTheRestAndAGuardWindowAsksThroughSetOpen) {
    const MeDay::Closed window{at("2026-01-15T18:30:00Z"), at("2026-01-15T18:35:00Z")};
    // The booking and the timed event are hours apart, yet the booking is still narrowed to 62% of
    // the track: the split does not depend on an overlap.
    Strip s({booking("a", "2026-01-15T15:00:00Z", "2026-01-15T16:00:00Z"),
             event("e", "2026-01-15T18:00:00Z", "2026-01-15T19:00:00Z", false, window),
             event("all", "2026-01-15T05:00:00Z", "2026-01-16T05:00:00Z", true)});
    const double w = s.track();
    EXPECT_NEAR(frameOfId(s.host, "booking-a").width, 0.62 * w - 3, 1e-9);
    const auto e = frameOfId(s.host, "event-e");
    // With a track of 300 the booking side is 186, so the event starts 190 into the track and is
    // 110 wide, ending flush with the track's right edge.
    EXPECT_NEAR(e.x, 56 + 0.62 * w + 4, 1e-9);
    EXPECT_NEAR(e.width, w - 0.62 * w - 4, 1e-9);
    EXPECT_EQ(s.host.find(by::testId("event-e")).label(),
              "Me. Event e, 1:00\u202FPM\u20132:00\u202FPM. Only you can see this.");

    const auto guard = frameOfId(s.host, "guard-e");
    EXPECT_EQ(guard.height, 18); // five minutes, drawn at least 18 tall
    EXPECT_EQ(guard.width, w);
    s.host.find(by::button("Open 1:30\u202FPM\u20131:35\u202FPM for bookings")).tap();
    ASSERT_EQ(s.asked->size(), 1u);
    // The callback gets the event's own id without a view prefix, and true stands for opening the
    // window.
    EXPECT_EQ(s.asked->front(), (std::pair<std::string, bool>{"e", true}));

    // The all-day event is listed above the grid only.
    EXPECT_TRUE(s.host.has(by::text("Event all")));
    EXPECT_TRUE(s.host.has(by::text("All day")));
    EXPECT_FALSE(s.host.has(by::testId("event-all")));
}

TEST(HourStrip, LabelsAndTheNowLine) {
    // A booking from 22:00 to midnight stretches the strip to hour 24, so the closing label can be
    // checked too.
    const HourStrip strip{{booking("late", "2026-01-16T03:00:00Z", "2026-01-16T05:00:00Z")},
                          toronto,
                          day,
                          at("2026-01-15T15:00:00Z"),
                          {}};
    const text::Locale us("en_US");
    EXPECT_EQ(strip.label(8, us), "8\u202FAM"); // the first hour
    // Hours between the first one and noon drop the day-period marker, which returns at 12.
    EXPECT_EQ(strip.label(9, us), "9");
    EXPECT_EQ(strip.label(12, us), "12\u202FPM");
    EXPECT_EQ(strip.label(13, us), "1");
    EXPECT_EQ(strip.label(24, us), "12 a.m.");
    EXPECT_EQ(strip.label(13, text::Locale("de_DE")), "13 Uhr");

    // In the evening the shown day is tomorrow: no line at the current time.
    Strip evening({}, "2026-01-15T23:00:00Z",
                  DayRange{at("2026-01-16T05:00:00Z"), at("2026-01-17T05:00:00Z")});
    EXPECT_FALSE(evening.host.has(by::testId("now")));
    Strip morning({}, "2026-01-15T15:00:00Z");
    // The line's frame starts 3.5 above the exact minute, at 96.5, and 4 left of the track, which
    // is why track() subtracts 4 from its width.
    EXPECT_EQ(frameOfId(morning.host, "now").y, (600 - 480) * 44.0 / 60 + 12 - 3.5);
    EXPECT_EQ(frameOfId(morning.host, "now").x, 52);
}
