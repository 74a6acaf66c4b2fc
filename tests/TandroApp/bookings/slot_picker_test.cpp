/*
 * Drives the picker that offers a row of days and the free times of the chosen one. A small holder
 * plays the surrounding sheet: it owns the service and the chosen time, hands the time down as a
 * binding and copies it out where the tests can read it. A change of day or service clears the
 * choice and starts a fetch, and only the newest fetch may change what is shown. Delayed answers
 * and a clock advanced by hand put the tests in the middle of a fetch or let two of them overlap.
 */
#include "TandroApp/bookings/slot_picker.hpp"
#include "tests/TandroApp/bookings/bookings_feature.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::bookings_test;

namespace {

using Slot = BookingsModel::Slot;

// A sheet's part of the picker: the chosen time, and a button that changes the service.
struct Holder {
    std::shared_ptr<BookingsModel> model;
    // Shared with the fixture, because the chosen time lives in the holder's own state, out of the
    // tests' reach. Each run of body copies the current value here.
    std::shared_ptr<std::optional<Slot>> seen;

    ui::Node body(ui::Context& context) const {
        auto chosen = context.state<std::optional<Slot>>("chosen", std::nullopt);
        auto typeId = context.state<std::optional<std::string>>("typeId", std::string("s1"));
        *seen = *chosen;
        // The picker gets the choice as a binding, so it can both set and clear it. The id "m1" is
        // passed through to the request as bookingId.
        return ui::VStack({ui::Button("Other service", [typeId] { typeId.set(std::string("s2")); }),
                           SlotPicker{model, *typeId, std::string("m1"), chosen.binding()}});
    }
};

struct SlotPickers : FeatureFixture {
    /// Thursday 15 January 2026, 10:30 in Toronto.
    WallTime today = at("2026-01-15T15:30:00Z");
    std::shared_ptr<std::optional<Slot>> seen = std::make_shared<std::optional<Slot>>();
    // Declared after today, whose address make passes on.
    std::shared_ptr<BookingsModel> model = make("org-1");

