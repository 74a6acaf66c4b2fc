/*
 * Drives the import sheet in a test window against a fake contacts source, a fake settings opener
 * and scripted web answers. A test that mounts the sheet first sets what the source will give,
 * because the sheet begins on the contacts by itself, and then moves the world's queue or clock on
 * before it looks at texts and buttons. The importer and the customers model are shared with the
 * test, which can change them directly and see the sheet follow.
 */
#include "TandroApp/customers/contacts_import_model.hpp"
#include "TandroApp/customers/customers_view.hpp"
#include "TandroApp/customers/import_contacts_sheet.hpp"
#include "platform/contacts/fake_contacts.hpp"
#include "platform/permissions/fake_settings_opener.hpp"
#include "tests/TandroApp/customers/customers_feature.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::customers_test;
using Phase = ContactsImportModel::Phase;

namespace {

// Builds one vCard with the CRLF line ends the format asks for. An empty email leaves out the
// whole EMAIL line instead of writing a blank one, which gives a contact that the sheet must mark
// as "Needs an email".
std::string card(const std::string& uid, const std::string& name, const std::string& email) {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nFN:" + name + "\r\n" +
           (email.empty() ? "" : "EMAIL:" + email + "\r\n") + "END:VCARD\r\n";
}

// Members are built in the order they stand, so the source has to come before the importer that is
// made from it; model and client come from the base and exist by then.
struct ImportSheet : Fixture {
    std::shared_ptr<platform::FakeContacts> source = std::make_shared<platform::FakeContacts>();
    std::shared_ptr<platform::FakeSettingsOpener> settings = std::make_shared<platform::FakeSettingsOpener>();
    std::shared_ptr<ContactsImportModel> importer =
        std::make_shared<ContactsImportModel>(source, model, client);
    bool closed = false;

    // Hands the window the same source and settings opener that the tests hold, so what a test
    // sets on them reaches the mounted view.
    ui::test::HostOptions desk() {
        auto options = window({700, 700});
        options.environment.set(
            contactsEnvironment,
            std::make_shared<const ContactsDesk>(ContactsDesk{
                source, settings, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel)}));
        return options;
    }
    // The callback writes to this fixture, which is how a test learns that the sheet asked to be
    // closed.
    ui::test::Host& sheet() {
        return mount(ImportContactsSheet{importer, [this] { closed = true; }}, desk());
    }
};

TEST_F(ImportSheet, TheWordsOfCountsAndOutcomes) {
    EXPECT_EQ(ImportContactsSheet::addTitle(0), "Pick who to add");
    EXPECT_EQ(ImportContactsSheet::addTitle(1), "Add 1 customer");
    EXPECT_EQ(ImportContactsSheet::addTitle(3), "Add 3 customers");
    // The first number is how many are finished, and the words name the one after it: 0 finished
    // of 10 reads "1 of 10". At 10 of 10 it stays at 10 instead of running on to 11.
    EXPECT_EQ(ImportContactsSheet::addingWords(0, 10), "Adding 1 of 10\u2026");
    EXPECT_EQ(ImportContactsSheet::addingWords(10, 10), "Adding 10 of 10\u2026");
    EXPECT_EQ(ImportContactsSheet::alreadyWords({}), "");
    EXPECT_EQ(ImportContactsSheet::alreadyWords({"Ann"}), "Ann was already a customer.");
    // Names are cut after the fifth, but the count still covers them all: seven names give "7
    // were" and A to E with an ellipsis.
    EXPECT_EQ(ImportContactsSheet::alreadyWords({"A", "B", "C", "D", "E", "F", "G"}),
              "7 were already customers: A, B, C, D, E\u2026.");
    EXPECT_EQ(ImportContactsSheet::alreadyWords({"A", "B"}), "2 were already customers: A, B.");
}

TEST_F(ImportSheet, ExplainThenAllowReadsTheContacts) {
    source->current = ContactsAccess::notAsked;
    // The fake takes a second over access, so the waiting words can be seen before the explanation
    // appears.
    source->accessSeconds = 1;
    source->vcards = std::vector<std::string>{card("1", "Ann", "ann@example.com")};
    auto& host = sheet();
    host.settle();
    EXPECT_TRUE(host.has(by::text("One moment\u2026")));
    host.advance(rt::secs(1));
    EXPECT_TRUE(host.has(by::text("Bring people in from your contacts")));
    EXPECT_TRUE(host.has(
        by::text("tandro reads the contacts on this computer so you can pick who to add as customers.")));
    host.find(by::button("Continue")).tap();
    host.advance(rt::secs(1));
    EXPECT_EQ(importer->phase.peek(), Phase::picking);
    EXPECT_TRUE(host.has(by::text("Ann")));
    EXPECT_TRUE(host.has(by::button("Cancel")));
}

