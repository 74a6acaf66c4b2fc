/*
 * Exercises searching and naming contacts against a fake store filled with vCards from a fixture
 * file. Searches try names first and scan all cards when that leaves room under the limit, while
 * naming a handle goes through an index that is kept for a while. The tests count the store's
 * enumerations to tell a cached answer from a fresh scan, and move a clock owned by the fixture to
 * make the index expire.
 */
#include "device/bridges/contacts_bridge.hpp"

#include "core/kit_brand.hpp"
#include "platform/contacts/fake_contacts_store.hpp"
#include "tests/device/bridges/bridge_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tandro::device {
namespace {

/// The cards of tests/fixtures/contacts/people.vcf, one text each.
std::vector<std::string> people() {
    // If the file cannot be opened the text stays empty and the result is an empty list, so the
    // searches below would fail, not the reading.
    std::ifstream in(std::string(TANDRO_SOURCE_DIR) + "/tests/fixtures/contacts/people.vcf");
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> cards;
    const std::string text = all.str();
    for (std::size_t at = text.find("BEGIN:VCARD"); at != std::string::npos;) {
        // The 9 is the length of "END:VCARD", so the cut includes the end marker. The next search
        // starts from there, and the line break after the marker is put back by hand.
        const auto end = text.find("END:VCARD", at) + 9;
        cards.push_back(text.substr(at, end - at) + "\n");
        at = text.find("BEGIN:VCARD", end);
    }
    return cards;
}

// Member order matters: the bridge is built from the store and the clock, so both are declared
// before it.
struct ContactsBridgeTest : ::testing::Test {
    std::shared_ptr<platform::FakeContactsStore> store = [] {
        auto made = std::make_shared<platform::FakeContactsStore>();
        made->vcards = people();
        return made;
    }();
    WallTime now{std::chrono::seconds(1'700'000'000)};
    // The clock callback reads the member through this, so changing now in a test moves the
    // bridge's time as well.
    ContactsBridge bridge{store, [this] { return now; }};

    std::vector<std::string> ids(const std::vector<platform::ContactCard>& found) {
        std::vector<std::string> out;
        for (const auto& c : found)
            out.push_back(c.id);
        return out;
    }
};

TEST_F(ContactsBridgeTest, NameMatchesFirstThenCompanyAddressOrDigits) {
    using V = std::vector<std::string>;
    EXPECT_EQ(ids(bridge.matching("ann", 5)), V{"book/ann"});
    // The card matches by name and again by company, but is listed once.
    EXPECT_EQ(ids(bridge.matching("flour", 5)), V{"book/mill"})
        << "by name; not listed twice for its company";
    EXPECT_EQ(ids(bridge.matching("rye", 5)), V{"book/ann"}) << "by company";
    EXPECT_EQ(ids(bridge.matching("CHAN.example", 5)), V{"book/bo"}) << "by address";
    // The space is ignored and the digits 55501 are looked for inside the numbers. Three digits,
    // as in the next line, are too few to search numbers with.
    EXPECT_EQ(ids(bridge.matching("555 01", 5)), (V{"book/ann", "book/mill", "book/nobody"})) << "by digits";
    EXPECT_EQ(ids(bridge.matching("555", 5)), V{}) << "three digits never match numbers";
    EXPECT_EQ(ids(bridge.matching("555 01", 2)), (V{"book/ann", "book/mill"}));
    EXPECT_TRUE(bridge.matching("ann", 0).empty());
    // Remembers the count so the next search can be shown not to add to it: one name match already
    // fills a limit of 1, so the other fields need no scan.
    const int scans = store->enumerations;
    EXPECT_EQ(ids(bridge.matching("ann", 1)), V{"book/ann"});
    EXPECT_EQ(store->enumerations, scans) << "no scan once the names fill the limit";
}

TEST_F(ContactsBridgeTest, LinesForTheAssistant) {
    EXPECT_EQ(bridge.lookup("Ann", 5),
              "- Ann Lee \u00B7 Baker, Rye & Co \u00B7 cell: +1 (416) 555-0101; phone: 416-555-0199 \u00B7 "
              "Ann@Rye.example \u00B7 12 Mill St, Toronto ON M5A 1A1, Canada");
    // A card without a name is found by its number and shown with a placeholder, so the line still
    // has a beginning.
    EXPECT_EQ(bridge.lookup("555 0100", 5), "- (no name) \u00B7 phone: 555 0100; phone: 12 34 56");
    EXPECT_EQ(bridge.lookup("Bo", 5), "- Bo Chan \u00B7 home: 020 7946 0958 \u00B7 bo@chan.example");
    EXPECT_EQ(bridge.lookup("zed", 5), "No contacts match \u201Czed\u201D.");
    // A limit of 0 gives the same sentence as a search that found nothing.
    EXPECT_EQ(bridge.lookup("ann", 0), "No contacts match \u201Cann\u201D.");
}

TEST_F(ContactsBridgeTest, HandlePatternsAndNamesForHandles) {
    // Numbers become a wildcard plus their last ten digits: +1 (416) 555-0101 turns into
    // %4165550101, which matches with or without the country code. Addresses are lowercased and
    // get no wildcard.
    EXPECT_EQ(bridge.handlePatterns("Ann"),
              (std::vector<std::string>{"%4165550101", "%4165550199", "ann@rye.example"}));
    EXPECT_EQ(bridge.name("+1 416 555 0101"), "Flour Mill Ltd") << "the later card names a shared number";
    EXPECT_EQ(bridge.name("BO@Chan.Example"), "Bo Chan");
    // The card holds 020 7946 0958. Both spellings end in the ten digits 2079460958, so the
    // country code and the leading zero make no difference.
    EXPECT_EQ(bridge.name("+44 20 7946 0958"), "Bo Chan");
    EXPECT_EQ(bridge.name("555-0100"), "(no name)");
    EXPECT_EQ(bridge.name("123456"), std::nullopt) << "six digits are never indexed";
    const int scans = store->enumerations;
    // The index was built by the first name lookup above, so this makes it exactly 600 s old. One
    // second more, below, causes one new scan.
    now += std::chrono::seconds(600);
    (void)bridge.name("bo@chan.example");
    EXPECT_EQ(store->enumerations, scans) << "600 s old is still fresh";
    now += std::chrono::seconds(1);
    (void)bridge.name("bo@chan.example");
    EXPECT_EQ(store->enumerations, scans + 1);
}

TEST_F(ContactsBridgeTest, WithoutAccess) {
    store->allowed = false;
    const std::string n = KitBrand::current().name;
    // A lookup explains the missing access to the reader, while the two helpers below return empty
    // results. In no case is the store scanned.
    EXPECT_EQ(test::messageOf([&] { (void)bridge.lookup("Ann", 5); }),
              n + " can't read Contacts yet. Allow it in the " + n + " app: Settings, Permissions.");
    EXPECT_TRUE(bridge.handlePatterns("Ann").empty());
    EXPECT_EQ(bridge.name("bo@chan.example"), std::nullopt);
    EXPECT_EQ(store->enumerations, 0);
}

TEST_F(ContactsBridgeTest, AFailedNameSearchStillScansAndAFailedScanThrows) {
    // A failing name search is treated as finding nothing, so the scan still finds the card by its
    // company.
    store->nameSearchFails = true;
    EXPECT_EQ(ids(bridge.matching("rye", 5)), std::vector<std::string>{"book/ann"});
    store->enumerationFails = true;
    // A failed scan reaches the caller of matching, but handlePatterns turns the same failure into
    // an empty list.
    EXPECT_THROW((void)bridge.matching("rye", 5), platform::ContactsReadError);
    EXPECT_TRUE(bridge.handlePatterns("rye").empty());
}

} // namespace
} // namespace tandro::device
