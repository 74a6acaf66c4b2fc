/*
 * Checks the booking detail pane, from the words it chooses to the buttons it offers. The static
 * functions for notes, places and times are tested directly with altered Detail values. The rest
 * mounts the view on a BookingsModel, changes the model or the clock, settles the host and looks
 * at what is drawn. The last test mounts the whole bookings screen and goes through its routes,
 * from a tap in the calendar to the pane opening and closing.
 */
#include "TandroApp/app/browser.hpp"
#include "TandroApp/bookings/booking_detail_view.hpp"
#include "TandroApp/bookings/bookings_view.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/bookings/bookings_feature.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::bookings_test;

namespace {

using Detail = BookingsModel::Detail;
using Tone = Problem::Tone;

struct BookingDetail : FeatureFixture {
    /// Thursday 1 October 2026, before the detail's booking on the 5th.
    WallTime today = at("2026-10-01T12:00:00Z");
    // Members are initialised in order of declaration, so today must stay above this one: anchor
    // copies it here. The clock reads it through the fixture each time, so a test moves the
    // model's time by assigning today, while anchor keeps the first value.
    std::shared_ptr<BookingsModel> model = [this] {
        auto m = std::make_shared<BookingsModel>(client, "org-1");
        m->timeZone = TimeZone("Europe/London");
        m->locale = text::Locale("en_US");
        m->clock = [this] { return today; };
        m->anchor = today;
        return m;
    }();