// A reading problem and its retry are said past the contacts list's last row: no contact moves.
TEST_F(ImportSheet, AProblemPastTheListsLastRowMovesNoContact) {
    source->current = ContactsAccess::allowed;
    source->vcards = std::vector<std::string>{card("1", "Ann", "ann@example.com")};
    auto& host = sheet();
    host.settle();
    world.runUntilIdle();
    host.settle();
    ASSERT_TRUE(host.has(by::text("Ann")));
    const auto rows = rowTexts(host);
    importer->problem = Problem::didntGoThrough();
    host.settle();
    EXPECT_TRUE(host.find(by::testId("problem-note")).has(by::button("Try again")));
    EXPECT_EQ(rowTexts(host), rows);
}

TEST_F(ImportSheet, DeniedOffersOnlyCloseAndTheDesktopsSettings) {
    source->current = ContactsAccess::denied;
    auto& host = sheet();
    host.settle();
    EXPECT_TRUE(host.has(by::text("tandro can\u2019t see your contacts")));
    host.find(by::button("Open Settings")).tap();
    world.runUntilIdle();
    EXPECT_EQ(
        settings->opened,
        std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_Contacts"});
    host.find(by::button("Close")).tap();
    EXPECT_TRUE(closed);
}

TEST_F(ImportSheet, PickingCountsOnlyAddableAndNoContactsSaysSo) {
    source->vcards = std::vector<std::string>{};
    auto& host = sheet();
    host.settle();
    EXPECT_TRUE(host.has(by::text("No contacts on this computer.")));
    source->vcards = std::vector<std::string>{card("1", "Ann", "ann@example.com"), card("2", "Bo", ""),
                                              card("3", "Cy", "c1@example.com")};
    model->customers = std::vector<Item>{someone("c1")};
    run(importer->load());
    host.settle();
    EXPECT_FALSE(host.find(by::button("Pick who to add")).enabled());
    EXPECT_TRUE(host.has(by::text("Needs an email")));
    EXPECT_TRUE(host.has(by::text("Already a customer")));
    // Bo has no email and Cy is already a customer, so tapping either must leave the selection
    // empty.
    host.find(by::text("Bo")).tap();
    host.find(by::text("Cy")).tap();
    EXPECT_TRUE(importer->selected.peek().empty());
    host.find(by::text("Ann")).tap();
    EXPECT_TRUE(host.find(by::button("Add 1 customer")).enabled());
    // A search without matches empties the list too, but it must not claim that the computer has
    // no contacts.
    host.find(by::placeholder("Search your contacts")).setText("zz");
    EXPECT_FALSE(host.has(by::text("Ann")));
    EXPECT_FALSE(host.has(by::text("No contacts on this computer.")));
}

TEST_F(ImportSheet, ImportingShowsProgressAndTheDoneScreenTheOutcome) {
    source->vcards =
        std::vector<std::string>{card("1", "Ann", "ann@example.com"), card("2", "Bo", "bo@example.com")};
    // One route serves both the listing and the adding, told apart by method. Adding succeeds for
    // Ann and is refused for Bo, picked out by the address in the body.
    routes["customers"] = [](const HttpRequest& r) {
        if (r.method == "GET")
            return Step::json(200, page(std::vector<std::string>{})).after(1);
        if (r.body->find("bo@") != std::string::npos)
            return refusal(403, "forbidden");
        return Step::json(201, created(someone("n1")));
    };
    auto& host = sheet();
    host.settle();
    host.find(by::text("Ann")).tap();
    host.find(by::text("Bo")).tap();
    host.find(by::button("Add 2 customers")).tap();
    EXPECT_TRUE(host.has(by::text("Adding 1 of 2\u2026")));
    EXPECT_FALSE(host.find(by::button("Cancel")).enabled());
    host.advance(rt::secs(5));
    // One refusal doesn't undo the rest: Ann is counted, Bo is named with the reason, and a retry
    // is offered.
    EXPECT_TRUE(host.has(by::text("Added 1 customer.")));
    EXPECT_TRUE(host.has(by::text("Bo wasn\u2019t added. Your role can\u2019t do that here.")));
    EXPECT_TRUE(host.has(by::button("Try them again")));
    // The header's button reads "Done" too.
    EXPECT_EQ(host.count(by::button("Done")), 2u);
}

TEST_F(ImportSheet, FromContactsOnTheScreenOpensTheSheetOverANewModel) {
    model->showDemo();
    source->vcards = std::vector<std::string>{card("1", "Ann", "ann@example.com")};
    auto& host = mount(CustomersView{model, nullptr, nullptr, {}, {}}, desk());
    host.settle();
    host.find(by::testId("customers-import")).choose({"From Contacts\u2026"});
    EXPECT_TRUE(host.sheet().has(by::text("Import from Contacts")));
    EXPECT_TRUE(host.sheet().has(by::text("Ann")));
    host.sheet().find(by::button("Cancel")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    // The view was not given the fixture's importer, so this one read belongs to the model it made
    // for the sheet.
    EXPECT_EQ(source->reads, 1);
}

} // namespace
