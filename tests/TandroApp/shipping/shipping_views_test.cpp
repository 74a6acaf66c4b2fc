/*
 * Mounts the shipping card over a scripted record, then taps and types as the owner would and
 * checks the visible text, the state of the controls and the bodies sent. The card and the test
 * share one model, so a test can assign model->view and call host.settle() to see the card redrawn
 * without another load. Answers have to be scripted before the tap that needs them. Most expected
 * strings are written out whole, with their middle dots, curly quotes and special spaces, so a
 * change in wording shows up here.
 */
#include "TandroApp/shipping/order_shipping_card.hpp"
#include "TandroApp/shipping/shipping_panel.hpp"
#include "tests/TandroApp/shipping/shipping_feature.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::shipping_test;

namespace {

struct ShippingViews : Fixture {
    std::shared_ptr<ShippingModel> model = make();
    // A plain formatter keeps the expected lines free of currency rules: 1200 in CAD reads "CAD
    // 1200".
    ShippingPanel::Money money = [](std::int64_t amount, const std::string& currency) {
        return currency + " " + std::to_string(amount);
    };

    /// The card over an order whose shipping record loads as `r`.
    ui::test::Host& show(const Record& r) {
        // Mounting starts the load, so its answer has to be in place first.
        answer("orders/o7/shipping", Step::json(200, recordJSON(r)));
        auto& host = mount(OrderShippingCard{model, money});
        host.settle();
        return host;
    }
    // Nothing to show and nothing allowed: no shipping part, all three permissions off, and the
    // lists of labels and returns left empty by record().
    static Record bare() {
        Record r = record();
        r.shipping = std::nullopt;
        r.can = {false, false, false};
        return r;
    }
    // Collects the visible texts in the order findAll gives them, button captions included, so
    // tests can compare a whole card or the order of two lines.
    static std::vector<std::string> texts(ui::test::Host& host) {
        std::vector<std::string> out;
        for (auto& t : host.findAll(by::kind(ui::Kind::Text)))
            if (t.visible())
                out.push_back(t.text());
        return out;
    }
};

TEST_F(ShippingViews, NothingShowsBeforeTheFirstAnswerButTheLoadStarts) {
    // The load is left hanging, which holds the card in the state before any answer.
    answer("orders/o7/shipping", Step::never());
    auto& host = mount(OrderShippingCard{model, money});
    host.settle();
    EXPECT_FALSE(host.has(by::text("Shipping")));
    EXPECT_EQ(sent("orders/o7/shipping").size(), 1u);
}

TEST_F(ShippingViews, ARecordWithNothingToShowShowsNothingAndOneReturnShowsOnlyItsCard) {
    auto& host = show(bare());
    EXPECT_FALSE(host.has(by::text("Shipping")));
    auto one = bare();
    one.returns = {returned("r1")};
    // Assigned straight to the model, so the card must follow the view and not just its own load.
    model->view = one;
    host.settle();
    EXPECT_EQ(texts(host),
              (std::vector<std::string>{"Shipping", "Return: Too small",
                                        "Waiting for your answer. \u00B7 the shop pays the return label",
                                        "\u201CIt fits my cat instead.\u201D", "Approve", "Decline"}));
}

// What an action comes to is said past the panel's last row, in room kept for it: no row moves.
TEST_F(ShippingViews, AProblemOrAConfirmationMovesNoRow) {
    auto& host = show(record());
    const auto rows = rowTexts(host);
    // Two empty lists would compare equal, so the checks below need at least one row to prove
    // anything.
    ASSERT_FALSE(rows.empty());
    model->problem = Problem::didntGoThrough();
    host.settle();
    EXPECT_TRUE(
        host.find(by::testId("problem-note")).has(by::textContaining("That didn\u2019t go through.")));
    EXPECT_EQ(rowTexts(host), rows);
    // The problem is taken away first, so the confirmation is checked in the note by itself.
    model->problem = std::nullopt;
    model->done = std::string("Marked sent.");
    host.settle();
    EXPECT_TRUE(host.find(by::testId("problem-note")).has(by::text("Marked sent.")));
    EXPECT_EQ(rowTexts(host), rows);
}

TEST_F(ShippingViews, PrintAllLabelsComesWithTwoPrintableLabelsAndPrintsExactlyThem) {
    auto r = record();
    // A single printable label has its own button, and a second one for all labels would do the
    // same thing.
    r.labels = {label("a")};
    auto& host = show(r);
    EXPECT_TRUE(host.has(by::button("Print label")));
    EXPECT_FALSE(host.has(by::button("Print all labels")));

    // The label that can't be printed sits between the other two, so the job has to skip it and
    // still keep the order a, b.
    r.labels = {label("a"), label("n", false), label("b")};
    model->view = r;
    host.settle();
    EXPECT_EQ(host.count(by::button("Print label")), 2u);
    answer("orders/o7/shipping/labels/a", Step::respond(200, "A"));
    answer("orders/o7/shipping/labels/b", Step::respond(200, "B"));
    host.find(by::button("Print all labels")).tap();
    ASSERT_EQ(printing->jobs.size(), 1u);
    EXPECT_EQ(printing->jobs[0].files, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(sent("orders/o7/shipping/labels/n").empty());
}

TEST_F(ShippingViews, TheSummaryAndTheGiftLineSayWhatWasPaidAndForWhom) {
    struct Case {
        std::optional<std::int64_t> paid, cost;
        std::optional<std::string> until;
        std::string line;
    };
    // A missing payment reads "nothing", while a payment of 0 is shown as an amount. Without a
    // label cost the label part goes away, and its date with it, even though the third case still
    // has "March 20".
    const std::vector<Case> cases{
        {1200, 1450, "March 20", "The customer paid CAD 1200 \u00B7 your label CAD 1450 until March 20"},
        {std::nullopt, 1450, std::nullopt, "The customer paid nothing \u00B7 your label CAD 1450"},
        {0, std::nullopt, "March 20", "The customer paid CAD 0"},
    };
    auto r = record();
    auto& host = show(r);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        r.shipping->buyerPaid = c.paid;
        r.shipping->labelCost = c.cost;
        r.shipping->priceUntil = c.until;
        model->view = r;
        host.settle();
        EXPECT_TRUE(host.has(by::text(c.line)));
        EXPECT_EQ(host.find(by::text(c.line)).color(), "muted");
    }
    // Without a name the line says "someone", and the missing message and the false flags add
    // nothing. Filled in below, each of them adds its part after a middle dot.
    r.shipping->gift = Record::Shipping::Gift{std::nullopt, std::nullopt, false, false};
    model->view = r;
    host.settle();
    EXPECT_TRUE(host.has(by::text("Gift for someone")));
    r.shipping->gift = Record::Shipping::Gift{"Ada", "Happy birthday!", true, true};
    model->view = r;
    host.settle();
    EXPECT_TRUE(
        host.has(by::text("Gift for Ada \u00B7 \u201CHappy birthday!\u201D \u00B7 no prices on the packing "
                          "slip \u00B7 we texted them it\u2019s on its way")));
}

TEST_F(ShippingViews, ALabelCardShowsItsTitleStatusTrackingAndHistory) {
    auto r = record();
    auto plain = label("a");
    // Without a carrier and a service the card falls back to the plain title "Label".
    plain.carrier = std::nullopt;
    plain.service = std::nullopt;
    plain.testMode = true;
    // A failed label turns the colour of its words to "badText"; the sentence shown is still
    // `words`, not the status.
    plain.status = "label_failed";
    plain.words = "The carrier refused the address.";
    plain.trackingUrl = std::nullopt;
    plain.canCancel = false;
    plain.printable = false;
    // The three events cover a time with fractions of a second, an event without a place and a
    // time that can't be read. The last is shown without its time, as "Arrived · Laval", rather
    // than left out.
    plain.events = {{"2026-03-14T15:20:00.250Z", "Picked up", "Montréal"},
                    {"2026-03-15T09:05:00Z", "In transit", std::nullopt},
                    {"yesterday", "Arrived", "Laval"}};
    auto other = label("b");
    // A status the card doesn't know keeps the muted colour and shows the label's own words.
    other.status = "in_transit_somewhere";
    // This URL is present but isn't a web address, so it must be treated like the missing one
    // above. Both labels share a tracking number, and the loop below checks them together.
    other.trackingUrl = "not a web address";
    r.labels = {plain, other};
    auto& host = show(r);
    EXPECT_TRUE(host.has(by::text("Label")));
    EXPECT_TRUE(host.has(by::text("Test label")));
    EXPECT_TRUE(host.has(by::text("Canada Post \u00B7 Expedited Parcel")));
    EXPECT_EQ(host.find(by::text("The carrier refused the address.")).color(), "badText");
    EXPECT_EQ(host.find(by::text("Label ready to print.")).color(), "muted");
    // Without a web address the tracking number is text to copy, never a link.
    for (auto& tracking : host.findAll(by::text("Tracking 7023210039414604"))) {
        EXPECT_FALSE(tracking.runs().at(0).link.has_value());
        EXPECT_TRUE(tracking.props<ui::TextProps>().runs.size() == 1);
    }
    // The time 15:20Z reads 3:20 PM, with a narrow no-break space (U+202F) before the PM.
    EXPECT_TRUE(host.has(by::text("Mar 14, 2026, 3:20\u202FPM \u00B7 Picked up \u00B7 Montréal")));
    EXPECT_TRUE(host.has(by::text("Mar 15, 2026, 9:05\u202FAM \u00B7 In transit")));
    EXPECT_TRUE(host.has(by::text("Arrived \u00B7 Laval")));
    // Both single buttons belong to label "b", since "a" may be neither cancelled nor printed.
    EXPECT_EQ(host.count(by::button("Cancel label")), 1u);
    EXPECT_EQ(host.count(by::button("Print label")), 1u);

    // The counterpart: with a proper web address the same tracking text is one run that carries
    // the link.
    r.labels = {label("c")};
    model->view = r;
    host.settle();
    const auto runs = host.find(by::text("Tracking 7023210039414604")).runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].link, "https://tracking.example.com/7023210039414604");
}

