/*
 * Drives the palette's view in a test host with typed text, keys, taps and the pointer, and checks
 * the model behind it, the texts on screen and the targets handed back. Time is moved by hand with
 * host.advance(), so the wait between typing and searching is exact. The people search is scripted
 * to find one person, while conversations, bookings, invoices and files come back empty.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroDesktopApp/palette/palette_view.hpp"
#include "base/async/test_world.hpp"
#include "ui/test/host.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

namespace by = ui::test::by;
using Scope = PaletteScope;

// The service answers at once and counts its calls.
struct CountingSource final : PaletteSource {
    // Filled by customers() alone, so its size is the number of people searches and says nothing
    // of the other reads.
    std::vector<std::string> calls;
    rt::Task<std::vector<CustomersResponse::Item>> customers(std::string q) override {
        calls.push_back("customers " + q);
        CustomersResponse::Item ann{};
        ann.id = "c-1";
        ann.name = "Ann Lee";
        co_return std::vector<CustomersResponse::Item>{ann};
    }
    rt::Task<std::vector<InboxListResponse::Item>> conversations(std::string) override {
        co_return std::vector<InboxListResponse::Item>{};
    }
    rt::Task<UpcomingBookings> upcomingBookings() override { co_return UpcomingBookings{{}, "UTC"}; }
    rt::Task<std::vector<InvoicesResponse::Invoice>> invoices(std::string) override {
        co_return std::vector<InvoicesResponse::Invoice>{};
    }
};

struct NoFiles final : platform::PaletteFileSearch {
    rt::Task<std::vector<platform::FoundFile>> files(std::string) override {
        co_return std::vector<platform::FoundFile>{};
    }
};

// Members are destroyed in reverse order, so the host with its mounted view goes before the model,
// the counters its callbacks write to and the world.
struct PaletteViewTest : ::testing::Test {
    rt::test::World world;
    std::shared_ptr<CountingSource> source = std::make_shared<CountingSource>();
    std::shared_ptr<PaletteModel> model = std::make_shared<PaletteModel>(
        source, std::make_shared<NoFiles>(),
        PaletteModel::Context{
            {AppSection::home, AppSection::inbox}, {{"b-1", "Bakery", "owner"}}, "b-1", true});
    std::vector<PaletteTarget> performed;
    int closed = 0;
    ui::test::Host host = [] {
        ui::test::HostOptions o;
        o.environment.locale = "en_US";
        o.windowSize = {720, 470};
        return ui::test::Host(o);
    }();

    void SetUp() override {
        // The two callbacks stand in for the program: one records the target to open or ask, the
        // other counts requests to close.
        host.mount(PaletteView{model, std::string("Ctrl+Shift+Space"),
                               [this](PaletteTarget t) { performed.push_back(std::move(t)); },
                               [this] { ++closed; }});
    }
    // Returns whether the palette took the key. The window defaults to the palette's own, so a
    // test names one only to send the key elsewhere.
    bool key(std::string name, ui::KeyModifiers mods = ui::KeyModifiers::none,
             std::string window = PaletteView::windowID) {
        return host.keyDown(ui::KeyDown{{ui::Key(std::move(name)), mods}, std::move(window)});
    }
    ui::test::Element field() { return host.find(by::placeholder("Ask tandro or search")); }
};

TEST_F(PaletteViewTest, TypingSearchesOnce200msAfterTheLastKey) {
    EXPECT_EQ(PaletteView::searchKey("ab", Scope::people), "ab|people");
    field().type("ann");
    // 199 ms pass without a call and the next 1 ms brings it, which pins the wait to 200 ms from
    // both sides.
    host.advance(rt::secs(199 / 1000.0));
    EXPECT_TRUE(source->calls.empty());
    host.advance(rt::secs(1 / 1000.0));
    EXPECT_EQ(source->calls, (std::vector<std::string>{"customers ann"}));
    EXPECT_TRUE(host.has(by::text("Ann Lee")));
    EXPECT_TRUE(host.has(by::text("People")));
    EXPECT_TRUE(host.has(by::text("Ask tandro about \u201c" + std::string("ann") + "\u201d")));
    // A change of scope searches the same query again.
    EXPECT_TRUE(key("tab"));
    EXPECT_EQ(model->scope.get(), Scope::people);
    // The new scope waits the same 200 ms; the second call comes although the text is unchanged,
    // since the search key holds the scope as well as the query ("ann|people").
    host.advance(rt::secs(200 / 1000.0));
    EXPECT_EQ(source->calls.size(), 2u);
}

TEST_F(PaletteViewTest, TabAndShiftTabWrapAndTheArrowsMove) {
    // The palette starts in the scope "all", so one step back wraps round to the last scope, the
    // actions.
    EXPECT_TRUE(key("tab", ui::KeyModifiers::shift));
    EXPECT_EQ(model->scope.get(), Scope::actions);
    // The empty query searches at once: only the actions, the first selected.
    EXPECT_EQ(model->selectedId.get(), "action.approvals");
    EXPECT_TRUE(key("tab"));
    EXPECT_EQ(model->scope.get(), Scope::all);
    EXPECT_EQ(model->selectedId.get(), "action.approvals") << "the selection stays on an item still there";
    EXPECT_TRUE(key("downArrow"));
    EXPECT_EQ(model->selectedId.get(), "action.me");
    EXPECT_TRUE(key("upArrow"));
    EXPECT_EQ(model->selectedId.get(), "action.approvals");
}

// The pointer over a row selects it where it shows, the list staying where it is (the pointer resting over
// the lower rows as the palette opens must not open it scrolled); the arrows select and bring into view.
TEST_F(PaletteViewTest, ThePointerSelectsTheRowUnderItAndOnlyTheArrowsScroll) {
    host.find(by::button("Pages")).tap();
    const auto items = model->items();
    // Stops the test here if there is no second row, since items[1] is read below.
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(model->selectedId.get(), items.front().id);
    EXPECT_FALSE(model->pointed());
    host.find(by::text(items[1].title)).hover(true);
    EXPECT_EQ(model->selectedId.get(), items[1].id);
    EXPECT_TRUE(model->pointed()) << "the row under the pointer shows already: nothing scrolls to it";
    EXPECT_TRUE(key("downArrow"));
    EXPECT_FALSE(model->pointed()) << "a row the arrows reach is brought into view";
}

TEST_F(PaletteViewTest, ReturnOpensCtrlReturnAsksAndEscapeCloses) {
    // With nothing typed the first row is already selected, so Return opens Home.
    EXPECT_TRUE(key("return"));
    EXPECT_EQ(performed, (std::vector<PaletteTarget>{{PaletteTarget::section{AppSection::home}}}));
    // The key counts as handled even though nothing is performed, so it isn't passed on.
    EXPECT_TRUE(key("return", ui::KeyModifiers::command));
    EXPECT_EQ(performed.size(), 1u) << "a blank query has nothing to ask";
    field().type(" sett ");
    host.advance(rt::secs(200 / 1000.0));
    // The spaces round the query are trimmed before it is asked, and Shift held as well makes no
    // difference.
    EXPECT_TRUE(key("return", ui::KeyModifiers::command | ui::KeyModifiers::shift));
    EXPECT_EQ(performed.back(), (PaletteTarget{PaletteTarget::ask{"sett"}}));
    EXPECT_TRUE(key("escape"));
    EXPECT_EQ(closed, 1);
}

TEST_F(PaletteViewTest, KeysOfAnotherWindowAreLeftAlone) {
    // The first three keys mean something to the palette but come from other windows, so they must
    // be refused. The fourth comes from the palette's own window and has no meaning there.
    EXPECT_FALSE(key("return", ui::KeyModifiers::none, "main"));
    EXPECT_FALSE(key("escape", ui::KeyModifiers::none, ""));
    EXPECT_FALSE(key("tab", ui::KeyModifiers::none, "settings"));
    EXPECT_FALSE(key("k", ui::KeyModifiers::command));
    EXPECT_TRUE(performed.empty());
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(model->scope.get(), Scope::all);
}

TEST_F(PaletteViewTest, WithoutResultsTheTextSaysWhatToDo) {
    // One character gets the hint and two get "Nothing found", and a trailing space counts as a
    // character. The function gives the Mac's key signs; the mounted view below shows them as
    // Ctrl+Enter.
    EXPECT_EQ(PaletteView::emptyText("a"), "Type a name, an invoice number or a question.");
    EXPECT_EQ(PaletteView::emptyText("a "), "Nothing found. Press \u2318\u21a9 to ask tandro.");
    model->scope = Scope::invoices;
    field().type("zq");
    host.advance(rt::secs(200 / 1000.0));
    EXPECT_TRUE(model->groups.get().empty());
    EXPECT_TRUE(host.has(by::text("Nothing found. Press Ctrl+Enter to ask tandro.")));
    // Return is still taken when no row is there to open, but it performs nothing.
    EXPECT_TRUE(key("return"));
    EXPECT_TRUE(performed.empty());
}

TEST_F(PaletteViewTest, ChipsPreviewAndFooter) {
    // One title is worded for the Mac and shown differently here, so the expected button text is
    // swapped for that scope and used as it stands for the others.
    for (const auto s : PaletteScopes::allCases)
        EXPECT_TRUE(host.has(by::button(std::string(PaletteScopes::title(s)) == "On this Mac"
                                            ? "On this computer"
                                            : std::string(PaletteScopes::title(s)))));
    host.find(by::button("Pages")).tap();
    EXPECT_EQ(model->scope.get(), Scope::pages);
    EXPECT_TRUE(host.has(by::text("Go to Home")));
    // The shortcut in the footer is the string passed to the view in SetUp().
    EXPECT_TRUE(host.has(by::text("Ctrl+Shift+Space \u00b7 change it in Settings")));
    EXPECT_TRUE(host.has(by::text("ask in tandro")));
}

} // namespace
} // namespace tandro
