/*
 * Drives the sheet that books an appointment, from its validity rule to the requests it sends. The
 * sheet picks a service, the slot picker inside it fetches that service's free times, and Book
 * posts the chosen time with either a known customer's id or a typed name and email. A refused
 * post leaves the sheet open for another try under the same key, while success calls the closing
 * callback. Tests either load the model first or let the sheet do it, since the choice of the
 * first service depends on that state. London is an hour ahead of UTC on this date, so 14:00Z
 * appears as 3:00 PM.
 */
#include "TandroApp/bookings/bookings_view.hpp"
#include "TandroApp/bookings/new_booking_sheet.hpp"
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

using Customer = CustomersResponse::Item;

struct NewBooking : FeatureFixture {
    /// Thursday 1 October 2026, 13:00 in London.
    WallTime today = at("2026-10-01T12:00:00Z");
    int closed = 0;
    // Declared after today, because make hands that member's address to modelAt.
    std::shared_ptr<BookingsModel> model = make("org-1");

    std::shared_ptr<BookingsModel> make(std::optional<std::string> org) {
        return modelAt(client, std::move(org), "Europe/London", &today);
    }
    // typesDelay holds back only the services, which lets a test open the sheet while a load is
    // still running.
    void serve(double typesDelay = 0) {
        answer("booking-types",
               Step::json(200, typesJSON({typeJSON("s1", "Fit"), typeJSON("s2", "Yoga", "null", true, 45)}))
                   .after(typesDelay));
        // Loading and booking use the same path, so the method decides: a POST creates a booking
        // and anything else reads an empty page.
        routes["bookings"] = [](const HttpRequest& r) {
            return r.method == "POST" ? Step::json(201, detailJSON("n")) : Step::json(200, pageJSON({}));
        };
        // The two starts are written differently, one with milliseconds. A booking must send back
        // the text it was given, and a reformatted time would show up in the body.
        answer("bookings/slots",
               Step::json(200,
                          slotsJSON({"2026-10-01T14:00:00Z", "2026-10-01T15:00:00.000Z"}, "Europe/London")));
    }
    ui::test::Host& open(std::optional<Customer> customer = std::nullopt) {
        auto& shown = mount(NewBookingSheet{model, std::move(customer), [this] { ++closed; }});
        shown.settle();
        return shown;
    }
    // Loads also ask for "bookings", so the requests are narrowed to POSTs before a test counts
    // bookings or reads their bodies.
    std::vector<HttpRequest> posts() const {
        std::vector<HttpRequest> out;
        for (auto& r : sent("bookings"))
            if (r.method == "POST")
                out.push_back(r);
        return out;
    }
    static Customer ann() {
        return Customer{"cus-1", "Ann Lee", std::string("ann@example.com"), std::nullopt, std::nullopt, 0, 0};
    }
};

TEST(NewBookingValidity, NeedsAServiceATimeAndSomeoneToBookFor) {
    struct Case {
        std::string typeId;
        bool slot;
        bool customer;
        std::string name, email;
        bool valid;
    };
    // The first row is valid and the ones after it spoil one thing at a time. A name made of
    // blanks counts as empty. A known customer makes name and email unnecessary, but the time is
    // still required.
    for (const auto& c : std::vector<Case>{
             {"s1", true, false, "Ann", "ann@example.com", true},
             {"", true, false, "Ann", "ann@example.com", false},
             {"s1", false, false, "Ann", "ann@example.com", false},
             {"s1", true, false, " \t ", "ann@example.com", false},
             {"s1", true, false, "Ann", "ann.example.com", false},
             {"s1", true, false, "Ann", " @ ", true}, // the e-mail is only asked for an "@"
             {"s1", true, true, "", "", true},
             {"s1", false, true, "", "", false},
         }) {
        const std::optional<Customer> who =
            c.customer
                ? std::optional<Customer>(Customer{"c", "C", std::nullopt, std::nullopt, std::nullopt, 0, 0})
                : std::nullopt;
        EXPECT_EQ(NewBookingSheet::valid(c.typeId, c.slot, who, c.name, c.email), c.valid)
            << c.typeId << "|" << c.slot << "|" << c.name << "|" << c.email;
    }
}

