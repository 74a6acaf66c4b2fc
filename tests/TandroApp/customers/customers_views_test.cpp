/*
 * Mounts the customers screen, its list, the detail view and the add sheet on a test host over a
 * CustomersModel, and checks what is shown, what is sent and which links are opened. The fixtures
 * build on one another: CustomersViews adds a fake workspace that records links, CustomerDetail
 * mounts the detail for a given customer, and AddSheet mounts the sheet with a flag for its
 * closing. Taps and typing go in through the host, while answers and the clock are set by the
 * test, so each wait can be checked just before and just after it ends.
 */
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroApp/customers/add_customer_sheet.hpp"
#include "TandroApp/customers/customer_detail_view.hpp"
#include "TandroApp/customers/customers_view.hpp"
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/sales/sales_model.hpp"
#include "api/client/url_encoding.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/customers/customers_feature.hpp"
#include "tests/support/platform_word_values.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::customers_test;

namespace {

std::string web(const std::string& path) {
    return "https://app.example.com" + path;
}

struct CustomersViews : Fixture {
    // The workspace is given a browser for https, so links are handed over with openWith unless a
    // test changes the handler.
    std::shared_ptr<platform::FakeWorkspace> workspace = [] {
        auto made = std::make_shared<platform::FakeWorkspace>("tandro.desktop");
        made->setHandler("https", "firefox-esr.desktop");
        return made;
    }();
    std::vector<std::string> invoicesOpened;
    // What each link no browser opened was said to be for.
    std::vector<std::string> unopened;

    // Puts a Browser over the fake workspace into the environment of the mounted view. Its
    // callback keeps the purpose of a link that was not opened and ignores the link itself.
    ui::test::HostOptions withBrowser() {
        auto options = window();
        options.environment.set(
            browserEnvironment,
            std::shared_ptr<const Browser>(std::make_shared<const Browser>(
                workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel),
                [this](const std::string&, const std::string& purpose) { unopened.push_back(purpose); })));
        return options;
    }
    ui::test::Host& screen() {
        return mount(CustomersView{model, nullptr, nullptr, web,
                                   [this](std::string id) { invoicesOpened.push_back(std::move(id)); }},
                     withBrowser());
    }
    // The links handed to the browser, in order. The browser is given an OffMain to work with, so
    // the world is run until idle before the calls are read; otherwise a link just tapped could be
    // missing.
    std::vector<std::string> opened() {
        world.runUntilIdle();
        std::vector<std::string> out;
        for (const auto& call : workspace->calls())
            if (call.kind == platform::FakeWorkspace::Call::Kind::openWith)
                out.push_back(call.url);
        return out;
    }
};

// The first display loads at once; after that a burst of typing sends one request, 0.3 s after the last key.
TEST_F(CustomersViews, TheFirstLoadIsAtOnceAndTypingWaitsForQuiet) {
    answer("customers", Step::json(200, page({"c1"})).after(1));
    auto& host = screen();
    host.settle();
    EXPECT_EQ(sent("customers").size(), 1u);
    EXPECT_TRUE(host.has(by::text("Loading\u2026")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Name c1")));

    answer("customers", Step::json(200, page({"c2"})));
    auto box = host.find(by::placeholder("Name, email, phone or company"));
    box.type("ab");
    host.advance(rt::secs(0.2));
    // The new key starts the wait anew. It comes at 0.2 s, so at 0.49 s nothing more is sent,
    // though the first typing alone would have asked at 0.3 s; at 0.5 s a single request goes out
    // with "abc".
    box.type("c");
    host.advance(rt::secs(0.29));
    EXPECT_EQ(sent("customers").size(), 1u);
    host.advance(rt::secs(0.01));
    ASSERT_EQ(sent("customers").size(), 2u);
    EXPECT_EQ(item(query(sent("customers").back()), "q"), "abc");
    host.settle();
    EXPECT_TRUE(host.has(by::text("Name c2")));
    // Submitting a search that was already asked for sends nothing more, even after a second.
    box.submit();
    host.advance(rt::secs(1));
    EXPECT_EQ(sent("customers").size(), 2u);
}

TEST_F(CustomersViews, AnEmptyListSaysWhyAndAFailedReloadShowsAboveTheRows) {
    answer("customers", Step::json(200, page(std::vector<std::string>{})));
    // The search is set before the first display, so the empty answer is worded for a search, and
    // the words quote it as typed, spaces included.
    model->search = " Ann ";
    auto& host = screen();
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("No one matches \u201C Ann \u201D.")));
    EXPECT_EQ(CustomersList::emptyWords(""),
              "No customers yet. They\u2019re added when they buy, book or you add them.");
    EXPECT_TRUE(host.has(by::text("Pick a customer to see them here.")));

    answer("customers", Step::json(200, page({"c1", "c2"})));
    model->search = "";
    host.advance(rt::secs(1));
    // The last good answer left two rows, and the failure must appear together with them, not in
    // their place.
    answer("customers", Step::json(500, errorBody("oops")));
    model->search = "c";
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Name c1")));
    EXPECT_TRUE(host.has(by::textContaining("That didn\u2019t go through.")));
    EXPECT_TRUE(host.has(by::button("Try again")));
}