TEST_F(ShippingViews, TheClosingNoteIsForShippedOrdersOfABusinessWithoutLabels) {
    auto r = record();
    r.on = false;
    auto& host = show(r);
    // Kept as a matcher so that the same sentence is searched for in all three kinds of order.
    const auto note = by::text(
        "Shipping labels aren\u2019t open for your business yet. Mark it sent with its tracking instead.");
    EXPECT_TRUE(host.has(note));
    for (const auto* kind : {"local", "pickup"}) {
        auto other = record(kind);
        other.on = false;
        model->view = other;
        host.settle();
        EXPECT_FALSE(host.has(note)) << kind;
    }
}

TEST_F(ShippingViews, WhileAStepRunsEveryControlIsDisabled) {
    auto r = record();
    r.labels = {label("a"), label("b")};
    // All permissions, a pickup that is ready and an open return put as many different controls as
    // possible on the card at once.
    r.can = {true, true, true};
    r.shipping->pickupReady = true;
    r.returns = {returned("r1")};
    auto& host = show(r);
    // The purchase gets no answer, so the model stays busy while the controls are checked.
    answer("orders/o7/shipping/label", Step::never());
    host.find(by::button("Buy the label")).tap();
    EXPECT_TRUE(model->busy.peek());
    EXPECT_TRUE(host.has(by::text("Buying\u2026")));
    for (auto& b : host.findAll(by::kind(ui::Kind::Button)))
        EXPECT_FALSE(b.enabled()) << b.dump();
    for (auto& f : host.findAll(by::kind(ui::Kind::TextField)))
        EXPECT_FALSE(f.enabled()) << f.dump();
    // The loop over the fields would pass with no fields at all, so at least one has to be on
    // screen.
    EXPECT_GE(host.findAll(by::kind(ui::Kind::TextField)).size(), 1u);
}