    // Puts the detail straight into the model without a request, so a test can show any state. The
    // id is set along with it because the two belong together.
    ui::test::Host& show(const Detail& detail, ui::test::HostOptions options = window()) {
        model->selectedId = detail.id;
        model->detail = detail;
        auto& shown =
            mount(BookingDetailView{model,
                                    [](const std::string& path) { return "https://app.example.com" + path; }},
                  std::move(options));
        shown.settle();
        return shown;
    }
};

TEST(BookingDetailWords, StateNotesFollowTheStatusFirst) {
    struct Case {
        std::string status;
        std::optional<std::string> by, reason, attendance;
        std::optional<Problem> note;
    };
    // Cancellation is looked at before attendance, so a cancelled booking marked no_show still
    // reads "Cancelled." Only the booker is named as the customer; staff and an unknown canceller
    // get the short form. A kept booking has no note at all.
    const std::vector<Case> cases{
        {"cancelled", "booker", "Sick", std::nullopt,
         Problem{"Cancelled by the customer.", "Sick", Tone::info}},
        {"cancelled", "staff", std::nullopt, std::nullopt, Problem{"Cancelled.", "", Tone::info}},
        {"cancelled", std::nullopt, std::nullopt, "no_show", Problem{"Cancelled.", "", Tone::info}},
        {"confirmed", std::nullopt, std::nullopt, "no_show",
         Problem{"Didn\u2019t come.", "", Tone::attention}},
        {"confirmed", std::nullopt, std::nullopt, "kept", std::nullopt},
    };
    for (const auto& c : cases) {
        Detail d = detailOf("b1");
        d.status = booking::Status(c.status);
        if (c.by)
            d.cancelledBy = booking::CancelledBy(*c.by);
        if (c.reason)
            d.cancelReason = *c.reason;
        if (c.attendance)
            d.attendance = booking::Attendance(*c.attendance);
        EXPECT_EQ(BookingDetailView::stateNote(d), c.note) << c.status << " " << c.by.value_or("-");
    }
}

TEST(BookingDetailWords, ThePlaceTable) {
    struct Case {
        std::string location;
        std::optional<std::string> detail, meet;
        std::string place;
    };
    // A video booking shows its meeting address ahead of its location detail, while a phone
    // booking ignores that address. The detail follows "Phone" after a dot but stands alone for
    // in_person. A location the view does not know reads as "In person".
    const std::vector<Case> cases{
        {"video", std::nullopt, std::nullopt, "Video call"},
        {"video", "Room 4", "https://meet.example.com/x", "https://meet.example.com/x"},
        {"phone", "+1 416 555 0100", std::nullopt, "Phone \u00b7 +1 416 555 0100"},
        {"phone", std::nullopt, "https://meet.example.com/x", "Phone call"},
        {"in_person", "Front counter", std::nullopt, "Front counter"},
        {"in_person", std::nullopt, std::nullopt, "In person"},
        {"somewhere_new", std::nullopt, std::nullopt, "In person"},
    };
    for (const auto& c : cases) {
        Detail d = detailOf("b1");
        d.location = booking::Location(c.location);
        if (c.detail)
            d.locationDetail = *c.detail;
        if (c.meet)
            d.meetUrl = *c.meet;
        EXPECT_EQ(BookingDetailView::place(d), c.place) << c.location;
    }
}

TEST_F(BookingDetail, WhenNamesTheStartsDayAndBothTimesInTheBusinessZone) {
    Detail d = detailOf("b1");
    // Toronto is four hours behind UTC in June, so 13:00 and 14:30 become 9:00 and 10:30. The end
    // is a day later on purpose: only the start's day is named.
    d.startsAt = "2026-06-05T13:00:00.000Z";
    d.endsAt = "2026-06-06T14:30:00Z";
    model->timeZone = TimeZone("America/Toronto");
    EXPECT_EQ(BookingDetailView::when(d, *model), "Friday, June 5, 9:00\u202fAM \u2013 10:30\u202fAM");
    // An end that cannot be read falls back to the start, so the same time appears twice.
    d.endsAt = "later";
    EXPECT_EQ(BookingDetailView::when(d, *model), "Friday, June 5, 9:00\u202fAM \u2013 9:00\u202fAM");
}

TEST_F(BookingDetail, OnlyAnUpcomingBookingOffersMoveAndCancelAndNotWhileBusy) {
    auto& host = show(detailOf("b1"));
    EXPECT_TRUE(host.has(by::text("Fit")));
    EXPECT_TRUE(host.has(by::text("With H")));
    EXPECT_TRUE(host.find(by::button("Move\u2026")).enabled());
    EXPECT_TRUE(host.find(by::button("Cancel booking\u2026")).enabled());
    // The booking is still upcoming, so the buttons stay in place and are only disabled.
    model->busy = true;
    host.settle();
    EXPECT_FALSE(host.find(by::button("Move\u2026")).enabled());
    EXPECT_FALSE(host.find(by::button("Cancel booking\u2026")).enabled());
    model->busy = false;

    // Over: a confirmed booking whose customer did not come.
    Detail over = detailOf("b1");
    // The attendance supplies the note, and the clock, moved to the end of the booking, takes the
    // buttons away. Both are changed before settle so that the view is redrawn with the two
    // together.
    over.attendance = booking::Attendance("no_show");
    model->detail = over;
    today = at("2026-10-05T10:00:00Z"); // the end itself is no longer to come
    host.settle();
    EXPECT_TRUE(host.has(by::text("Didn\u2019t come.")));
    EXPECT_FALSE(host.has(by::button("Move\u2026")));

    Detail cancelled = detailOf("b1");
    cancelled.status = booking::Status("cancelled");
    // Back to before the booking, so that only the cancelled status can have removed the button.
    today = at("2026-10-01T12:00:00Z");
    model->detail = cancelled;
    host.settle();
    EXPECT_FALSE(host.has(by::button("Cancel booking\u2026")));
    EXPECT_TRUE(host.has(by::button("Open in your browser")));
}

TEST_F(BookingDetail, GuestsAnswersInCodePointOrderAndThePriceInCAD) {
    Detail d = detailOf("b1");
    d.guests = {"Ana", "Ben"};
    // Code point order puts capitals before small letters: A is 0x41, P is 0x50 and n is 0x6e.
    // Ignoring case would put name before Phone.
    d.answers = {{"name", "Kim"}, {"Phone", "555"}, {"Age", "30"}};
    // Zero is a price and is shown; only an absent price, as set further down, hides the line.
    d.priceCents = 0;
    auto& host = show(d);
    EXPECT_TRUE(host.has(by::text("Guest: Ana")));
    EXPECT_TRUE(host.has(by::text("Guest: Ben")));
    const std::string tree = host.dump();
    // The quotes belong to the searched text, so a longer string that merely contains the word
    // does not match. The offsets can be compared because the dump is one string in the tree's
    // order.
    const auto age = tree.find("\"Age\"");
    const auto phone = tree.find("\"Phone\"");
    const auto name = tree.find("\"name\"");
    ASSERT_NE(age, std::string::npos) << tree;
    EXPECT_LT(age, phone);
    EXPECT_LT(phone, name);
    EXPECT_TRUE(host.has(by::text("CA$0.00")));

    // With no answers the heading above them must go as well, not just the rows.
    d.answers.clear();
    d.guests.clear();
    d.priceCents.reset();
    model->detail = d;
    host.settle();
    EXPECT_FALSE(host.has(by::text("Their answers")));
    EXPECT_FALSE(host.has(by::text("CA$0.00")));
}

TEST_F(BookingDetail, ALoadingDetailIsASpinnerAndAFailedOneOnlyItsNote) {
    // The answer is held back for five seconds, which leaves time to see the spinner; advancing by
    // six gets past it.
    routes["bookings/b9"] = [](const HttpRequest&) {
        return Step::json(404, errorBody("not_found")).after(5);
    };
    // Started before mounting, so the first thing drawn is already the loading state.
    start(model, model->select("b9"));
    // No address builder is needed, since neither loading nor failure draws the browser button.
    auto& host = mount(BookingDetailView{model, nullptr});
    host.settle();
    EXPECT_EQ(host.count(by::kind(ui::Kind::Spinner)), 1u);
    host.advance(rt::secs(6));
    // Stops the test here if there is no problem, because the next line dereferences it.
    ASSERT_TRUE(model->detailProblem.peek());
    EXPECT_NE(host.dump().find(model->detailProblem.peek()->headline), std::string::npos);
    EXPECT_EQ(host.count(by::kind(ui::Kind::Spinner)), 0u);
    EXPECT_FALSE(host.has(by::button("Open in your browser")));
}

// The booking's id is one path segment of its page, whatever it holds.
TEST_F(BookingDetail, OpenInYourBrowserKeepsTheIdOneSegment) {
    EXPECT_EQ(BookingDetailView::pagePath(detailOf("b1")), "/bookings/b1");
    auto workspace = std::make_shared<platform::FakeWorkspace>("tandro.desktop");
    workspace->setHandler("https", "firefox-esr.desktop");
    auto browser = std::make_shared<const Browser>(
        workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel));
    auto options = window();
    // The view finds its Browser in the environment, so the fake workspace behind it records the
    // opening.
    options.environment.set(browserEnvironment, std::shared_ptr<const Browser>(browser));
    auto& host = show(detailOf("../b 1?x#y"), options);
    host.find(by::button("Open in your browser")).tap();
    // The tap only hands the work to OffMain; the call is recorded once the queues have run.
    world.runUntilIdle();
    std::vector<std::string> opened;
    for (const auto& call : workspace->calls())
        if (call.kind == platform::FakeWorkspace::Call::Kind::openWith)
            opened.push_back(call.url);
    // The slash becomes %2F, the space %20, the question mark %3F and the hash %23. Left as they
    // are, "../" would climb out of /bookings, and the last two would start a query and a
    // fragment.
    EXPECT_EQ(opened, std::vector<std::string>{"https://app.example.com/bookings/..%2Fb%201%3Fx%23y"});
}

