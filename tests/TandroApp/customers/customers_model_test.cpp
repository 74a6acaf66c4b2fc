/*
 * Drives CustomersModel directly, with answers scripted per route and a clock the test moves by
 * hand, and checks both the model's fields and the requests it sent. An answer may be delayed with
 * after, so requests that overlap finish in an order the test chooses. Tests of stale answers
 * launch tasks with start, change the search or the selection, and then advance the clock; the
 * others take each task to its end with run.
 */
#include "tests/TandroApp/customers/customers_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::customers_test;

namespace {

struct CustomersModelTest : Fixture {};

TEST_F(CustomersModelTest, WithoutABusinessNothingIsSentAndAnAddDoesNotGoThrough) {
    model = make(std::nullopt);
    run(model->load());
    EXPECT_TRUE(model->loaded.peek());
    // A cursor is set by hand so that the missing business, and not a missing cursor, is what
    // stops loadMore.
    model->next = std::string("n1");
    run(model->loadMore());
    run(model->select(someone("c1")));
    EXPECT_EQ(model->selected.peek(), someone("c1"));
    EXPECT_FALSE(model->invoicesLoaded.peek());
    const auto added = run(model->add("Ann", "a@b.co", "", "", false, "k1"));
    EXPECT_EQ(std::get<Problem>(added), Problem::didntGoThrough());
    EXPECT_FALSE(model->busy.peek());
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(CustomersModelTest, TheDemoListsItsTenAndFindsInvoicesByExactNameButAddStillAsks) {
    model->showDemo();
    EXPECT_EQ(ids(model->customers.peek()),
              (std::vector<std::string>{"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10"}));
    const auto& list = model->customers.peek();
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](const Item& c) { return c.balanceDue > 0; }), 3);
    EXPECT_EQ(list[2].overdueInvoices, 1);
    EXPECT_EQ(list[2].balanceDue, 31000);
    EXPECT_FALSE(list[7].email);
    run(model->load());
    EXPECT_TRUE(transport->requests().empty());

    run(model->select(list[2]));
    ASSERT_EQ(model->invoices.peek().size(), 1u);
    EXPECT_EQ(model->invoices.peek()[0].id, "i119");
    EXPECT_TRUE(model->invoicesLoaded.peek());
    // The id is still c3 and only the letter case of the name differs, so the empty result shows
    // that the demo matches invoices by name, not by id, and minds the case.
    Item other = list[2];
    other.name = "lena ortiz";
    run(model->select(other));
    EXPECT_TRUE(model->invoices.peek().empty());

    // After showDemo, load and select are answered from the demo's own data, but add goes to the
    // service, so it needs a scripted answer.
    answer("customers", Step::json(201, created(someone("n9"))));
    const auto added = run(model->add("Ann", "a@b.co", "", "", false, "k1"));
    EXPECT_TRUE(std::holds_alternative<CustomersModel::Added>(added));
    EXPECT_EQ(sent("customers").size(), 1u);
}

// The demo filled again keeps the customers the person added, first, and takes the open customer again from
// the new list, or closes it when no longer listed.
TEST_F(CustomersModelTest, ADemoRefillKeepsTheAddedCustomersAndTakesTheOpenOneAgain) {
    model->showDemo();
    answer("customers", Step::json(201, created(someone("n9"))));
    ASSERT_TRUE(
        std::holds_alternative<CustomersModel::Added>(run(model->add("Ann", "a@b.co", "", "", false, "k1"))));
    auto ids10 = ids(CustomersModel::demoCustomers());
    ids10.insert(ids10.begin(), "n9");
    EXPECT_EQ(ids(model->customers.peek()), ids10);
    model->showDemo();
    EXPECT_EQ(ids(model->customers.peek()), ids10);
    EXPECT_EQ(model->selected.peek(), someone("n9"));
    EXPECT_TRUE(model->invoicesLoaded.peek());

    // With n9 in front, index 3 holds c3, which was at index 2 before the add.
    const Item lena = model->customers.peek()[3];
    run(model->select(lena));
    // The invoices are emptied by hand, so finding one after the refill proves that showDemo
    // filled them again and did not just leave them.
    model->invoices = std::vector<CustomersModel::Invoice>{};
    model->showDemo();
    EXPECT_EQ(model->selected.peek(), lena);
    EXPECT_EQ(model->invoices.peek().size(), 1u) << "made anew";

    Item gone = lena;
    // No listed customer has the id c99, so the refill finds nothing to take again and must drop
    // both the selection and its invoices.
    gone.id = "c99";
    model->selected = gone;
    model->showDemo();
    EXPECT_FALSE(model->selected.peek());
    EXPECT_TRUE(model->invoices.peek().empty());
    EXPECT_EQ(sent("customers").size(), 1u);
}

