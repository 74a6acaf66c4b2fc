/*
 * Drives PaletteModel through its searches, selection and scopes with a scripted service and a
 * scripted file search, on a virtual clock. A search reads query and scope from the model, asks
 * the sources that fit the scope, and leaves its result in groups, from which items and the
 * selection follow. The scripted sources record each call before they wait or fail, so a test can
 * tell a kind that was not asked from one that was refused. Waiting on the virtual clock lets a
 * test cancel or overtake a search while its calls are still open.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroDesktopApp/palette/palette_model.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"
#include "base/async/test_world.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using Scope = PaletteScope;

CustomersResponse::Item customer(std::string id, std::string name) {
    CustomersResponse::Item c{};
    c.id = std::move(id);
    c.name = std::move(name);
    return c;
}

BookingsResponse::Item booking(std::string id, std::string name, std::string status = "confirmed") {
    BookingsResponse::Item b{};
    b.id = std::move(id);
    b.name = std::move(name);
    b.status = BookingsResponse::Item::Status(status);
    b.startsAt = "2026-12-20T15:00:00Z";
    b.type.name = "Haircut";
    b.host.name = "Sam";
    // The address is derived from the name, so a test about email matching has to overwrite it.
    b.email = b.name + "@example.com";
    return b;
}

platform::FoundFile found(std::string name) {
    return platform::FoundFile{"/home/ann/" + name, name, "PDF document", std::nullopt, false, "~",
                               std::nullopt};
}

// The service data of a business as the test scripts it; every call is counted, and a call can be made to
// wait on the virtual clock.
struct ScriptedSource final : PaletteSource {
    // Returned whatever the query is; these lists are not filtered here.
    std::vector<CustomersResponse::Item> people;
    std::vector<BookingsResponse::Item> upcoming;
    bool refuseBookings = false;
    // Seconds on the virtual clock that each call waits; at 0 the calls go straight on.
    double pause = 0;
    // Filled before the wait, so calls that are later cancelled or that throw are counted as well.
    std::vector<std::string> calls;

    rt::Task<void> wait() {
        if (pause > 0)
            co_await rt::sleepFor(rt::secs(pause));
        // Runs after the pause, so a call cancelled in the meantime ends with the cancellation
        // error and neither an answer nor a refusal.
        rt::throwIfCancelled();
    }
    rt::Task<std::vector<CustomersResponse::Item>> customers(std::string q) override {
        calls.push_back("customers " + q);
        co_await wait();
        co_return people;
    }
    rt::Task<std::vector<InboxListResponse::Item>> conversations(std::string q) override {
        calls.push_back("inbox " + q);
        co_await wait();
        // This kind cannot succeed, so a full search with this source carries one failure along.
        throw std::runtime_error("offline");
    }
    // Takes no query: the bookings arrive as one list, which the model narrows down itself.
    rt::Task<UpcomingBookings> upcomingBookings() override {
        calls.push_back("bookings");
        co_await wait();
        if (refuseBookings)
            throw std::runtime_error("refused");
        co_return UpcomingBookings{upcoming, "America/Toronto"};
    }
    rt::Task<std::vector<InvoicesResponse::Invoice>> invoices(std::string q) override {
        calls.push_back("invoices " + q);
        co_await wait();
        co_return std::vector<InvoicesResponse::Invoice>{};
    }
};

struct ScriptedFiles final : platform::PaletteFileSearch {
    std::vector<platform::FoundFile> answer;
    std::vector<std::string> asked;
    rt::Task<std::vector<platform::FoundFile>> files(std::string q) override {
        asked.push_back(q);
        // Answers at once and regardless of the query, so a test has to clear the list when it
        // wants no files.
        co_return answer;
    }
};

struct PaletteModelTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    std::shared_ptr<ScriptedFiles> files = std::make_shared<ScriptedFiles>();
    // Three businesses with b-1 as the current one and approvals permitted; b-1 should therefore
    // be missing among the switch actions.
    PaletteModel::Context business{
        {AppSection::home, AppSection::inbox},
        {{"b-1", "Bakery", "owner"}, {"b-2", "Cafe", "member"}, {"b-3", "Deli", "admin"}},
        "b-1",
        true};
    // Members are initialised in the order they are declared, so the source, the files and the
    // context must stay above the model that is built from them. The world comes first and is
    // destroyed last, after the model.
    std::shared_ptr<PaletteModel> model = std::make_shared<PaletteModel>(source, files, business);

    // Sets the scope each time, so a call without one goes back to all, whatever an earlier call
    // chose.
    void search(const std::string& q, Scope scope = Scope::all) {
        model->query = q;
        model->scope = scope;
        world.run(app::keepingAlive(model, model->search()));
    }
    std::vector<Scope> scopes() const {
        std::vector<Scope> out;
        for (const auto& g : model->groups.get())
            out.push_back(g.scope);
        return out;
    }
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& i : model->items())
            out.push_back(i.id);
        return out;
    }
};

TEST(PaletteScopes, RawValuesTitlesAndSteps) {
    EXPECT_EQ(PaletteScopes::from("files"), Scope::files);
    EXPECT_EQ(PaletteScopes::title(Scope::files), "On this Mac");
    EXPECT_EQ(PaletteScopes::from("Files"), std::nullopt);
    EXPECT_EQ(PaletteScopes::from("People"), std::nullopt);
    // Steps count round the eight scopes, so 8 steps end where they began.
    EXPECT_EQ(PaletteScopes::next(Scope::people, 8), Scope::people);
    EXPECT_EQ(PaletteScopes::next(Scope::people, 0), Scope::people);
    // A step back from the first scope must land on the last one. In C++ the remainder of a
    // negative number is not positive, so wrapping needs more than a plain %.
    EXPECT_EQ(PaletteScopes::next(Scope::all, -1), Scope::actions);
    EXPECT_EQ(PaletteScopes::next(Scope::actions, 1), Scope::all);
    EXPECT_EQ(PaletteScopes::next(Scope::people, 1), Scope::conversations);
    EXPECT_EQ((PaletteGroup{Scope::invoices, {}}.id()), "invoices");
}

TEST(PaletteTargets, EqualityGoesByCaseAndPayload) {
    auto a = customer("c-1", "Ann");
    auto b = a;
    // The id stays the same and only one amount differs, which shows that the payload is compared
    // as a whole.
    b.balanceDue = 5;
    EXPECT_NE(PaletteTarget{PaletteTarget::customer{a}}, PaletteTarget{PaletteTarget::customer{b}});
    // Same path, different case: opening a file and attaching it must not count as equal.
    EXPECT_NE(PaletteTarget{PaletteTarget::file{"/x"}}, PaletteTarget{PaletteTarget::attach{"/x"}});
    EXPECT_EQ(PaletteTarget{PaletteTarget::refresh{}}, PaletteTarget{PaletteTarget::refresh{}});
    PaletteItem one{"person.1", Scope::people, "Ann", "a", "s", {}, PaletteTarget{PaletteTarget::me{}}};
    PaletteItem two = one;
    two.subtitle = "b";
    EXPECT_NE(one, two);
}

TEST_F(PaletteModelTest, ANewPaletteShowsPagesAndActionsWithTheFirstPageSelected) {
    EXPECT_EQ(scopes(), (std::vector<Scope>{Scope::pages, Scope::actions}));
    // Pages come before actions, with the sections of the context first. These nine ids are also
    // what the selection test walks through.
    EXPECT_EQ(ids(), (std::vector<std::string>{"page.home", "page.inbox", "page.settings", "page.permissions",
                                               "action.approvals", "action.switch.b-2", "action.switch.b-3",
                                               "action.me", "action.refresh"}));
    EXPECT_EQ(model->selectedId.get(), "page.home");
}

TEST_F(PaletteModelTest, OneCharacterAsksNothingAndFiltersPagesAndActionsByTitle) {
    search("h");
    ASSERT_FALSE(model->groups.get().empty());
    const auto& ask = model->groups.get().front();
    EXPECT_EQ(ask.scope, Scope::all);
    EXPECT_EQ(ask.items.at(0).title, "Ask tandro about \u201ch\u201d");
    EXPECT_EQ(ask.items.at(0).target, (PaletteTarget{PaletteTarget::ask{"h"}}));
    // The letter is found anywhere in a title, such as in "Switch to Cafe", so the switch actions
    // stay while Inbox and Settings drop out. One character is too short to ask the service or the
    // file search.
    EXPECT_EQ(ids(), (std::vector<std::string>{"ask", "page.home", "action.switch.b-2", "action.switch.b-3",
                                               "action.me", "action.refresh"}));
    EXPECT_TRUE(source->calls.empty());
    EXPECT_TRUE(files->asked.empty());
    EXPECT_FALSE(model->searching.get());
}

TEST_F(PaletteModelTest, GroupsComeInScopeOrderAndAFailedKindIsAbsent) {
    source->people = {customer("c-1", "Ann Lee")};
    source->upcoming = {booking("k-1", "Ann Lee")};
    files->answer = {found("ann.pdf")};
    // The query is trimmed before it is sent: both the file search and the service receive "an".
    search("  an  ");
    EXPECT_EQ(files->asked, (std::vector<std::string>{"an"}));
    EXPECT_EQ(source->calls,
              (std::vector<std::string>{"customers an", "inbox an", "invoices an", "bookings"}));
    // Conversations failed and invoices came back empty, and both are left out in the same way. No
    // page or action title contains "an", so those groups are missing too.
    EXPECT_EQ(scopes(), (std::vector<Scope>{Scope::all, Scope::people, Scope::bookings, Scope::files}));
    EXPECT_EQ(model->groups.get().front().items.at(0).title,
              "Ask tandro about \u201c" + std::string("an") + "\u201d");
    EXPECT_FALSE(model->searching.get());
    // One failed kind among several is not reported as a problem.
    EXPECT_FALSE(model->problem.get().has_value());
}

TEST_F(PaletteModelTest, AScopeAsksOnlyItsOwnKind) {
    files->answer = {found("plan.pdf")};
    search("plan", Scope::files);
    EXPECT_TRUE(source->calls.empty());
    // The ask item belongs to the scope all, so a narrower scope shows its own group alone.
    EXPECT_EQ(scopes(), (std::vector<Scope>{Scope::files}));
    search("sett", Scope::pages);
    EXPECT_TRUE(source->calls.empty());
    EXPECT_EQ(ids(), (std::vector<std::string>{"page.settings"}));
    EXPECT_FALSE(model->searching.get());
}

TEST_F(PaletteModelTest, InThePersonalSpaceFilesPagesAndActionsButNoAskItem) {
    PaletteModel::Context me{{AppSection::reminders}, business.businesses, std::nullopt, true};
    // A null source is how a palette in the personal space is made: nothing to ask the service and
    // no ask item, but files are still searched.
    model = std::make_shared<PaletteModel>(nullptr, files, me);
    files->answer = {found("menu.pdf")};
    search(" menu ");
    EXPECT_EQ(scopes(), (std::vector<Scope>{Scope::files}));
    files->answer.clear();
    search("switch ");
    // The ask target is still available by key, with the trimmed text, although the list shows no
    // ask item.
    EXPECT_EQ(model->askTarget(), (PaletteTarget{PaletteTarget::ask{"switch"}}));
    // Without a current business all three businesses can be switched to, and there is no action
    // leading to the personal space.
    EXPECT_EQ(ids(),
              (std::vector<std::string>{"action.switch.b-1", "action.switch.b-2", "action.switch.b-3"}));
}

TEST(PaletteMatches, WordsAreLowercasedAndFoundAsPieces) {
    struct Case {
        std::string query, text;
        bool matches;
    };
    // The query is split at spaces and each word must occur somewhere in the text, in any order,
    // so "me to" finds "Switch to Me". No words at all match everything. Accents count, so "cafe"
    // misses "Café", and a tab does not split words: "a\tb" is sought as one piece.
    const std::vector<Case> cases{
        {"", "Anything", true},
        {"   ", "Anything", true},
        {"in", "Marketing", true},
        {"SETT", "Settings", true},
        {"to me", "Switch to Me", true},
        {"me to", "Switch to Me", true},
        {"cafe", "Switch to Café", false},
        {"x", "Settings", false},
        {"a\tb", "a b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PaletteModel::matches(c.query, c.text), c.matches) << c.query << " / " << c.text;
}

TEST(PaletteMatching, FiveBookingsAtMostNeverCancelledNeverByEmail) {
    std::vector<BookingsResponse::Item> list;
    for (int i = 0; i < 7; ++i)
        list.push_back(booking("k-" + std::to_string(i), "Ann " + std::to_string(i)));
    // Placed first so that it would take one of the five places if cancelled bookings were dropped
    // only after the cut.
    list.insert(list.begin(), booking("gone", "Ann Gone", "cancelled"));
    auto byEmail = booking("mail", "Zed");
    byEmail.email = "ann@example.com";
    list.push_back(byEmail);
    const auto shown = PaletteModel::matching(list, "ann");
    ASSERT_EQ(shown.size(), 5u);
    // From seven matches k-0 to k-6 the first five are kept in the order received.
    EXPECT_EQ(shown.front().id, "k-0");
    EXPECT_EQ(shown.back().id, "k-4");
    // The two words come from different fields, the host and the service, so the fields are
    // searched together.
    EXPECT_EQ(PaletteModel::matching(list, "sam haircut").size(), 5u);
    // Here "ann" occurs in the address alone, and that is not enough.
    EXPECT_TRUE(PaletteModel::matching({byEmail}, "ann").empty());
}

TEST_F(PaletteModelTest, AFailedBookingsReadHidesBookingsForTheModelsLife) {
    source->refuseBookings = true;
    source->upcoming = {booking("k-1", "Ann")};
    search("ann");
    search("ann", Scope::bookings);
    // The first search asks and is refused; the second does not ask again, even though its scope
    // is bookings, and shows no group.
    EXPECT_EQ(std::count(source->calls.begin(), source->calls.end(), "bookings"), 1);
    EXPECT_TRUE(model->groups.get().empty());
}

TEST_F(PaletteModelTest, ABookingsReadCancelledByTheNextKeystrokeIsNoRefusal) {
    source->upcoming = {booking("k-1", "Ann")};
    source->pause = 1;
    model->query = "an";
    auto first = rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->search()));
    // Runs up to the pause: the calls have been made and recorded, but none has answered.
    world.runUntilIdle();
    EXPECT_TRUE(model->searching.get());
    first.cancel();
    // Advancing the clock lets the cancelled calls end, after which the model must no longer
    // report a search.
    world.advance(rt::secs(1));
    EXPECT_FALSE(model->searching.get());
    search("ann");
    // The second read shows that the cancelled one was not remembered as a refusal, which would
    // have hidden bookings for good.
    EXPECT_EQ(std::count(source->calls.begin(), source->calls.end(), "bookings"), 2);
    EXPECT_EQ(scopes(), (std::vector<Scope>{Scope::all, Scope::bookings}));
}

TEST_F(PaletteModelTest, ASearchOvertakenByANewerQueryIsDropped) {
    source->people = {customer("c-1", "Ann")};
    source->pause = 1;
    model->query = "ann";
    auto older = rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->search()));
    world.runUntilIdle();
    // Taken while the calls are still waiting, so that the late answer can be shown to change
    // nothing.
    const auto before = model->groups.get();
    // Only the query changes and no new search is started; that alone makes the running one out of
    // date.
    model->query = "anna";
    world.advance(rt::secs(1));
    EXPECT_TRUE(older.done());
    // The overtaken search still has to clear the flag, or it would stay set with nothing running.
    EXPECT_FALSE(model->searching.get());
    EXPECT_EQ(model->groups.get(), before);
}

TEST_F(PaletteModelTest, SelectionMovesWithoutWrappingAndStaysOnARebuiltItem) {
    model->move(-1);
    EXPECT_EQ(model->selectedId.get(), "page.home");
    model->selectedId = std::nullopt;
    // A missing selection counts as the first item, so one step down reaches the second.
    model->move(1);
    EXPECT_EQ(model->selectedId.get(), "page.inbox");
    // Twenty steps are more than the nine items; the selection stops at the last.
    for (int i = 0; i < 20; ++i)
        model->move(1);
    EXPECT_EQ(model->selectedId.get(), "action.refresh");
    // The items are rebuilt by this search, and the selection holds on by id because
    // action.refresh is still among them.
    search("re");
    EXPECT_EQ(model->selectedId.get(), "action.refresh");
    // The selected item disappears, so the selection falls to the first one left, the ask item,
    // and moving on from there stays put.
    search("zzzz");
    model->move(1);
    EXPECT_EQ(model->selectedId.get(), "ask");
    // Scopes wrap around at both ends, unlike the selection.
    model->cycleScope(-1);
    EXPECT_EQ(model->scope.get(), Scope::actions);
    model->cycleScope(1);
    EXPECT_EQ(model->scope.get(), Scope::all);
}

TEST_F(PaletteModelTest, NoItemsNoMove) {
    // With no source, no file search and an empty context, the people scope has nothing at all to
    // list.
    model = std::make_shared<PaletteModel>(nullptr, nullptr, PaletteModel::Context{});
    search("zzzz", Scope::people);
    EXPECT_TRUE(model->items().empty());
    model->move(1);
    EXPECT_EQ(model->selectedId.get(), std::nullopt);
    EXPECT_EQ(model->selected(), std::nullopt);
}

TEST_F(PaletteModelTest, TheAskKeyAttachesASelectedFileElseAsksTheTrimmedQuery) {
    files->answer = {found("menu.pdf")};
    // The file is the only item and so becomes the selected one; the ask key then attaches it
    // instead of asking "menu".
    search("menu", Scope::files);
    EXPECT_EQ(model->askTarget(), (PaletteTarget{PaletteTarget::attach{"/home/ann/menu.pdf"}}));
    model->scope = Scope::pages;
    model->query = "   ";
    search("   ", Scope::pages);
    // Trimming leaves nothing of the query and the selection is not a file, so there is nothing to
    // ask or attach.
    EXPECT_EQ(model->askTarget(), std::nullopt);
}

} // namespace
} // namespace tandro
