/*
 * Follows a contacts import from the access question to the customers it creates. start and allow
 * settle the access, load turns the source's vCards into contacts, search and selected narrow them
 * down, and importPicked looks each addable contact up on the server and posts those it does not
 * find. The importer shares the loaded customers and the currency with the customers model, and
 * fit compares against them. Tests that reach the server set their own HTTP routes and can move a
 * simulated clock, so work in flight is counted by its requests.
 */
#include "TandroApp/customers/contacts_import_model.hpp"
#include "platform/contacts/fake_contacts.hpp"
#include "tests/TandroApp/customers/customers_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::customers_test;
using Phase = ContactsImportModel::Phase;
using Fit = ContactsImportModel::Fit;

namespace {

// Values go in unescaped and extra is copied as it stands before END, so it must bring its own
// CRLF line ends.
std::string vcard(const std::string& uid, const std::string& name, const std::vector<std::string>& emails,
                  const std::vector<std::string>& phones = {}, const std::string& extra = "") {
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\n";
    for (const auto& e : emails)
        card += "EMAIL:" + e + "\r\n";
    for (const auto& p : phones)
        card += "TEL:" + p + "\r\n";
    return card + extra + "END:VCARD\r\n";
}

PickedContact person(std::string id, std::vector<std::string> emails, std::vector<std::string> phones = {}) {
    return PickedContact{std::move(id), "P", std::nullopt, std::move(emails), std::move(phones), false};
}

struct ContactsImport : Fixture {
    std::shared_ptr<platform::FakeContacts> source = std::make_shared<platform::FakeContacts>();
    std::shared_ptr<ContactsImportModel> importer =
        std::make_shared<ContactsImportModel>(source, model, client);