TEST_F(CustomersModelTest, TheSearchIsSentTrimmedAndOnlySpacesSendNoQuery) {
    answer("customers", Step::json(200, page({"c1"})));
    // Each pair is the text as typed and the q expected in the request; nullopt means the query
    // has no q at all, not an empty one.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"  ann \t", "ann"}, {"   ", std::nullopt}, {"", std::nullopt}};
    for (const auto& [typed, q] : cases) {
        model->search = typed;
        run(model->load());
        const auto asked = query(sent("customers").back());
        EXPECT_EQ(item(asked, "q"), q) << typed;
        EXPECT_EQ(item(asked, "limit"), "50");
        EXPECT_EQ(item(asked, "cursor"), std::nullopt);
    }
}

// Typing while a load is out: the older answer is dropped (list unchanged, loading off) and the newer one
// applied.
TEST_F(CustomersModelTest, AnAnswerOfAnOlderSearchIsDropped) {
    // The answer for "a" takes two seconds and the one for "ab" only one, so they arrive in the
    // opposite order to their requests.
    routes["customers"] = [](const HttpRequest& r) {
        return item(query(r), "q") == "a" ? Step::json(200, page({"old"})).after(2)
                                          : Step::json(200, page({"new"})).after(1);
    };
    model->search = "a";
    start(model, model->load());
    model->search = "ab";
    start(model, model->load());
    world.advance(rt::secs(1));
    EXPECT_EQ(ids(model->customers.peek()), std::vector<std::string>{"new"});
    world.advance(rt::secs(1));
    EXPECT_EQ(ids(model->customers.peek()), std::vector<std::string>{"new"});
    EXPECT_FALSE(model->loading.peek());
}

// The mend: a page asked for under an older search joins no list and leaves the cursor of the new one.
TEST_F(CustomersModelTest, APageOfAnOlderSearchIsDropped) {
    answer("customers", Step::json(200, page({"c1"}, "n1")));
    run(model->load());
    routes["customers"] = [](const HttpRequest& r) {
        return item(query(r), "cursor") == "n1" ? Step::json(200, page({"c2"}, "n2")).after(2)
                                                : Step::json(200, page({"x1"}, "m1"));
    };
    start(model, model->loadMore());
    // Only the search text changes, with no new load started, and that alone must make the page on
    // its way stale. Its c2 and its cursor n2 are both dropped, so the list and next stay those of
    // the first load.
    model->search = "x";
    world.advance(rt::secs(2));
    EXPECT_EQ(ids(model->customers.peek()), std::vector<std::string>{"c1"});
    EXPECT_EQ(model->next.peek(), "n1");
    run(model->load());
    EXPECT_EQ(ids(model->customers.peek()), std::vector<std::string>{"x1"});
    EXPECT_EQ(model->next.peek(), "m1");
}

TEST_F(CustomersModelTest, AnEmptyCursorEndsTheListLikeAMissingOne) {
    answer("customers", Step::json(200, page({"c1"}, "")));
    run(model->load());
    EXPECT_EQ(model->next.peek(), std::nullopt);
    answer("customers", Step::json(200, page({"c1"}, "n1")));
    run(model->load());
    answer("customers", Step::json(200, page({"c2"}, "")));
    run(model->loadMore());
    EXPECT_EQ(model->next.peek(), std::nullopt);
    // With next cleared there is nothing to follow, so no request goes out and the count stays at
    // three: two loads and one page.
    run(model->loadMore());
    EXPECT_EQ(sent("customers").size(), 3u);
}

