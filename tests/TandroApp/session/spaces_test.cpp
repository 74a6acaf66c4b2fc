/*
 * Checks how a session's current space steers it: which web pages are routed through the business,
 * where a deep link leads before and after sign-in, and what a switch stores and reloads. Tests
 * that need the list of businesses run session->refresh() after make(), because until then a link
 * to a business only waits as pendingOrg. A switch starts its reload without waiting for it, so
 * world.runUntilIdle() comes before requests are counted. The last test checks the shortcut
 * numbers of SpaceRows without a session.
 */
#include "tests/TandroApp/session/session_fixture.hpp"

#include "TandroApp/shell/space_rows.hpp"

namespace tandro {
namespace {

using namespace session_test;
using Phase = SessionModel::Phase;

TEST_F(SessionFixture, WebPagesGoThroughOpenOnlyForOrdersInvoicesAndInboxInABusiness) {
    make();
    run(session->refresh()); // in b-1
    // The match covers the order page itself, not what lies below it: o-1 goes through /open,
    // o-1/print does not. A page without a leading slash is dropped and the bare server address is
    // returned.
    const std::pair<std::string, std::string> cases[] = {
        {"/sales/orders/o-1", "https://api.example.com/open?org=b-1&to=/sales/orders/o-1"},
        {"/sales/invoices", "https://api.example.com/open?org=b-1&to=/sales/invoices"},
        {"/inbox/c_9", "https://api.example.com/open?org=b-1&to=/inbox/c_9"},
        {"/sales/orders/o-1/print", "https://api.example.com/sales/orders/o-1/print"},
        {"/settings/team", "https://api.example.com/settings/team"},
        {"no-slash", "https://api.example.com"},
    };
    for (const auto& [page, url] : cases)
        EXPECT_EQ(session->webPage(page), url) << page;
    // With no business current there is no org to name, so the same order page is now addressed
    // directly.
    session->switchTo(Space::me());
    EXPECT_EQ(session->webPage("/sales/orders/o-1"), "https://api.example.com/sales/orders/o-1");
}

TEST_F(SessionFixture, LinksFollowThePhase) {
    tokens->clear();
    make();
    // The result of parse is dereferenced unchecked, so use this only with addresses that parse.
    const auto link = [](std::string url) { return *DeepLink::parse(url, "https://api.example.com"); };
    // Signed out: only web pages come back.
    EXPECT_EQ(session->open(link("https://tandro.app/settings")), "https://tandro.app/settings");
    EXPECT_EQ(session->open(link("tandro://home?org=b-2")), std::nullopt);
    EXPECT_EQ(session->pendingOrg(), std::nullopt);
    // An approval link opened while signed out is not kept for later; the same link sets
    // approvingComputer at the end of this test, when someone is signed in.
    session->open(link("https://tandro.app/approve/mac/" + std::string(65, 'a')));
    EXPECT_EQ(session->approvingComputer.peek(), std::nullopt);

    // Signed in before the list is known: the business waits, the next refresh applies and remembers it.
    tokens->save(person());
    // Made anew after the tokens are saved, so this session starts signed in but has not read its
    // businesses yet.
    make();
    session->open(link("tandro://home?org=b-2"));
    EXPECT_EQ(session->pendingOrg(), "b-2");
    run(session->refresh());
    EXPECT_EQ(session->space.peek(), Space::business("b-2"));
    EXPECT_EQ(defaults->getString("tandro.space"), "business:b-2");
    // A listed business becomes current; an unlisted one changes nothing.
    session->open(link("tandro://business/b-1"));
    EXPECT_EQ(session->space.peek(), Space::business("b-1"));
    // Once the list is known, an unlisted business is dropped at once and does not become pending.
    session->open(link("tandro://business/elsewhere"));
    EXPECT_EQ(session->space.peek(), Space::business("b-1"));
    EXPECT_EQ(session->pendingOrg(), std::nullopt);
    session->open(link("tandro://me"));
    EXPECT_EQ(session->space.peek(), Space::me());
    session->open(link("https://tandro.app/approve/mac/" + std::string(65, 'a')));
    EXPECT_EQ(session->approvingComputer.peek(), std::string(65, 'a'));
    world.runUntilIdle();
}

TEST_F(SessionFixture, APendingBusinessTheAnswerDoesNotListIsDropped) {
    // A remembered space is set first, so the test can tell that the dropped link left it in
    // place.
    defaults->setString("tandro.space", "me");
    make();
    session->open(*DeepLink::parse("tandro://home?org=gone", "https://api.example.com"));
    run(session->refresh());
    EXPECT_EQ(session->space.peek(), Space::me());
    EXPECT_EQ(session->pendingOrg(), std::nullopt);
}

TEST_F(SessionFixture, SwitchingRemembersTheSpaceAndReloads) {
    make();
    run(session->refresh());
    // The refresh may have asked for customers already, so the reloads are counted from here.
    const auto before = count("customers");
    session->switchTo(Space::business("b-2"));
    EXPECT_EQ(defaults->getString("tandro.space"), "business:b-2");
    // The client follows the switch at once, before any reload has run.
    EXPECT_EQ(session->client->orgId(), "b-2");
    world.runUntilIdle();
    EXPECT_EQ(count("customers"), before + 1);
    EXPECT_EQ(session->currentBusiness()->name, "name of b-2");
    session->switchTo(Space::business("b-2")); // the current space again still reloads
    world.runUntilIdle();
    EXPECT_EQ(count("customers"), before + 2);
}

TEST_F(SessionFixture, FirstNameIsTheFirstWordOfTheTrimmedName) {
    // The leading spaces make trimming matter: without it, the first word would be empty.
    tokens->save(StoredSession{"t", "s", "e", "u", "  Ada  Byron\tKing ", "a@b.c", false});
    make();
    EXPECT_EQ(session->firstName(), "Ada");
    session->signInAsSomeoneElse();
    EXPECT_EQ(session->firstName(), "");
}

TEST(SpaceNumbers, BusinessesOneToEightThenMe) {
    EXPECT_EQ(SpaceRows::businessShortcut(0), 1);
    EXPECT_EQ(SpaceRows::businessShortcut(7), 8);
    EXPECT_EQ(SpaceRows::businessShortcut(8), std::nullopt);
    // Me takes the number after the last business, count + 1, and stops at 9: 3 businesses give 4,
    // while 8, 9 and 20 all give 9.
    const std::pair<std::size_t, int> me[] = {{0, 1}, {3, 4}, {8, 9}, {9, 9}, {20, 9}};
    for (const auto& [count, number] : me)
        EXPECT_EQ(SpaceRows::meShortcut(count), number) << count;
}

} // namespace
} // namespace tandro
