/*
 * Drives the move and cancel sheets, alone and opened from the booking detail, and checks the
 * requests they send. Each test mounts a view over a model whose clock reads the fixture's
 * `today`, taps buttons by title and reads back what the transport recorded. serveReloads gives
 * standing answers by route, while an enqueued refusal is used up by the next request, so one
 * write can fail and its retry succeed. `closed` counts how often a sheet asked to be dismissed.
 */
#include "TandroApp/bookings/booking_detail_view.hpp"
#include "TandroApp/bookings/booking_sheets.hpp"
#include "base/random/uuid.hpp"
#include "tests/TandroApp/bookings/bookings_feature.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::bookings_test;

namespace {

// An absent key gives false before it is dereferenced; a present one must be a well-formed UUID
// with no lower-case hex digit.
bool upperUuid(const std::optional<std::string>& key) {
    return key && isUuid(*key) && key->find_first_of("abcdef") == std::string::npos;
}

struct BookingSheets : FeatureFixture {
    /// Thursday 1 October 2026, 13:00 in London; the detail's booking is on Monday the 5th.
    WallTime today = at("2026-10-01T12:00:00Z");
    int closed = 0;
    // Members are initialised in the order written, and make copies `today` into the anchor, so
    // `today` has to stay above this line.
    std::shared_ptr<BookingsModel> model = make("org-1");