TEST_F(CustomersModelTest, PagingAppendsOnlyNewCustomersAndAFailedPageKeepsItsProblem) {
    answer("customers", Step::json(200, page({"c1", "c2"}, "n1")));
    run(model->load());
    // loading is raised by hand to stand for a request on its way; loadMore then returns without
    // sending, though next holds n1.
    model->loading = true;
    run(model->loadMore());
    EXPECT_EQ(sent("customers").size(), 1u);
    model->loading = false;

    // A failed page leaves the cursor n1 in place, which is what lets the next loadMore ask again.
    answer("customers", Step::json(500, errorBody("oops")));
    run(model->loadMore());
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    // The page is checked against the list as it was before: c2 is already there and is left out,
    // while c3 is new both times and both copies stay. The earlier problem is kept as well, since
    // a good page does not clear it; the full load further down does.
    answer("customers", Step::json(200, page({"c2", "c3", "c3"})));
    run(model->loadMore());
    EXPECT_EQ(ids(model->customers.peek()), (std::vector<std::string>{"c1", "c2", "c3", "c3"}));
    EXPECT_EQ(model->next.peek(), std::nullopt);
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    const auto asked = sent("customers").size();
    run(model->loadMore());
    EXPECT_EQ(sent("customers").size(), asked);

    answer("customers", Step::json(200, page({"c1"})));
    run(model->load());
    EXPECT_EQ(model->problem.peek(), std::nullopt);
}

TEST_F(CustomersModelTest, AFailedLoadKeepsTheListAndAReloadRefreshesTheSelection) {
    answer("customers", Step::json(200, page({"c1", "c2"})));
    run(model->load());
    answer("invoices", Step::json(200, invoices({})));
    run(model->select(someone("c2")));
    answer("customers", Step::fail(-1009));
    run(model->load());
    EXPECT_EQ(ids(model->customers.peek()), (std::vector<std::string>{"c1", "c2"}));
    ASSERT_TRUE(model->problem.peek());
    EXPECT_TRUE(model->problem.peek()->isOffline);

    // The reloaded list holds c2 with two late invoices and 900 owed, and the open customer takes
    // those values.
    answer("customers", Step::json(200, pageOf(std::vector<Item>{someone("c2", 2, 900)})));
    run(model->load());
    EXPECT_EQ(model->selected.peek(), someone("c2", 2, 900));
    // When the reloaded list no longer has c2, the open customer stays with the values it last
    // had, unlike a demo refill, which closes it.
    answer("customers", Step::json(200, page({"c7"})));
    run(model->load());
    EXPECT_EQ(model->selected.peek(), someone("c2", 2, 900));
}

// Only the customer still selected takes an answer; a role refusal closes the invoices for good, while
// later selections still ask.
TEST_F(CustomersModelTest, InvoicesLandOnlyForTheCustomerStillSelected) {
    // c1 answers after two seconds with EUR and c2 after one with an empty currency. By the time
    // c1 answers, c2 is selected, so i119 and EUR are dropped, and the empty currency leaves the
    // model at CAD.
    routes["invoices"] = [](const HttpRequest& r) {
        return item(query(r), "customerId") == "c1" ? Step::json(200, invoices({"i119"}, "EUR")).after(2)
                                                    : Step::json(200, invoices({"i121"}, "")).after(1);
    };
    start(model, model->select(someone("c1")));
    start(model, model->select(someone("c2")));
    world.advance(rt::secs(2));
    ASSERT_EQ(model->invoices.peek().size(), 1u);
    EXPECT_EQ(model->invoices.peek()[0].id, "i121");
    EXPECT_EQ(model->currency.peek(), "CAD");
    const auto asked = query(sent("invoices").front());
    EXPECT_EQ(item(asked, "kind"), "all");
    EXPECT_EQ(item(asked, "tab"), "all");
    EXPECT_EQ(item(asked, "limit"), "20");
    EXPECT_EQ(item(asked, "q"), std::nullopt);
    EXPECT_EQ(item(asked, "offset"), std::nullopt);

    run(model->select(someone("c1")));
    EXPECT_EQ(model->currency.peek(), "EUR");

    answer("invoices", Step::json(500, errorBody("oops")));
    run(model->select(someone("c3")));
    EXPECT_EQ(model->invoicesProblem.peek(), Problem::didntGoThrough());
    EXPECT_TRUE(model->invoicesLoaded.peek());

    answer("invoices", refusal(403, "forbidden"));
    // Selecting the same customer again asks again. The 403 shows in canInvoices and not as a
    // problem, so the one left by the 500 is gone, and the invoices count as loaded in both cases.
    run(model->select(someone("c3")));
    EXPECT_FALSE(model->canInvoices.peek());
    EXPECT_EQ(model->invoicesProblem.peek(), std::nullopt);
    EXPECT_TRUE(model->invoicesLoaded.peek());
    answer("invoices", Step::json(200, invoices({"i119"})));
    const auto before = sent("invoices").size();
    run(model->select(someone("c4")));
    EXPECT_EQ(sent("invoices").size(), before + 1);
    EXPECT_FALSE(model->canInvoices.peek());
    EXPECT_FALSE(model->loading.peek());
}