TEST_F(ShippingViews, ARefusedPurchaseAfterAStepShowsTheNoteAboveTheStepsSentence) {
    auto r = record("local");
    // Both the local step and buying are allowed, since the test needs a step that succeeds and
    // then a purchase that is refused. The step's answer returns this same record and so keeps
    // both buttons.
    r.can = {true, true, false};
    auto& host = show(r);
    answer("orders/o7/shipping/local", Step::json(200, stepJSON("On its way to Ada.", r)));
    host.find(by::button("On its way")).tap();
    EXPECT_EQ(sent("orders/o7/shipping/local").at(0).body, R"({"step":"out"})");
    // A weight without the three sides is refused before anything is sent, and such a refusal
    // leaves the step's sentence in place. That is how both lines come to be shown together.
    model->weightGrams = "250";
    host.find(by::button("Buy the label")).tap();
    const auto all = texts(host);
    const auto note = std::find(all.begin(), all.end(), ShippingModel::fillIn().headline);
    const auto done = std::find(all.begin(), all.end(), "On its way to Ada.");
    ASSERT_NE(note, all.end());
    ASSERT_NE(done, all.end());
    // Both iterators point into the same list, so the smaller one is the line that comes first.
    EXPECT_LT(note, done);
    EXPECT_TRUE(sent("orders/o7/shipping/label").empty());
}