    void pick(const std::vector<std::string>& ids) {
        // Loaded ids have the form book/uid. The selection takes an id whether or not such a
        // contact was loaded, which lets a test pick one that is gone.
        for (const auto& id : ids)
            importer->selected.mutate([&](std::set<std::string>& now) { now.insert("book/" + id); });
    }
};

TEST_F(ContactsImport, TheAccessLeadsToTheExplanationTheRefusalOrTheContacts) {
    struct Case {
        ContactsAccess at, granted;
        Phase afterStart, afterAllow;
    };
    const std::vector<Case> cases{
        {ContactsAccess::notAsked, ContactsAccess::allowed, Phase::explain, Phase::picking},
        {ContactsAccess::notAsked, ContactsAccess::notAsked, Phase::explain, Phase::denied},
        {ContactsAccess::denied, ContactsAccess::denied, Phase::denied, Phase::denied},
        {ContactsAccess::allowed, ContactsAccess::allowed, Phase::picking, Phase::picking},
        {ContactsAccess::limited, ContactsAccess::limited, Phase::picking, Phase::picking},
    };
    for (const auto& c : cases) {
        source->current = c.at;
        source->granted = c.granted;
        auto made = std::make_shared<ContactsImportModel>(source, model, client);
        run(made->start());
        EXPECT_EQ(made->phase.peek(), c.afterStart);
        EXPECT_EQ(made->access.peek(), c.at);
        // allow runs in every case: it turns an unanswered access into picking or denied, and
        // leaves the other phases as they were.
        run(made->allow());
        EXPECT_EQ(made->phase.peek(), c.afterAllow);
    }
}

TEST_F(ContactsImport, ContactsAreSortedByNameKeepingTiesAndAnUnreadBookIsAProblem) {
    source->vcards = std::vector<std::string>{vcard("1", "bob", {}), vcard("2", "Ann", {}),
                                              vcard("3", "Bob", {}), vcard("4", "\u00C9mile", {})};
    // The read takes one second of simulated time, so loading can be seen before the contacts
    // arrive.
    source->readSeconds = 1;
    start(importer, importer->load());
    EXPECT_EQ(importer->phase.peek(), Phase::loading);
    world.advance(rt::secs(1));
    std::vector<std::string> names;
    for (const auto& c : importer->contacts.peek())
        names.push_back(c.name);
    // bob and Bob compare equal without case, so they keep the order of the book, 1 before 3.
    EXPECT_EQ(names, (std::vector<std::string>{"Ann", "bob", "Bob", "\u00C9mile"}));
    EXPECT_EQ(importer->phase.peek(), Phase::picking);

    importer->search = "x";
    // No cards stands for a read that failed. The four contacts and the search text must stay, and
    // the phase must return to picking, so the old list remains usable.
    source->vcards = std::nullopt;
    run(importer->load());
    EXPECT_EQ(importer->problem.peek(), (Problem{"Your contacts took too long to read.",
                                                 "Try again in a moment.", Problem::Tone::attention}));
    EXPECT_EQ(importer->contacts.peek().size(), 4u);
    EXPECT_EQ(importer->search.peek(), "x");
    EXPECT_EQ(importer->phase.peek(), Phase::picking);
}

TEST(ContactsImportRules, EmailAddresses) {
    const std::vector<std::pair<std::vector<std::string>, std::optional<std::string>>> cases{
        {{" \tAnn@Example.COM "}, "ann@example.com"},
        {{"ann@example"}, std::nullopt},
        {{"an n@example.com"}, std::nullopt},
        {{"a@b@c.com"}, std::nullopt},
        {{"@example.com"}, std::nullopt},
        {{"a@@b.c"}, "a@@b.c"},
        {{"nope", "bad@x", "second@ok.org"}, "second@ok.org"},
        {{}, std::nullopt},
    };
    for (const auto& [emails, expected] : cases)
        EXPECT_EQ(ContactsImportModel::email(person("1", emails)), expected)
            << (emails.empty() ? "" : emails[0]);
}

TEST(ContactsImportRules, PhoneNumbers) {
    // National numbers need the region: ten digits in CA get +1, and in CH the leading 0 gives way
    // to +41, so 044 668 18 00 becomes +41446681800. After a plus the first digit may not be 0 and
    // the length runs from 7 to 15 digits; +123456 has six and fails. Arabic-Indic digits count as
    // digits and stay as written.
    const std::vector<std::tuple<std::string, std::string, std::optional<std::string>>> cases{
        {"(416) 555-0101", "CA", "+14165550101"},
        {"1 416 555 0101", "CA", "+14165550101"},
        {"555-0101", "CA", std::nullopt},
        {"044 668 18 00", "CH", "+41446681800"},
        {"0041 44 668 18 00", "CH", "+41446681800"},
        {"+41 44 668 18 00", "CH", "+41446681800"},
        {"44 668 18 00", "CH", std::nullopt},
        {"+0 123 4567", "CA", std::nullopt},
        {"+123456", "CA", std::nullopt},
        {"+1234567", "CA", "+1234567"},
        {"+123456789012345", "CA", "+123456789012345"},
        {"+1234567890123456", "CA", std::nullopt},
        {"\u0664\u0661\u0666\u0665\u0665\u0665\u0660\u0661\u0660\u0661", "CA",
         "+1\u0664\u0661\u0666\u0665\u0665\u0665\u0660\u0661\u0660\u0661"},
    };
    for (const auto& [text, country, expected] : cases)
        EXPECT_EQ(ContactsImportModel::phone(text, country), expected) << text << " " << country;
    EXPECT_EQ(ContactsImportModel::valid("+41 44"), std::nullopt);
}

// Fits read the loaded list only, e-mails lower-cased but untrimmed, numbers
// normalised in the region of the business's currency.
TEST_F(ContactsImport, FitsAgainstTheLoadedCustomers) {
    model->customers = std::vector<Item>{
        Item{"c1", "A", "Ann@Example.com", std::nullopt, std::nullopt, 0, 0},
        Item{"c2", "B", " bo@example.com ", "044 668 18 00", std::nullopt, 0, 0},
    };
    EXPECT_EQ(importer->fit(person("1", {"ann@example.com"})), Fit::known);
    EXPECT_EQ(importer->fit(person("2", {"bo@example.com"})), Fit::ok);
    EXPECT_EQ(importer->fit(person("3", {"no-mail"}, {"+1 416 555 0101"})), Fit::noEmail);
    // The same person changes with the currency: only under CHF is c2's 044 668 18 00 read as
    // +41446681800, the number given here.
    EXPECT_EQ(importer->fit(person("4", {"x@example.com"}, {"+41 44 668 18 00"})), Fit::ok);
    model->currency = "CHF";
    EXPECT_EQ(importer->region(), "CH");
    EXPECT_EQ(importer->fit(person("4", {"x@example.com"}, {"+41 44 668 18 00"})), Fit::known);
    model->customers.mutate([](std::vector<Item>& now) { now.pop_back(); });
    // With c2 gone from the list the match is gone too, so fit must read the list as it is now.
    EXPECT_EQ(importer->fit(person("4", {"x@example.com"}, {"+41 44 668 18 00"})), Fit::ok);
    model->currency = "";
    EXPECT_EQ(importer->region(), "CA");
}

TEST_F(ContactsImport, TheSearchAndWhatIsAddable) {
    source->vcards = std::vector<std::string>{vcard("1", "Ann Lee", {"ann@example.com"}),
                                              vcard("2", "Bo", {"bo@shop.example"}, {"555 0102"}),
                                              vcard("3", "Cy", {"nope"}, {}, "ORG:Lee Bakery\r\n")};
    run(importer->load());
    const auto shownIds = [&] {
        std::vector<std::string> out;
        for (const auto& c : importer->shown())
            out.push_back(c.id);
        return out;
    };
    // The query is trimmed and compared without case. LEE finds Ann Lee by name and Cy by the
    // company Lee Bakery.
    importer->search = "  LEE ";
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"book/1", "book/3"}));
    importer->search = "shop";
    EXPECT_EQ(shownIds(), std::vector<std::string>{"book/2"});
    // Phone numbers are not searched, though Bo's ends in 0102.
    importer->search = "0102";
    EXPECT_TRUE(shownIds().empty());
    importer->search = " \t";
    EXPECT_EQ(shownIds().size(), 3u);
    pick({"1", "3", "gone"});
    // 3 has no usable e-mail and gone was never loaded, so just one of the three picks is left.
    ASSERT_EQ(importer->addable().size(), 1u);
    EXPECT_EQ(importer->addable()[0].id, "book/1");
}