TEST_F(CustomersModelTest, AddSendsTrimmedTextsAndALowerCaseEmailAndSelectsTheCustomer) {
    answer("customers", Step::json(200, page({"c1"})));
    run(model->load());
    // The new customer goes to the front of the list even though its name does not match this
    // search.
    model->search = "zzz";
    answer("invoices", Step::json(200, invoices({})));
    answer("customers", Step::json(201, created(someone("n1"))));
    // The phone and the company are only white space, so the body has neither key, and true
    // becomes the kind "business".
    const auto added = run(model->add("  Ann Lee\t", " Ann@Example.COM ", "   ", " \t", true, "key-1"));
    const auto& ok = std::get<CustomersModel::Added>(added);
    EXPECT_EQ(ok.customer, someone("n1"));
    EXPECT_TRUE(ok.created);
    EXPECT_EQ(ids(model->customers.peek()), (std::vector<std::string>{"n1", "c1"}));
    EXPECT_EQ(model->selected.peek(), someone("n1"));
    EXPECT_TRUE(model->invoicesLoaded.peek());
    EXPECT_FALSE(model->busy.peek());

    const auto post = sent("customers").back();
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.header("Idempotency-Key"), "key-1");
    EXPECT_EQ(*post.body,
              R"({"name":"Ann Lee","email":"ann@example.com","kind":"business","language":"en"})");

    // Known already and listed: the list stays, the customer is selected, and the answer says so.
    answer("customers", Step::json(200, created(someone("c1"), false)));
    const auto again = run(model->add("Bo", "b@c.d", "", "Shop", false, "key-2"));
    EXPECT_FALSE(std::get<CustomersModel::Added>(again).created);
    EXPECT_EQ(ids(model->customers.peek()), (std::vector<std::string>{"n1", "c1"}));
    EXPECT_EQ(model->selected.peek(), someone("c1"));
    EXPECT_EQ(*sent("customers").back().body,
              R"({"name":"Bo","email":"b@c.d","company":"Shop","kind":"consumer","language":"en"})");
}

TEST_F(CustomersModelTest, AFailedAddComesBackInTheServicesWords) {
    const std::vector<std::pair<Step, Problem>> cases{
        {refusal(409, "conflict", "That email is taken."),
         Problem{"That email is taken.", "", Problem::Tone::attention}},
        {refusal(403, "forbidden"),
         Problem{"Your role can\u2019t do that here.", "Ask the owner.", Problem::Tone::attention}},
        {Step::json(500, errorBody("oops")), Problem::didntGoThrough()},
    };
    for (const auto& [step, words] : cases) {
        answer("customers", step);
        // The problem of an add goes back to the caller as the result. The model's own problem,
        // which a failed load sets, stays empty, and busy is off again so that another try can
        // follow.
        const auto added = run(model->add("Ann", "a@b.co", "", "", false, "k"));
        EXPECT_EQ(std::get<Problem>(added), words);
        EXPECT_FALSE(model->busy.peek());
        EXPECT_EQ(model->problem.peek(), std::nullopt);
    }
}

TEST_F(CustomersModelTest, MoneyIsInTheModelsCurrencyUnlessOneIsGiven) {
    // Amounts are in hundredths of the currency, so 31000 reads 310.00. The fixture's en_US locale
    // writes Canadian dollars as CA$.
    EXPECT_EQ(model->money(31000), "CA$310.00");
    EXPECT_EQ(model->money(31000, std::string("EUR")), "\u20AC310.00");
}

} // namespace