TEST_F(CustomersViews, ShowMoreReadsLoadingWhileAnyListRequestIsOut) {
    answer("customers", Step::json(200, page({"c1"}, "n1")));
    auto& host = screen();
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.find(by::button("Show more")).enabled());
    // The search waits 0.3 s and its answer takes 2 s more. At 0.5 s that request is out, so the
    // button reads loading and can't be pressed although no further page was asked for; at 2.5 s
    // the new list has come without a cursor and the button is gone.
    answer("customers", Step::json(200, page({"c2"})).after(2));
    model->search = "x";
    host.advance(rt::secs(0.5));
    EXPECT_FALSE(host.find(by::button("Loading\u2026")).enabled());
    host.advance(rt::secs(2));
    EXPECT_FALSE(host.has(by::button("Show more")));
}

// The row's pill and amount follow what is late and what is owed, each on its own.
TEST_F(CustomersViews, RowsShowLateAndOwedEachOnItsOwn) {
    // c2 is late with nothing owed and c3 owes with nothing late, so a count of one for each shows
    // that neither sign brings the other with it.
    model->customers = std::vector<Item>{someone("c1"), someone("c2", 1, 0), someone("c3", 0, 31000)};
    model->loaded = true;
    auto& host = mount(CustomersList{model, {}});
    host.settle();
    EXPECT_EQ(host.count(by::text("Late")), 1u);
    EXPECT_EQ(host.count(by::text("owed")), 1u);
    EXPECT_TRUE(host.has(by::text("CA$310.00")));
    EXPECT_EQ(host.count(by::text("c1@example.com")), 1u);
}

// A customer's name is shown as it is, whatever platform's words it uses.
TEST_F(CustomersViews, NamesAreShownAsWritten) {
    for (const std::string& value : tandro::test::platformWordValues()) {
        auto named = someone("c1");
        named.name = value;
        model->customers = std::vector<Item>{named};
        model->loaded = true;
        auto& host = mount(CustomersList{model, {}});
        host.settle();
        ASSERT_TRUE(host.has(by::text(value))) << value << "\n" << host.dump();
        EXPECT_EQ(host.find(by::text(value)).label(), value);
    }
}