TEST_F(ShippingViews, TheBuyFormSendsWhatIsTypedFoldedOrNot) {
    auto after = record();
    after.can.buyLabel = false;
    auto& host = show(record());
    // This answer's record still allows buying, so the form stays for the second purchase.
    answer("orders/o7/shipping/label", Step::json(200, stepJSON("Label bought.", record())));
    host.find(by::button("Buy the label")).tap();
    // Blank fields leave the parcel out of the body altogether instead of sending zeros.
    EXPECT_EQ(sent("orders/o7/shipping/label").at(0).body, "{}");

    host.find(by::text("The box and weight")).tap();
    host.find(by::placeholder("Length cm")).type("30");
    host.find(by::placeholder("Width cm")).type("20");
    host.find(by::placeholder("Height cm")).type("10");
    host.find(by::placeholder("Weight g")).type("900");
    EXPECT_TRUE(host.has(by::text("Leave these empty and we pack the items by their weights.")));
    // Folding hides the fields, yet the next purchase must still send what was typed: 30 cm goes
    // out as 300 mm.
    host.find(by::text("The box and weight")).tap(); // folded again
    answer("orders/o7/shipping/label", Step::json(200, stepJSON("Label bought.", after)));
    host.find(by::button("Buy the label")).tap();
    EXPECT_EQ(sent("orders/o7/shipping/label").at(1).body,
              R"({"parcel":{"lengthMm":300,"widthMm":200,"heightMm":100,"grams":900}})");
    // An answer that no longer allows buying takes the whole section away.
    EXPECT_FALSE(host.has(by::button("Buy the label")));
    EXPECT_FALSE(host.has(by::text("The box and weight")));
}

TEST_F(ShippingViews, TheLocalDeliveryStepsFollowTheStatus) {
    struct Case {
        std::optional<std::string> status;
        std::string line;
        std::vector<std::string> buttons;
    };
    // A missing status and an unknown one both read as not yet on its way. After a failure the
    // order can go out again, and once delivered no step is left.
    const std::vector<Case> cases{
        {std::nullopt, "Not on its way yet.", {"On its way", "Delivered"}},
        {"out_for_delivery", "Out for delivery.", {"Delivered", "Couldn\u2019t deliver"}},
        {"failed", "Couldn\u2019t deliver.", {"On its way", "Delivered"}},
        {"delivered", "Delivered.", {}},
        {"lost_in_space", "Not on its way yet.", {"On its way", "Delivered"}},
    };
    auto r = record("local");
    // With buying and pickup off, every button on the card belongs to the delivery steps, so the
    // list of captions can be compared whole.
    r.can = {false, true, false};
    auto& host = show(r);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        r.shipping->localStatus = c.status;
        model->view = r;
        host.settle();
        EXPECT_EQ(host.find(by::text(c.line)).color(), "muted");
        std::vector<std::string> shown;
        for (auto& b : host.findAll(by::kind(ui::Kind::Button)))
            shown.push_back(b.text());
        EXPECT_EQ(shown, c.buttons);
    }
}

TEST_F(ShippingViews, CouldntDeliverAsksWhyAndTellTheCustomerSendsItAndCloses) {
    auto r = record("local");
    r.can = {false, true, false};
    // "Couldn't deliver" is offered while the order is out for delivery. The answer below returns
    // the same status, so the button is there again for the second round.
    r.shipping->localStatus = "out_for_delivery";
    auto& host = show(r);
    host.find(by::button("Couldn\u2019t deliver")).tap();
    EXPECT_TRUE(transport->requests().size() == 1u); // only the load
    ASSERT_TRUE(host.has(by::placeholder("What happened (the customer reads this)")));
    answer("orders/o7/shipping/local", Step::json(200, stepJSON("We told them.", r)));
    host.find(by::button("Tell the customer")).tap();
    // An empty reason is left out of the body, not sent as an empty string.
    EXPECT_EQ(sent("orders/o7/shipping/local").at(0).body, R"({"step":"failed"})");
    EXPECT_FALSE(host.has(by::placeholder("What happened (the customer reads this)")));

    host.find(by::button("Couldn\u2019t deliver")).tap();
    host.find(by::placeholder("What happened (the customer reads this)")).type("Nobody home");
    // The second attempt fails at the service, to show that closing the question doesn't depend on
    // success.
    answer("orders/o7/shipping/local", refusal(500, "server_error"));
    host.find(by::button("Tell the customer")).tap();
    EXPECT_EQ(sent("orders/o7/shipping/local").back().body, R"({"step":"failed","reason":"Nobody home"})");
    // Closed whatever the outcome; the reason stays for the next time.
    EXPECT_FALSE(host.has(by::placeholder("What happened (the customer reads this)")));
    // Opening the question again brings back the reason typed before the failure.
    host.find(by::button("Couldn\u2019t deliver")).tap();
    EXPECT_EQ(host.find(by::placeholder("What happened (the customer reads this)")).value(), "Nobody home");
}