// A walk-in: the first service is chosen and today's times fetched for it; a conflict keeps the sheet open
// with its wording, and booking again at another time sends the same upper-case key and trimmed fields.
TEST_F(NewBooking, AWalkInIsBookedUnderOneKeyAcrossRetries) {
    serve();
    // Loaded before the sheet opens, so the services are there and the first one can be chosen at
    // once.
    run(model->load());
    auto& host = open();
    EXPECT_TRUE(host.find(by::text("New booking")).hasTrait(ui::AccessibilityTrait::header));
    EXPECT_EQ(host.find(by::kind(ui::Kind::Picker)).selectedOption(), "Fit \u00b7 60 min");
    ASSERT_EQ(sent("bookings/slots").size(), 1u);
    EXPECT_EQ(param(sent("bookings/slots").at(0), "typeId"), "s1");
    // The button reads only "Book" until a time is chosen, and then names that time. Later lookups
    // depend on this wording.
    EXPECT_FALSE(host.find(by::button("Book")).enabled());

    host.find(by::button("3:00\u202fPM")).tap();
    EXPECT_FALSE(host.find(by::button("Book 3:00\u202fPM")).enabled()); // nobody yet
    // The blanks around the name and email and the capitals in the address are deliberate: the
    // body below must hold them trimmed, with the email in lower case. The note is nothing but
    // whitespace and must be left out of the body altogether.
    host.find(by::placeholder("Customer\u2019s name")).setText("  Ann Lee\t");
    host.find(by::placeholder("Their email")).setText("ann.example.com");
    EXPECT_FALSE(host.find(by::button("Book 3:00\u202fPM")).enabled());
    host.find(by::placeholder("Their email")).setText(" Ann@Example.COM ");
    host.find(by::placeholder("Note (optional)")).setText(" \n ");
    // A queued answer goes to the next request, ahead of the routes. It is queued right before the
    // tap so that the booking takes it and not a fetch of times. The empty message makes the sheet
    // use its own wording.
    transport->enqueue(refusal(409, "conflict", ""));
    host.find(by::button("Book 3:00\u202fPM")).tap();
    EXPECT_TRUE(host.has(by::textContaining("That time was just taken.")));
    EXPECT_TRUE(host.has(by::textContaining("Pick another time.")));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(sent("bookings/slots").size(), 1u); // no refetch after a failed write

    host.find(by::button("4:00\u202fPM")).tap();
    host.find(by::placeholder("Note (optional)")).setText("\n Side door \n");
    host.find(by::button("Book 4:00\u202fPM")).tap();
    EXPECT_EQ(closed, 1);
    const auto sentPosts = posts();
    ASSERT_EQ(sentPosts.size(), 2u);
    // The key is compared across both posts: a server can use it to recognise a repeated attempt,
    // so a retry from the same sheet must not make a new one.
    const auto key = sentPosts[0].header("Idempotency-Key");
    ASSERT_TRUE(key && isUuid(*key) && key->find_first_of("abcdef") == std::string::npos) << key.value_or("");
    EXPECT_EQ(sentPosts[1].header("Idempotency-Key"), key);
    EXPECT_EQ(json::decode<json::Value>(*sentPosts[0].body),
              json::decode<json::Value>(R"({"typeId":"s1","start":"2026-10-01T14:00:00Z","name":"Ann Lee",)"
                                        R"("email":"ann@example.com"})"));
    // The second body carries the 4:00 PM start with its milliseconds intact, and the note appears
    // now that it has text, without the surrounding line breaks.
    EXPECT_EQ(
        json::decode<json::Value>(*sentPosts[1].body),
        json::decode<json::Value>(R"({"typeId":"s1","start":"2026-10-01T15:00:00.000Z","name":"Ann Lee",)"
                                  R"("email":"ann@example.com","note":"Side door"})"));
}

TEST_F(NewBooking, AKnownCustomerIsBookedByIdWithoutNameOrEmail) {
    serve();
    run(model->load());
    auto& host = open(ann());
    EXPECT_TRUE(host.has(by::text("Book Ann Lee")));
    EXPECT_TRUE(host.has(by::text("ann@example.com")));
    EXPECT_FALSE(host.has(by::placeholder("Customer\u2019s name")));
    EXPECT_FALSE(host.has(by::placeholder("Their email")));
    // Changing the service fetches times for the new one. The time is tapped only afterwards,
    // because a change of service clears an earlier choice.
    host.find(by::kind(ui::Kind::Picker)).select("Yoga \u00b7 45 min");
    EXPECT_EQ(param(sent("bookings/slots").back(), "typeId"), "s2");
    host.find(by::button("3:00\u202fPM")).tap();
    host.find(by::button("Book 3:00\u202fPM")).tap();
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(posts().size(), 1u);
    // The id alone identifies the customer; the body has neither name nor email, although the
    // sheet shows the address.
    EXPECT_EQ(
        json::decode<json::Value>(*posts()[0].body),
        json::decode<json::Value>(R"({"typeId":"s2","start":"2026-10-01T14:00:00Z","customerId":"cus-1"})"));
}