TEST_F(CustomersViews, CommandNAddsAndTheFileImportOpensInTheBrowser) {
    model->showDemo();
    auto& host = screen();
    host.settle();
    EXPECT_TRUE(host.press(ui::Key("n")));
    EXPECT_TRUE(host.sheet().has(by::text("Add a customer")));
    host.sheet().find(by::button("Cancel")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    host.find(by::testId("customers-import")).choose({"From a file, in your browser"});
    EXPECT_EQ(opened(), std::vector<std::string>{"https://app.example.com/customers/email-list"});
}

TEST_F(CustomersViews, ClickingARowSelectsItAndShowsTheDetail) {
    model->showDemo();
    auto& host = screen();
    host.settle();
    // In the demo this is c3, whose one invoice i119 is shown by its number, INV-0119. The tap on
    // that row must hand on the id, not the number.
    host.find(by::text("Lena Ortiz")).tap();
    host.settle();
    EXPECT_EQ(model->selected.peek()->id, "c3");
    EXPECT_TRUE(host.has(by::testId("customer-detail")));
    EXPECT_TRUE(host.has(by::text("INV-0119")));
    host.find(by::text("INV-0119")).tap();
    EXPECT_EQ(invoicesOpened, std::vector<std::string>{"i119"});
}

TEST(CustomerFormat, TheFirstContactGivenOrNone) {
    // The company comes first, then the e-mail, then the phone, and an empty text counts as
    // missing: with "" for the company the e-mail is taken, and with all three empty the closing
    // words are.
    const std::vector<std::pair<Item, std::string>> cases{
        {Item{"1", "A", "a@b.c", "555", "Shop", 0, 0}, "Shop"},
        {Item{"1", "A", "a@b.c", "555", "", 0, 0}, "a@b.c"},
        {Item{"1", "A", std::nullopt, "555", std::nullopt, 0, 0}, "555"},
        {Item{"1", "A", "", "", "", 0, 0}, "No email or phone yet"},
    };
    for (const auto& [c, words] : cases)
        EXPECT_EQ(CustomerFormat::contact(c), words);
}

struct CustomerDetail : CustomersViews {
    // Mounts the detail for a customer by writing the model's selection directly, which asks for
    // no invoices; a test that wants them runs select itself.
    ui::test::Host& detail(Item c, std::shared_ptr<SalesModel> sales = nullptr,
                           std::shared_ptr<BookingsModel> bookings = nullptr) {
        model->selected = std::move(c);
        return mount(CustomerDetailView{model, std::move(sales), std::move(bookings), web,
                                        [this](std::string id) { invoicesOpened.push_back(std::move(id)); }},
                     withBrowser());
    }
};

TEST_F(CustomerDetail, TheOwingPills) {
    struct Case {
        std::int64_t late, owed;
        std::vector<std::pair<std::string, std::string>> pills; // text, tone colour
    };
    // An amount alone is a warning, but with a late invoice beside it the same amount turns bad. A
    // late count without an amount stands by itself, and two make it plural.
    const std::vector<Case> cases{
        {0, 0, {}},
        {0, 31000, {{"Owes CA$310.00", "warnText"}}},
        {1, 31000, {{"Owes CA$310.00", "badText"}, {"1 late invoice", "badText"}}},
        {2, 0, {{"2 late invoices", "badText"}}},
    };
    for (const auto& c : cases) {
        auto& host = detail(someone("c1", c.late, c.owed));
        host.settle();
        // Counting both kinds of text catches a pill too many, which looking up the expected ones
        // would miss. "late invoice" matches the plural as well.
        EXPECT_EQ(host.count(by::textContaining("Owes ")) + host.count(by::textContaining("late invoice")),
                  c.pills.size());
        for (const auto& [text, tone] : c.pills)
            EXPECT_EQ(host.find(by::text(text)).color(), tone) << text;
    }
}

TEST_F(CustomerDetail, TheContactPanelAndTheActionsWithoutBookings) {
    auto& host = detail(Item{"c1", "Ann Lee", "ann@example.com", "", "", 0, 0});
    host.settle();
    auto contact = host.find(by::testId("customer-contact"));
    EXPECT_TRUE(contact.has(by::text("Email")));
    EXPECT_FALSE(contact.has(by::text("Phone")));
    EXPECT_FALSE(host.has(by::text("No email or phone yet.")));
    // No bookings model was passed, so there is no Book button. Charge is shown even though no
    // sales model was passed either.
    EXPECT_FALSE(host.has(by::button("Book")));
    EXPECT_TRUE(host.has(by::button("Invoice")));
    EXPECT_TRUE(host.has(by::button("Charge")));
    EXPECT_TRUE(host.has(by::button("Full profile")));

    // The mounted view follows the model: a new selection redraws it for that customer, and
    // clearing the selection takes the detail away, with no new mount.
    model->selected = Item{"c2", "Bo", std::nullopt, std::nullopt, std::nullopt, 0, 0};
    host.settle();
    EXPECT_TRUE(host.has(by::text("No email or phone yet.")));
    model->selected = std::nullopt;
    host.settle();
    EXPECT_FALSE(host.has(by::testId("customer-detail")));
}

TEST_F(CustomerDetail, InvoicesLoadThenListOrSayNoneForTheFirstName) {
    answer("invoices", Step::json(200, invoices({})).after(1));
    // select sets the customer before its answer comes, so selected can be read on the next line.
    // detail then writes the same customer again, and the answer on its way still counts for them.
    start(model, model->select(Item{"c1", "  Ann  Lee", std::nullopt, std::nullopt, std::nullopt, 0, 0}));
    auto& host = detail(*model->selected.peek());
    host.settle();
    EXPECT_TRUE(host.find(by::testId("customer-invoices")).has(by::text("Loading\u2026")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("No invoices or estimates for Ann yet.")));
    // A name of spaces has no first word, so it comes back unchanged, not empty.
    EXPECT_EQ(CustomerDetailView::firstName("   "), "   ");

    auto list = *SalesDemo::invoices();
    list.invoices.resize(2);
    // An invoice without a number is shown as Draft, and its amount is written in its own
    // currency, here EUR.
    list.invoices[0].number = std::nullopt;
    list.invoices[0].currency = "EUR";
    list.invoices[1].statusLabel.tone = invoice_record::StatusLabel::Tone("purple");
    answer("invoices", Step::json(500, errorBody("oops")));
    run(model->select(*model->selected.peek()));
    host.settle();
    // The good answer is put in place before the tap, as Try again sends the request anew and
    // would otherwise meet the 500 once more.
    answer("invoices", Step::json(200, json::encode(list)));
    host.find(by::button("Try again")).tap();
    world.runUntilIdle();
    host.settle();
    EXPECT_TRUE(host.has(by::text("Draft")));
    EXPECT_TRUE(host.has(by::text("\u20AC310.00")));

    // A refusal for the role takes the whole invoices panel away, where the 500 above offered
    // another try; the actions stay.
    answer("invoices", refusal(403, "forbidden"));
    run(model->select(*model->selected.peek()));
    host.settle();
    EXPECT_FALSE(host.has(by::testId("customer-invoices")));
    EXPECT_TRUE(host.has(by::button("Charge")));
}

// "Invoice" goes through the web app's open route with the customer as the last item; the profile keeps the
// id one path segment.
TEST_F(CustomerDetail, TheWebLinksOfInvoiceAndFullProfile) {
    // This page function puts the escaped path into the "to" item, so the address already has a
    // query. The customer is joined on with "&" outside that value and is escaped only once: "c 1"
    // becomes c%201.
    const app::WebPage viaOpen = [](const std::string& path) {
        return "https://app.example.com/open?org=b1&to=" + encodePathSegmentValue(path);
    };
    EXPECT_EQ(CustomerDetailView::newInvoice(viaOpen, someone("c 1")),
              "https://app.example.com/open?org=b1&to=%2Fsales%2Finvoices%2Fnew&customer=c%201");
    // Mended: a "+" goes escaped, as a form-style reading would take a bare one for a space.
    EXPECT_EQ(CustomerDetailView::newInvoice(viaOpen, someone("a+b")),
              "https://app.example.com/open?org=b1&to=%2Fsales%2Finvoices%2Fnew&customer=a%2Bb");
    // In a path the "/" and "?" of this id would split it, so the profile link has %2F and %3F.
    // Inside a query they are allowed as they are, so the invoice link keeps them bare.
    auto& host = detail(Item{"a/b?c", "Ann", std::nullopt, std::nullopt, std::nullopt, 0, 0});
    host.settle();
    host.find(by::button("Full profile")).tap();
    host.find(by::button("Invoice")).tap();
    EXPECT_EQ(opened(),
              (std::vector<std::string>{"https://app.example.com/customers/a%2Fb%3Fc",
                                        "https://app.example.com/sales/invoices/new?customer=a/b?c"}));
}

// Where no browser opens them, each link is said by what it opens: the new invoice, the customer's page.
TEST_F(CustomerDetail, ALinkNoBrowserOpenedIsSaidByWhatItOpens) {
    // https now goes to the same desktop id the workspace was made with, so no other application
    // is there to take the link, and the plain open is set to fail as well. With both ways closed,
    // the callback is told.
    workspace->setHandler("https", "tandro.desktop");
    workspace->setPlainOpenResult(false);
    auto& host = detail(Item{"c1", "Ann", std::nullopt, std::nullopt, std::nullopt, 0, 0});
    host.settle();
    host.find(by::button("Invoice")).tap();
    host.find(by::button("Full profile")).tap();
    world.runUntilIdle();
    EXPECT_EQ(unopened, (std::vector<std::string>{"the page to make a new invoice for them",
                                                  "the customer\u2019s page on the web"}));
}

TEST_F(CustomerDetail, ChargeOpensThePaymentLinkSheetForTheCustomer) {
    // The sales model has a ledger of its own, apart from the fixture's. The sheet must start with
    // the customer's name and e-mail filled in as values, not just shown.
    auto sales = std::make_shared<SalesModel>(client, std::string("org-1"), "America/Toronto", "CAD", nullptr,
                                              std::make_shared<demo::Ledger>());
    auto& host = detail(Item{"c1", "Ann Lee", "ann@example.com", std::nullopt, std::nullopt, 0, 0}, sales);
    host.settle();
    host.find(by::button("Charge")).tap();
    auto sheet = host.sheet();
    EXPECT_EQ(sheet.find(by::placeholder("Their name (optional)")).value(), "Ann Lee");
    EXPECT_EQ(sheet.find(by::placeholder("Their email (optional: we send it)")).value(), "ann@example.com");
}

TEST_F(CustomerDetail, BookOpensTheNewBookingSheetForTheCustomer) {
    auto bookings = std::make_shared<BookingsModel>(client, std::string("org-1"));
    auto& host =
        detail(Item{"c1", "Ann Lee", "ann@example.com", std::nullopt, std::nullopt, 0, 0}, nullptr, bookings);
    host.settle();
    host.find(by::button("Book")).tap();
    auto sheet = host.sheet();
    EXPECT_TRUE(sheet.has(by::text("Book Ann Lee")));
    EXPECT_TRUE(sheet.has(by::text("ann@example.com")));
    // The customer is already settled, so the sheet shows them as text and has no field for a
    // name.
    EXPECT_FALSE(sheet.has(by::placeholder("Customer\u2019s name")));
    sheet.find(by::button("Cancel")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
}

struct AddSheet : CustomersViews {
    // Set by the sheet's closing callback; a failed add must leave it false.
    bool closed = false;
    ui::test::Host& sheet() {
        return mount(AddCustomerSheet{model, [this] { closed = true; }});
    }
};

TEST(AddCustomerSheetRule, ANameAndAnAtSignAreEnough) {
    // The name needs something other than white space and the e-mail needs an "@" somewhere. Even
    // "@" alone passes, so the rule holds back only what is plainly incomplete.
    const std::vector<std::tuple<std::string, std::string, bool>> cases{
        {"   ", "a@b.c", false}, {"Ann", "ann.example.com", false},
        {"Ann", "@", true},      {"Ann", "  a@b.c  ", true},
        {"\tAnn", "a@b", true},
    };
    for (const auto& [name, email, ok] : cases)
        EXPECT_EQ(AddCustomerSheet::valid(name, email), ok) << name << " " << email;
}

TEST_F(AddSheet, ABusinessShowsItsNameAndAFailureKeepsTheSheetAndTheKey) {
    auto& host = sheet();
    EXPECT_TRUE(host.has(by::placeholder("Name")));
    EXPECT_FALSE(host.has(by::placeholder("Business name")));
    EXPECT_FALSE(host.find(by::button("Add")).enabled());
    // Choosing a business turns the Name field into the contact's name and adds a field for the
    // business.
    host.find(by::kind(ui::Kind::Picker)).select("A business");
    EXPECT_TRUE(host.has(by::placeholder("Contact\u2019s name")));
    host.find(by::placeholder("Contact\u2019s name")).setText("Ann");
    host.find(by::placeholder("Business name")).setText("Shop");
    host.find(by::placeholder("Email")).setText("ann@shop.example");
    EXPECT_TRUE(host.find(by::button("Add")).enabled());

    answer("customers", refusal(409, "conflict", "That email is taken."));
    host.find(by::button("Add")).tap();
    host.settle();
    EXPECT_TRUE(host.has(by::text("That email is taken.")));
    EXPECT_TRUE(saidAbove(host.root(), "That email is taken.", host.find(by::button("Add")))); // above them
    EXPECT_FALSE(closed);
    // The second add succeeds and selects n1, which asks for invoices, so that route must have its
    // answer before the tap.
    answer("invoices", Step::json(200, invoices({})));
    answer("customers", Step::json(201, created(someone("n1"))));
    host.find(by::button("Add")).tap();
    host.settle();
    EXPECT_TRUE(closed);
    const auto posts = sent("customers");
    ASSERT_EQ(posts.size(), 2u);
    // Both tries carry the same key, so the service can tell that the second tap repeats the first
    // add and does not ask for another customer.
    EXPECT_EQ(posts[0].header("Idempotency-Key"), posts[1].header("Idempotency-Key"));
    EXPECT_NE(posts[0].body->find("\"company\":\"Shop\""), std::string::npos);
}

TEST_F(AddSheet, APersonSendsNoBusinessNameAndAddingShowsBusy) {
    auto& host = sheet();
    host.find(by::kind(ui::Kind::Picker)).select("A business");
    // The business name is typed and then set aside by the switch to a person. The text must not
    // go out, so the body has no company key.
    host.find(by::placeholder("Business name")).setText("Shop");
    host.find(by::kind(ui::Kind::Picker)).select("A person");
    host.find(by::placeholder("Name")).setText("Ann");
    host.find(by::placeholder("Email")).setText("a@b.c");
    // The delay of one second keeps the request out long enough for the busy words to be seen; the
    // sheet closes when the answer comes.
    answer("customers", Step::json(201, created(someone("n1"))).after(1));
    answer("invoices", Step::json(200, invoices({})));
    host.find(by::button("Add")).tap();
    EXPECT_TRUE(host.has(by::text("Adding\u2026")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(closed);
    EXPECT_EQ(sent("customers")[0].body->find("company"), std::string::npos);
}

} // namespace