// Five addable contacts start four jobs; the fifth starts when the first ends.
// Every result lands as it comes, the customers reload at the end, and a retry
// sends only the failed under their first keys.
TEST_F(ContactsImport, FourAtATimeAndRetriesKeepTheirKeys) {
    std::vector<std::string> cards;
    for (int i = 1; i <= 5; ++i)
        cards.push_back(
            vcard(std::to_string(i), "P" + std::to_string(i), {"p" + std::to_string(i) + "@example.com"}));
    source->vcards = cards;
    run(importer->load());
    pick({"1", "2", "3", "4", "5"});
    int searches = 0;
    // The delays set the timeline: P1 and P2 get their search answer at 1 s, P3 and P4 at 3 s, and
    // P5, which starts at 1 s, at 4 s. Posts have no delay set.
    routes["customers"] = [&](const HttpRequest& r) {
        if (r.method == "GET") {
            ++searches;
            const auto q = item(query(r), "q");
            // The query arrives percent-encoded, so the @ is %40. The address found differs in
            // case and must still count as P2.
            if (q == "p2%40example.com")
                return Step::json(200, pageOf(std::vector<Item>{Item{"c2", "P2", "P2@Example.com",
                                                                     std::nullopt, std::nullopt, 0, 0}}))
                    .after(1);
            return Step::json(200, page(std::vector<std::string>{})).after(q == "p1%40example.com" ? 1 : 3);
        }
        const std::string body = r.body.value_or("");
        if (body.find("p4@") != std::string::npos)
            return refusal(409, "conflict", "Already exists elsewhere.");
        // A 200 with the flag false means the customer was there already, so P5 lands under
        // already, unlike the 201 answers.
        if (body.find("p5@") != std::string::npos)
            return Step::json(200, created(someone("c5"), false));
        return Step::json(201, created(someone("n")));
    };
    start(importer, importer->importPicked());
    EXPECT_EQ(importer->phase.peek(), Phase::importing);
    EXPECT_EQ(importer->total.peek(), 5);
    EXPECT_EQ(searches, 4);
    world.advance(rt::secs(1));
    EXPECT_EQ(searches, 5); // the first finished, the fifth began
    // P2 was found by its search and P1 has been searched and created, which makes two.
    EXPECT_EQ(importer->progress.peek(), 2);
    world.advance(rt::secs(10));
    EXPECT_EQ(importer->phase.peek(), Phase::done);
    const auto& outcome = importer->outcome.peek();
    EXPECT_EQ(outcome.added, (std::vector<std::string>{"P1", "P3"}));
    EXPECT_EQ(outcome.already, (std::vector<std::string>{"P2", "P5"}));
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_EQ(outcome.failed[0], (std::pair<std::string, std::string>{"P4", "Already exists elsewhere."}));
    // Just the failed contact stays selected, which is why the next importPicked needs no new
    // pick.
    EXPECT_EQ(importer->selected.peek(), std::set<std::string>{"book/4"});
    EXPECT_EQ(sent("customers").back().method,
              "GET"); // the customers list reloaded
    std::optional<std::string> firstKey;
    for (const auto& r : sent("customers"))
        if (r.method == "POST" && r.body->find("p4@") != std::string::npos)
            firstKey = r.header("Idempotency-Key");
    ASSERT_TRUE(firstKey);

    routes["customers"] = [](const HttpRequest& r) {
        return r.method == "GET" ? Step::json(200, page(std::vector<std::string>{}))
                                 : Step::json(201, created(someone("n4")));
    };
    const auto before = sent("customers").size();
    run(importer->importPicked());
    EXPECT_EQ(importer->outcome.peek().added, std::vector<std::string>{"P4"});
    EXPECT_TRUE(importer->outcome.peek().failed.empty());
    const auto all = sent("customers");
    std::vector<HttpRequest> posts;
    for (auto i = before; i < all.size(); ++i)
        if (all[i].method == "POST")
            posts.push_back(all[i]);
    ASSERT_EQ(posts.size(), 1u);
    // The same key lets a server recognise the retry as the same request and not create P4 twice.
    EXPECT_EQ(posts[0].header("Idempotency-Key"), firstKey);
    EXPECT_EQ(*posts[0].body, R"({"name":"P4","email":"p4@example.com","kind":"consumer","language":"en"})");
}