TEST_F(NewBooking, OpeningUnloadedLoadsAndChoosesTheFirstServiceButALoadUnderWayIsNotAwaited) {
    // The services arrive after one second, so the sheet opens on a model that has nothing loaded.
    // Advancing by two lets the answer in.
    serve(1);
    auto& first = open();
    first.advance(rt::secs(2));
    // One request shows that the sheet started the load itself, and did so once.
    EXPECT_EQ(sent("booking-types").size(), 1u);
    EXPECT_EQ(first.find(by::kind(ui::Kind::Picker)).selectedOption(), "Fit \u00b7 60 min");
    EXPECT_EQ(param(sent("bookings/slots").back(), "typeId"), "s1");

    // A load already running: the sheet chooses nothing, the picker asks with no service, Book stays off.
    host.reset();
    // A second model is needed because the first is loaded by now. Its load is started before the
    // sheet opens, so the sheet finds one under way.
    auto other = make("org-1");
    model = other;
    app::start(other, other->load());
    auto& again = open();
    again.advance(rt::secs(2));
    // One request for each model: the sheet did not start another load beside the running one.
    EXPECT_EQ(sent("booking-types").size(), 2u);
    EXPECT_EQ(again.find(by::kind(ui::Kind::Picker)).selectedOption(), std::nullopt);
    EXPECT_EQ(param(sent("bookings/slots").back(), "typeId"), "");
    // Time, name and email are all filled in, so the missing service is the only thing that can
    // keep Book off. Choosing one by hand then fetches its times.
    again.find(by::button("3:00\u202fPM")).tap();
    again.find(by::placeholder("Customer\u2019s name")).setText("Ann");
    again.find(by::placeholder("Their email")).setText("a@b.c");
    EXPECT_FALSE(again.find(by::button("Book 3:00\u202fPM")).enabled());
    again.find(by::kind(ui::Kind::Picker)).select("Fit \u00b7 60 min");
    EXPECT_EQ(param(sent("bookings/slots").back(), "typeId"), "s1");
}

TEST_F(NewBooking, WithoutServicesTheSheetSaysSo) {
    answer("booking-types", Step::json(200, typesJSON({}, "[]")));
    answer("bookings", Step::json(200, pageJSON({})));
    run(model->load());
    auto& host = open();
    EXPECT_TRUE(host.has(by::text("No services to book yet. Add one in Bookings on the web.")));
    EXPECT_FALSE(host.has(by::kind(ui::Kind::Picker)));
    // With no service to ask about, the sheet must not request free times either.
    EXPECT_TRUE(sent("bookings/slots").empty());
}

// The screen's "New booking" and Ctrl+N open the sheet, each opening under a new key; without services
// neither does.
TEST_F(NewBooking, TheScreenOpensItByButtonAndShortcut) {
    serve();
    // No link function is given, as this test never follows a link to the web.
    auto& host = mount(BookingsView{model, nullptr});
    host.settle();
    EXPECT_TRUE(host.press(ui::Key("n")));
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.sheet().has(by::text("New booking")));
    host.sheet().find(by::button("3:00\u202fPM")).tap();
    host.sheet().find(by::placeholder("Customer\u2019s name")).setText("Ann");
    host.sheet().find(by::placeholder("Their email")).setText("ann@example.com");
    // A refusal that carries a message is shown in the server's words, in place of the sheet's own
    // sentence.
    transport->enqueue(refusal(409, "conflict", "Taken by Bo."));
    host.sheet().find(by::button("Book 3:00\u202fPM")).tap();
    EXPECT_TRUE(host.sheet().has(by::textContaining("Taken by Bo.")));
    host.sheet().find(by::button("Cancel")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));

    host.find(by::button("New booking")).tap();
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_FALSE(host.sheet().has(by::textContaining("Taken by Bo."))); // a new opening starts over
    // Time, name and email are entered again because the new opening keeps nothing from the
    // cancelled one.
    host.sheet().find(by::button("3:00\u202fPM")).tap();
    host.sheet().find(by::placeholder("Customer\u2019s name")).setText("Ann");
    host.sheet().find(by::placeholder("Their email")).setText("ann@example.com");
    host.sheet().find(by::button("Book 3:00\u202fPM")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    const auto sentPosts = posts();
    ASSERT_EQ(sentPosts.size(), 2u);
    // The counterpart of the retry test: trying again within one opening keeps the key, but a new
    // opening is a new booking and needs its own.
    EXPECT_NE(sentPosts[0].header("Idempotency-Key"), sentPosts[1].header("Idempotency-Key"));

    // The services are removed while the screen is showing, so the shortcut has to follow the
    // model's current state and not the state at mounting.
    model->services = std::vector<BookingsModel::Service>{};
    host.settle();
    EXPECT_FALSE(host.press(ui::Key("n")));
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
}

} // namespace
