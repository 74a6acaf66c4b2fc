/*
 * Puts two cards into the test's own address book and reads them back through the lookup store,
 * once by name and once by walking all cards. Both checks filter by the book's id, as the store
 * reads other books on the same bus too.
 */
#include "platform/contacts/contacts_store.hpp"
#include "tests/platform/contacts/eds_book.hpp"

#include <gtest/gtest.h>

namespace tandro::platform {
namespace {

// The lookup store against a real Evolution Data Server on the test's private session bus.
using EdsContactsStoreTest = test::EdsBookTest;

TEST_F(EdsContactsStoreTest, ReadsLabelsTitlesAndAddressesAndFindsByName) {
    ASSERT_TRUE(
        add("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nN:Lee;Ann;;;\r\nTITLE:Baker\r\nORG:Rye & Co\r\n"
            "TEL;TYPE=CELL:+1 416 555 0101\r\nTEL:416 555 0199\r\nEMAIL:ann@rye.example\r\n"
            "ADR;TYPE=WORK:;;12 Mill St;Toronto;ON;M5A 1A1;Canada\r\nEND:VCARD\r\n"));
    // Has no "lee" in it, so the search must leave it out while the full walk counts it.
    ASSERT_TRUE(add("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo Chan\r\nN:Chan;Bo;;;\r\nEND:VCARD\r\n"));
    auto store = makeEdsContactsStore(std::make_shared<test::Reachable>());
    EXPECT_TRUE(store->authorized());
    // Other tests' books of the same run may still be there: only this book's cards count.
    const std::string ours = std::string(e_source_get_uid(book)) + "/";
    std::vector<ContactCard> found;
    for (auto& card : store->matchingName("lee"))
        if (card.id.starts_with(ours))
            found.push_back(std::move(card));
    ASSERT_EQ(found.size(), 1u);
    const auto& ann = found.front();
    EXPECT_EQ(ann.givenName, "Ann");
    EXPECT_EQ(ann.familyName, "Lee");
    EXPECT_EQ(ann.jobTitle, "Baker");
    EXPECT_EQ(ann.organization, "Rye & Co");
    // The TYPE arrives in lower case as the label; a number without one has no label.
    EXPECT_EQ(ann.phones,
              (std::vector<ContactCard::Phone>{{"cell", "+1 416 555 0101"}, {std::nullopt, "416 555 0199"}}));
    EXPECT_EQ(ann.emails, std::vector<std::string>{"ann@rye.example"});
    // Street, then city, region and code on one line, then country; the two empty leading ADR
    // parts leave no blank line.
    EXPECT_EQ(ann.postalAddresses, std::vector<std::string>{"12 Mill St\nToronto ON M5A 1A1\nCanada"});
    int seen = 0;
    // The first card makes seen 1, and 1 < 1 is false, so the walk must end there.
    store->enumerate([&](const ContactCard&) { return ++seen < 1; });
    EXPECT_EQ(seen, 1) << "the visitor stops the walk";
    seen = 0;
    store->enumerate([&](const ContactCard& card) {
        seen += card.id.starts_with(ours);
        return true;
    });
    EXPECT_EQ(seen, 2);
}

} // namespace
} // namespace tandro::platform