    // Without an org the model stands for someone who has no business, which the last test uses.
    std::shared_ptr<BookingsModel> make(std::optional<std::string> org) {
        return modelAt(client, std::move(org), "America/Toronto", &today);
    }
    /// Thursday: 11 AM and noon; Friday: 9 AM.
    void serve(double delay = 0) {
        // The day is read from the request's start. Thursday's midnight in Toronto is 05:00Z on
        // the 15th, so the UTC date prefix is enough to tell it apart; any other day gets Friday's
        // single time.
        routes["bookings/slots"] = [delay](const HttpRequest& r) {
            const bool thursday = param(r, "from").starts_with("2026-01-15");
            return Step::json(200, thursday ? slotsJSON({"2026-01-15T16:00:00Z", "2026-01-15T17:00:00.000Z"})
                                            : slotsJSON({"2026-01-16T14:00:00Z"}))
                .after(delay);
        };
    }
    ui::test::Host& show(std::shared_ptr<BookingsModel> m) {
        auto& host = mount(Holder{std::move(m), seen});
        host.settle();
        return host;
    }
};

TEST_F(SlotPickers, FourteenDaysFromTodayAndTheFetchKey) {
    const auto days = SlotPicker::days(*model);
    ASSERT_EQ(days.size(), 14u);
    // Each day is given as its midnight in Toronto, 05:00Z. Today is the first of the 14, so the
    // last is the 28th and not the 29th.
    EXPECT_EQ(days.front(), at("2026-01-15T05:00:00Z"));
    EXPECT_EQ(days.back(), at("2026-01-28T05:00:00Z"));
    // The key joins the service and the day's start in whole seconds since 1970. A missing service
    // becomes "-", and the quarter second in the next line is dropped, so both keys carry the same
    // number.
    EXPECT_EQ(SlotPicker::fetchKey("s1", at("2026-01-15T05:00:00Z")), "s1|1768453200");
    EXPECT_EQ(SlotPicker::fetchKey(std::nullopt, at("2026-01-15T05:00:00.250Z")), "-|1768453200");
}

TEST_F(SlotPickers, OpensOnTodayAndADayOrServiceChangeClearsTheChoice) {
    serve();
    auto& host = show(model);
    ASSERT_EQ(sent("bookings/slots").size(), 1u);
    const auto first = sent("bookings/slots").at(0);
    EXPECT_TRUE(param(first, "from").starts_with("2026-01-15T05:00:00")) << first.url;
    EXPECT_EQ(param(first, "typeId"), "s1");
    EXPECT_EQ(param(first, "bookingId"), "m1");
    EXPECT_TRUE(host.find(by::button("Thu, 15")).hasTrait(ui::AccessibilityTrait::selected));
    EXPECT_TRUE(host.has(by::button("Wed, 28")));
    EXPECT_FALSE(host.has(by::button("Thu, 29")));
    EXPECT_FALSE(host.has(by::button("Wed, 14")));
    EXPECT_FALSE(*seen);

    // Noon is the slot written with milliseconds, so the check below would notice if the start had
    // been parsed and written again.
    host.find(by::button("12:00\u202fPM")).tap();
    ASSERT_TRUE(*seen);
    EXPECT_EQ((*seen)->start, "2026-01-15T17:00:00.000Z"); // sent back as written
    EXPECT_TRUE(host.find(by::button("12:00\u202fPM")).hasTrait(ui::AccessibilityTrait::selected));
    EXPECT_FALSE(host.find(by::button("11:00\u202fAM")).hasTrait(ui::AccessibilityTrait::selected));
    EXPECT_EQ(sent("bookings/slots").size(), 1u); // a choice fetches nothing

    // The new day drops the choice, since a time on Thursday means nothing under Friday, and
    // fetches once more.
    host.find(by::button("Fri, 16")).tap();
    EXPECT_FALSE(*seen);
    EXPECT_EQ(sent("bookings/slots").size(), 2u);
    EXPECT_TRUE(host.has(by::button("9:00\u202fAM")));
    EXPECT_FALSE(host.find(by::button("Thu, 15")).hasTrait(ui::AccessibilityTrait::selected));

    host.find(by::button("9:00\u202fAM")).tap();
    ASSERT_TRUE(*seen);
    // Only the service changes here. The third request still starts on the 16th, so the chosen day
    // survives a change that clears the time.
    host.find(by::button("Other service")).tap();
    EXPECT_FALSE(*seen);
    ASSERT_EQ(sent("bookings/slots").size(), 3u);
    EXPECT_EQ(param(sent("bookings/slots").at(2), "typeId"), "s2");
    EXPECT_TRUE(param(sent("bookings/slots").at(2), "from").starts_with("2026-01-16"));
}

TEST_F(SlotPickers, AFailedFetchShowsItsProblemAndTryAgainFetchesAgain) {
    routes["bookings/slots"] = [](const HttpRequest&) { return refusal(409, "conflict", "Not now."); };
    auto& host = show(model);
    EXPECT_TRUE(host.has(by::button("Try again")));
    EXPECT_FALSE(*seen);
    // The route is replaced before the tap, so the retry succeeds. Its delay of one second leaves
    // a moment in which the spinner stands in place of the button.
    serve(1);
    host.find(by::button("Try again")).tap();
    EXPECT_EQ(host.count(by::kind(ui::Kind::Spinner)), 1u);
    EXPECT_FALSE(host.has(by::button("Try again")));
    host.advance(rt::secs(2));
    EXPECT_TRUE(host.has(by::button("11:00\u202fAM")));
    EXPECT_EQ(host.count(by::kind(ui::Kind::Spinner)), 0u);
}

// The fetch follows the person's choice of service or day: while it runs it keeps the room its failure and
// "Try again" take, so that the fields under the picker stay where they are as it fails.
TEST_F(SlotPickers, AFetchKeepsTheRoomItsFailureTakes) {
    // The delayed refusal keeps the fetch running after the picker is shown, so the same note can
    // be checked first with its spinner and then with its button.
    routes["bookings/slots"] = [](const HttpRequest&) {
        return refusal(409, "conflict", "Not now.").after(1);
    };
    auto& host = show(model);
    ASSERT_TRUE(host.has(by::testId("problem-note")));
    EXPECT_TRUE(host.find(by::testId("problem-note")).has(by::kind(ui::Kind::Spinner)));
    host.advance(rt::secs(2));
    EXPECT_TRUE(host.find(by::testId("problem-note")).has(by::button("Try again")));
}

// What stays on screen is the newest fetch's, whichever ends first: an older "Try again" that answers (or
// fails) after the day changed leaves nothing behind.
TEST_F(SlotPickers, TheAnswerOfAnOlderFetchNeverLands) {
    for (const bool lateFails : {false, true}) {
        SCOPED_TRACE(lateFails);
        host.reset();
        // The first fetch fails at once, only to bring up "Try again", which can then start a slow
        // fetch for Thursday.
        routes["bookings/slots"] = [](const HttpRequest&) { return refusal(409, "conflict", "Not now."); };
        auto& shown = show(model);
        ASSERT_TRUE(shown.has(by::button("Try again")));
        // Thursday's answer takes 5 seconds and Friday's takes 1, so the fetch started first ends
        // last.
        routes["bookings/slots"] = [lateFails](const HttpRequest& r) {
            if (param(r, "from").starts_with("2026-01-15"))
                return lateFails ? refusal(409, "conflict", "Late.").after(5)
                                 : Step::json(200, slotsJSON({"2026-01-15T16:00:00Z"})).after(5);
            return Step::json(200, slotsJSON({"2026-01-16T14:00:00Z"})).after(1);
        };
        shown.find(by::button("Try again")).tap();
        shown.find(by::button("Fri, 16")).tap();
        // After 2 seconds Friday's answer is in and Thursday's is still out. The next advance
        // brings the total to 7, past the late answer.
        shown.advance(rt::secs(2));
        EXPECT_TRUE(shown.has(by::button("9:00\u202fAM")));
        shown.advance(rt::secs(5));
        EXPECT_TRUE(shown.has(by::button("9:00\u202fAM")));
        // A late success would show 11:00 AM and a late failure would show "Try again", so both
        // are ruled out in either pass.
        EXPECT_FALSE(shown.has(by::button("11:00\u202fAM")));
        EXPECT_FALSE(shown.has(by::button("Try again")));
        EXPECT_EQ(shown.count(by::kind(ui::Kind::Spinner)), 0u);
    }
}

TEST_F(SlotPickers, WithoutABusinessThereAreNoFreeTimesAndNoRequest) {
    auto& host = show(make(std::nullopt));
    // A model without an org shows the wording of an empty day rather than a failure or an endless
    // spinner, and sends nothing.
    EXPECT_TRUE(host.has(by::text("No free times that day.")));
    EXPECT_TRUE(sent("bookings/slots").empty());
}

} // namespace