TEST_F(BookingDetail, TheScreenShowsThePaneBesideTheCalendarWhileABookingIsSelected) {
    // The answers must be in place before mounting, because the screen asks for its data itself.
    answer("booking-types", Step::json(200, typesJSON({typeJSON("s1", "Fit")})));
    answer("bookings",
           Step::json(200, pageJSON({bookingJSON("b1", "2026-10-01T14:00:00Z", "2026-10-01T15:00:00Z")},
                                    "null", "Europe/London")));
    answer("bookings/b1", Step::json(200, detailJSON("b1")));
    auto& host =
        mount(BookingsView{model, [](const std::string& path) { return "https://x.example.com" + path; }});
    host.settle();
    EXPECT_FALSE(host.has(by::text("Customer")));
    // London is on summer time on 1 October, so the start at 14:00 UTC is labelled 3:00 PM.
    host.find(by::label("N b1, Fit, 3:00\u202fPM with H")).tap();
    EXPECT_TRUE(host.has(by::text("Customer")));
    EXPECT_TRUE(host.has(by::text("With H")));
    // Clearing the selection is enough to close the pane; the loaded detail is not touched here.
    model->selectedId = std::nullopt;
    host.settle();
    EXPECT_FALSE(host.has(by::text("Customer")));
}

} // namespace