TEST_F(ContactsImport, AMatchByNumberIsAlreadyACustomerAndNothingIsCreated) {
    source->vcards = std::vector<std::string>{
        vcard("1", "Ann", {"ann@example.com"}, {"(416) 555-0101"}, "ORG:Ann Co\r\nKIND:org\r\n")};
    run(importer->load());
    pick({"1"});
    routes["customers"] = [](const HttpRequest& r) {
        // The number is searched as digits without the plus, and the stored +1 416-555-0101
        // matches once normalised. Other searches, such as one by e-mail, find nobody.
        if (item(query(r), "q") == "14165550101")
            return Step::json(200, pageOf(std::vector<Item>{Item{"c9", "Ann", std::nullopt, "+1 416-555-0101",
                                                                 std::nullopt, 0, 0}}));
        return Step::json(200, page(std::vector<std::string>{}));
    };
    run(importer->importPicked());
    EXPECT_EQ(importer->outcome.peek().already, std::vector<std::string>{"Ann"});
    for (const auto& r : sent("customers"))
        EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(item(query(sent("customers")[0]), "limit"), "5");
}

TEST_F(ContactsImport, NothingAddableOrNoBusinessChangesNothing) {
    source->vcards = std::vector<std::string>{vcard("1", "Ann", {"ann@example.com"})};
    run(importer->load());
    // No pick has been made, so the import must stop before it changes phase or sends a request.
    run(importer->importPicked());
    EXPECT_EQ(importer->phase.peek(), Phase::picking);
    // This model has no business. Its one pick is addable, so the missing business alone stops the
    // import.
    auto orgless = std::make_shared<ContactsImportModel>(source, make(std::nullopt), client);
    run(orgless->load());
    orgless->selected = std::set<std::string>{"book/1"};
    run(orgless->importPicked());
    EXPECT_EQ(orgless->phase.peek(), Phase::picking);
    EXPECT_TRUE(transport->requests().empty());
}

// The one reading of a card: FN, else N, else the organisation; KIND decides a
// business; ids carry the book.
TEST(EdsCards, NamesCompaniesAndKinds) {
    const auto cards = platform::pickedFromVCards(
        {vcard("1", "  Ann Lee ", {" A@x.com ", ""}, {"555", "555"}),
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:2\r\nN:Becker;Tom;;;\r\nORG:   "
         "\r\nEND:VCARD\r\n",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:3\r\nORG:Harbour "
         "Caf\u00E9\r\nKIND:org\r\nEND:VCARD\r\n",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:4\r\nFN:Cy\r\nORG:Shop\r\nEND:"
         "VCARD\r\n",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:5\r\nFN: \r\nEND:VCARD\r\n", "not a card"},
        "b1");
    // Six texts go in and four come out: card 5 has a blank name and no other to fall back on, and
    // the last is not a vCard.
    ASSERT_EQ(cards.size(), 4u);
    // The name and addresses are trimmed, but an empty address and a repeated number are kept.
    EXPECT_EQ(cards[0],
              (PickedContact{"b1/1", "Ann Lee", std::nullopt, {"A@x.com", ""}, {"555", "555"}, false}));
    // N holds the family name first, so Becker;Tom is turned round. The blank ORG gives no
    // company.
    EXPECT_EQ(cards[1].name, "Tom Becker");
    EXPECT_EQ(cards[1].company, std::nullopt);
    EXPECT_EQ(cards[2], (PickedContact{"b1/3", "Harbour Caf\u00E9", "Harbour Caf\u00E9", {}, {}, true}));
    EXPECT_EQ(cards[3].company, "Shop");
    // A company alone does not make a business; card 4 has no KIND.
    EXPECT_FALSE(cards[3].isBusiness);
}

} // namespace