TEST_F(ShippingViews, PickupGoesFromReadyToCollectedWithTheCodesDigits) {
    auto r = record("pickup");
    r.can = {false, false, true};
    auto& host = show(r);
    EXPECT_TRUE(host.has(by::text("The customer gets their pickup code.")));
    // This record still says the pickup isn't ready, so the test sets pickupReady itself
    // afterwards to reach the next state.
    answer("orders/o7/shipping/pickup", Step::json(200, stepJSON("Ready.", r)));
    host.find(by::button("Ready for pickup")).tap();
    EXPECT_EQ(sent("orders/o7/shipping/pickup").at(0).body, R"({"step":"ready"})");

    r.shipping->pickupReady = true;
    model->view = r;
    host.settle();
    // The button waits for at least one digit: it is off with an empty field and with "AB", and on
    // once "1-2" is typed.
    EXPECT_FALSE(host.find(by::button("Collected")).enabled());
    host.find(by::placeholder("Their pickup code")).type("AB");
    EXPECT_FALSE(host.find(by::button("Collected")).enabled());
    host.find(by::placeholder("Their pickup code")).type("1-2");
    EXPECT_TRUE(host.find(by::button("Collected")).enabled());
    host.find(by::button("Collected")).tap();
    // Both pickup steps use the same path, so the second request is the one for the collection,
    // with the hyphen gone from the code.
    EXPECT_EQ(sent("orders/o7/shipping/pickup").at(1).body, R"({"step":"collected","code":"12"})");

    // Once collected, a line of text takes the place of the code field and the button.
    r.shipping->pickedUp = true;
    model->view = r;
    host.settle();
    EXPECT_TRUE(host.has(by::text("Collected.")));
    EXPECT_FALSE(host.has(by::button("Collected")));
    EXPECT_FALSE(host.has(by::placeholder("Their pickup code")));
}

TEST_F(ShippingViews, ReturnCardsSayTheirStatusAndWhoPays) {
    struct Case {
        std::string status;
        bool autoApproved, shopPays;
        std::string line;
    };
    // Approval has two wordings, depending on whether it was automatic. A status without a
    // sentence of its own is shown with each word capitalised, so "partly REFUNDED" becomes
    // "Partly Refunded". An underscore doesn't split words, which leaves "In_transit".
    const std::vector<Case> cases{
        {"requested", false, false, "Waiting for your answer. \u00B7 the customer pays the return label"},
        {"requested", false, true, "Waiting for your answer. \u00B7 the shop pays the return label"},
        {"approved", true, true,
         "Approved automatically (inside your returns window). \u00B7 the shop pays the return label"},
        {"approved", false, true, "Approved. \u00B7 the shop pays the return label"},
        {"partly REFUNDED", false, true, "Partly Refunded \u00B7 the shop pays the return label"},
        {"in_transit", false, true, "In_transit \u00B7 the shop pays the return label"},
    };
    for (const auto& c : cases) {
        auto one = returned("r1", c.status);
        one.autoApproved = c.autoApproved;
        one.shopPays = c.shopPays;
        // returnLine is called directly on the record, so the wording is checked without mounting
        // a card.
        EXPECT_EQ(ShippingPanel::returnLine(one), c.line);
    }

    auto r = bare();
    auto undecided = returned("r1");
    // This return gets no buttons, so the single Approve and the Decline tapped below both belong
    // to "r2".
    undecided.canDecide = false;
    undecided.note = std::nullopt;
    r.returns = {returned("r2"), undecided};
    auto& host = show(r);
    EXPECT_EQ(host.count(by::button("Approve")), 1u);
    answer("orders/o7/shipping/returns/r2", Step::json(200, stepJSON("Approved.", r)));
    host.find(by::button("Decline")).tap();
    EXPECT_EQ(sent("orders/o7/shipping/returns/r2").at(0).body, R"({"approve":false})");
}

} // namespace