    std::shared_ptr<BookingsModel> make(std::optional<std::string> org) {
        return modelAt(client, std::move(org), "Europe/London", &today);
    }
    std::function<void()> close() {
        return [this] { ++closed; };
    }
    void serveReloads() {
        answer("booking-types", Step::json(200, typesJSON({typeJSON("s1", "Fit")})));
        answer("bookings", Step::json(200, pageJSON({})));
        answer("bookings/b1", Step::json(200, detailJSON("b1")));
        answer("bookings/b1/reschedule", Step::json(200, detailJSON("b1")));
        answer("bookings/b1/cancel", Step::json(200, detailJSON("b1")));
        // London is an hour ahead of UTC on this date, so these are 3 PM and 4 PM, both later than
        // the fixture's 13:00 and therefore still offered.
        answer("bookings/slots",
               Step::json(200,
                          slotsJSON({"2026-10-01T14:00:00Z", "2026-10-01T15:00:00.000Z"}, "Europe/London")));
    }
};

TEST_F(BookingSheets, MoveAsksForTheBookingsOwnServiceAndRetriesUnderOneKey) {
    serveReloads();
    auto& host = mount(MoveBookingSheet{model, detailOf("b1"), close()});
    host.settle();
    EXPECT_TRUE(host.has(by::text("Move N\u2019s booking")));
    EXPECT_TRUE(host.find(by::text("Move N\u2019s booking")).hasTrait(ui::AccessibilityTrait::header));
    EXPECT_TRUE(host.has(by::text("Fit with H. They get an email with the new time.")));
    const auto asked = sent("bookings/slots").at(0);
    EXPECT_EQ(param(asked, "typeId"), "s1");
    EXPECT_EQ(param(asked, "bookingId"), "b1");
    // No time is chosen yet, so there is nothing to send.
    EXPECT_FALSE(host.find(by::button("Move")).enabled());

    // The locale is en_US, whose times have a narrow no-break space (U+202F) before PM; an
    // ordinary space would not match the title.
    host.find(by::button("3:00\u202fPM")).tap();
    transport->enqueue(refusal(409, "conflict", ""));
    host.find(by::button("Move to 3:00\u202fPM")).tap();
    EXPECT_TRUE(saidAbove(host.root(), "That time was just taken.",
                          host.find(by::button("Move to 3:00\u202fPM")))); // above the buttons
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(sent("bookings/slots").size(), 1u); // no refetch after a failed write

    host.find(by::button("4:00\u202fPM")).tap();
    host.find(by::button("Move to 4:00\u202fPM")).tap();
    EXPECT_EQ(closed, 1);
    const auto posts = sent("bookings/b1/reschedule");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_TRUE(upperUuid(posts[0].header("Idempotency-Key"))) << *posts[0].header("Idempotency-Key");
    // The key stays the same although the chosen time changed: it belongs to this opening of the
    // sheet, not to the request's body.
    EXPECT_EQ(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
    EXPECT_EQ(json::decode<json::Value>(*posts[1].body),
              json::decode<json::Value>(R"({"start":"2026-10-01T15:00:00.000Z"})"));
    EXPECT_EQ(sent("bookings/b1").size(), 1u); // the detail read again
}

TEST_F(BookingSheets, CancelSendsTheTrimmedReasonAndKeepItSendsNothing) {
    serveReloads();
    auto& host = mount(CancelBookingSheet{model, detailOf("b1"), close()});
    host.settle();
    EXPECT_TRUE(host.has(by::text("Cancel N\u2019s booking?")));
    host.find(by::button("Keep it")).tap();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(transport->requests().empty());

    // The close callback just counts, so the sheet is still mounted after Keep it. A reason of
    // blanks trims to nothing, and the first body is then `{}` without a reason member.
    host.find(by::placeholder("Reason (optional)")).setText(" \n ");
    transport->enqueue(refusal(409, "conflict", ""));
    host.find(by::button("Cancel booking")).tap();
    EXPECT_TRUE(host.has(by::text("That can\u2019t be done now.")));
    EXPECT_TRUE(saidAbove(host.root(), "That can\u2019t be done now.",
                          host.find(by::button("Cancel booking")))); // above the buttons
    EXPECT_EQ(closed, 1);
    host.find(by::placeholder("Reason (optional)")).setText("\n Away sick \n");
    host.find(by::button("Cancel booking")).tap();
    EXPECT_EQ(closed, 2);
    const auto posts = sent("bookings/b1/cancel");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(*posts[0].body, "{}");
    EXPECT_EQ(json::decode<json::Value>(*posts[1].body),
              json::decode<json::Value>(R"({"reason":"Away sick"})"));
    EXPECT_TRUE(upperUuid(posts[0].header("Idempotency-Key")));
    EXPECT_EQ(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
}

TEST_F(BookingSheets, WhileBusyTheButtonsSayWhatTheyDo) {
    // Set by hand with no write under way, so the busy titles can be checked without timing a
    // request.
    model->busy = true;
    auto& cancel = mount(CancelBookingSheet{model, detailOf("b1"), close()});
    cancel.settle();
    EXPECT_FALSE(cancel.find(by::button("Cancelling\u2026")).enabled());
    EXPECT_TRUE(cancel.find(by::button("Keep it")).enabled());
    // The locals are called cancel and move here so that `host` still names the fixture's member,
    // which is cleared before the second mount.
    host.reset();
    auto& move = mount(MoveBookingSheet{model, detailOf("b1"), close()});
    move.settle();
    EXPECT_TRUE(move.has(by::text("Moving\u2026")));
}

TEST_F(BookingSheets, WithoutABusinessBothSheetsCloseAndSendNothing) {
    // Without a business the model's cancel returns no problem and sends nothing, which the sheet
    // takes as success and closes.
    auto none = make(std::nullopt);
    auto& host = mount(CancelBookingSheet{none, detailOf("b1"), close()});
    host.settle();
    host.find(by::button("Cancel booking")).tap();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(BookingSheets, TheDetailOpensEachSheetWithAFreshKey) {
    serveReloads();
    model->selectedId = std::string("b1");
    model->detail = detailOf("b1");
    auto& host = mount(BookingDetailView{model, nullptr});
    host.settle();
    // The title with the ellipsis opens the sheet; the one without it, inside the sheet, sends the
    // write.
    host.find(by::button("Cancel booking\u2026")).tap();
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.sheet().has(by::text("Cancel N\u2019s booking?")));
    transport->enqueue(refusal(409, "conflict", "Not now."));
    host.sheet().find(by::button("Cancel booking")).tap();
    host.sheet().find(by::button("Keep it")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    host.find(by::button("Cancel booking\u2026")).tap();
    EXPECT_FALSE(host.sheet().has(by::text("Not now."))); // a new opening starts over
    host.sheet().find(by::button("Cancel booking")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    const auto posts = sent("bookings/b1/cancel");
    ASSERT_EQ(posts.size(), 2u);
    // Retries within one opening share a key, but closing and opening again is a new attempt and
    // must not reuse it.
    EXPECT_NE(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));

    // The detail read again after the cancel is still the confirmed one from serveReloads, so the
    // Move button is there to tap.
    host.find(by::button("Move\u2026")).tap();
    EXPECT_TRUE(host.sheet().has(by::text("Move N\u2019s booking")));
}

} // namespace
