/*
 * Performs palette targets on a signed-in session and checks where each one lands: in the
 * session's own state, in a window, or outside the app. The window and outside callbacks append
 * words to one shared list, so a test can compare both what was opened and in which order. The
 * result of perform tells the two families apart: it is true for ask and attach, which turn the
 * shared DesktopAskState to the chat, and false for the other targets used here. The last test
 * leaves perform aside and follows how that state creates and keeps its palette.
 */
#include "TandroApp/bookings/bookings_model.hpp"
#include "TandroDesktopApp/palette/palette_actions.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

namespace tandro {
namespace {

using namespace feature_test;
using T = PaletteTarget;

// The actions on a signed-in session in the business b-1, with the windows and the outside openers recorded.
struct PaletteActionsTest : FeatureFixture {
    std::shared_ptr<DesktopAskState> state = std::make_shared<DesktopAskState>();
    // One log for windows, pages and files together, in call order; a target that opens nothing
    // leaves no entry.
    std::vector<std::string> done;

    void SetUp() override {
        FeatureFixture::SetUp();
        AppEnvironment environment;
        environment.server = "https://api.example.com";
        // Both businesses are set up, and the scripted "me" answer names the same two, so that a
        // switch to b-2 or a refresh finds it.
        session = signedIn({{"b-1", "name of b-1", "owner"}, {"b-2", "name of b-2", "owner"}}, environment);
        answer("me", Step::json(200, session_test::meAnswer({"b-1", "b-2"})));
    }
    std::size_t count(const std::string& path) const { return sent(path).size(); }

    PaletteActions::Windows windows() {
        return {[this] { done.push_back("main"); }, [this] { done.push_back("settings"); },
                [this] { done.push_back("permissions"); }};
    }
    PaletteActions::Outside outside() {
        return {[this](std::string page) { done.push_back("page " + page); },
                [this](std::filesystem::path file) { done.push_back("file " + file.string()); }};
    }
    // Fresh callbacks are built for each call, but they capture the fixture and write to the same
    // list, so entries add up over a test.
    bool perform(PaletteTarget target) {
        return run(PaletteActions::perform(std::move(target), session, state, windows(), outside()));
    }
};

TEST_F(PaletteActionsTest, RecordsOpenInTheMainWindowOnTheirScreen) {
    CustomersResponse::Item ann{};
    ann.id = "c-1";
    ann.name = "Ann Lee";
    EXPECT_FALSE(perform(T{T::customer{ann}}));
    EXPECT_EQ(session->section.peek(), AppSection::customers);
    // The customer's name is also put into the search field, next to the selected row itself.
    EXPECT_EQ(session->customersModel()->search.peek(), "Ann Lee");
    EXPECT_EQ(session->customersModel()->selected.peek(), ann);

    EXPECT_FALSE(perform(T{T::booking{"k-1"}}));
    EXPECT_EQ(session->section.peek(), AppSection::bookings);
    EXPECT_EQ(session->bookingsModel()->selectedId.peek(), "k-1");

    EXPECT_FALSE(perform(T{T::invoice{"i-1"}}));
    EXPECT_EQ(session->section.peek(), AppSection::sales);
    // The tab has to change along with the selection, since invoices are one tab of the sales
    // screen.
    EXPECT_EQ(session->salesModel()->tab.peek(), SalesModel::Tab::invoices);
    EXPECT_EQ(session->salesModel()->selectedInvoiceId.peek(), "i-1");

    EXPECT_FALSE(perform(T{T::section{AppSection::inbox}}));
    EXPECT_EQ(session->section.peek(), AppSection::inbox);
    EXPECT_EQ(done, (std::vector<std::string>{"main", "main", "main", "main"}));
}

TEST_F(PaletteActionsTest, TheConversationsThreadIdIsOnePathSegment) {
    EXPECT_FALSE(perform(T{T::conversation{"c_9"}}));
    EXPECT_FALSE(perform(T{T::conversation{"a/../../settings?x=1"}}));
    // The plain id goes through /open, which carries the business and the path to go to. The id
    // that needs escaping becomes a direct page address: each / turns into %2F and ? into %3F,
    // while = stays, so the whole id remains one segment under /inbox/.
    EXPECT_EQ(done, (std::vector<std::string>{
                        "page https://api.example.com/open?org=b-1&to=/inbox/c_9",
                        "page https://api.example.com/inbox/a%2F..%2F..%2Fsettings%3Fx=1",
                    }));
    // Two dots contain no slash to escape, yet as a bare segment they mean the parent folder in a
    // URL, so the dots themselves are encoded.
    EXPECT_EQ(PaletteActions::inboxPath(".."), "/inbox/%2E%2E");
}

TEST_F(PaletteActionsTest, SpacesWindowsFilesAndRefresh) {
    EXPECT_FALSE(perform(T{T::business{"b-2"}}));
    EXPECT_EQ(session->space.peek(), Space::business("b-2"));
    EXPECT_FALSE(perform(T{T::me{}}));
    EXPECT_EQ(session->space.peek(), Space::me());
    EXPECT_FALSE(perform(T{T::settings{}}));
    EXPECT_FALSE(perform(T{T::permissions{}}));
    EXPECT_FALSE(perform(T{T::approvals{}}));
    EXPECT_TRUE(session->approvalsOpen.peek());
    EXPECT_FALSE(perform(T{T::file{"/home/ann/menu.pdf"}}));
    // Signing in may already have read "me", so the refresh is measured as one more than the count
    // before it.
    const auto before = count("me");
    EXPECT_FALSE(perform(T{T::refresh{}}));
    EXPECT_EQ(count("me"), before + 1);
    // Six entries for seven targets: both space switches and the approvals bring up the main
    // window, and refresh opens nothing.
    EXPECT_EQ(done, (std::vector<std::string>{"main", "main", "settings", "permissions", "main",
                                              "file /home/ann/menu.pdf"}));
    EXPECT_EQ(state->mode.peek(), DesktopAskState::Mode::palette);
}

TEST_F(PaletteActionsTest, AskingTurnsToTheChatAndParksTheQuestionBehindAClosedGate) {
    auto ask = session->askModel();
    ask->gate = AskModel::Gate{AskModel::Gate::needsConsent{}};
    EXPECT_TRUE(perform(T{T::ask{"How was today?"}}));
    EXPECT_EQ(state->mode.peek(), DesktopAskState::Mode::chat);
    EXPECT_EQ(ask->text.peek(), "How was today?");
    // With consent still needed the question stays in the text field and no turn is started, so
    // the wording is kept for later.
    EXPECT_TRUE(ask->turns.peek().empty());

    // The first question left the mode at chat. Without this reset the later mode check would pass
    // even if the second question changed nothing.
    state->mode = DesktopAskState::Mode::palette;
    ask->gate = AskModel::Gate{AskModel::Gate::ready{}};
    const auto statusReads = count("assistant/status");
    EXPECT_TRUE(perform(T{T::ask{"And tomorrow?"}}));
    // An open gate is taken as it stands: the question starts a turn without another read of the
    // assistant's status.
    EXPECT_EQ(count("assistant/status"), statusReads);
    ASSERT_FALSE(ask->turns.peek().empty());
    EXPECT_EQ(state->mode.peek(), DesktopAskState::Mode::chat);
    // The second question started an answer, so it is stopped and the queue drained before the
    // fixture is torn down.
    ask->stop();
    world.runUntilIdle();
}

TEST_F(PaletteActionsTest, AttachingTurnsToTheChatEvenWhenTheGateStaysClosed) {
    auto ask = session->askModel();
    ask->gate = AskModel::Gate{AskModel::Gate::needsConsent{}};
    EXPECT_TRUE(perform(T{T::attach{"/nowhere/menu.pdf"}}));
    EXPECT_EQ(state->mode.peek(), DesktopAskState::Mode::chat);
    // The mode turns to chat although no file was added, so the user lands where the closed gate
    // is shown.
    EXPECT_TRUE(ask->files.peek().empty());
}

TEST_F(PaletteActionsTest, EachOpeningIsAFreshPaletteOfTheCurrentSpace) {
    state->openPalette(*session);
    auto first = state->palette.peek();
    ASSERT_TRUE(first);
    // Typed text marks this palette, so the empty query further down shows that nothing was
    // carried over.
    first->query = "abc";
    EXPECT_EQ(first->context().currentOrg, "b-1");
    EXPECT_TRUE(first->source());
    state->openChat();
    // Turning to the chat keeps the palette object; a new one is made by the next openPalette.
    EXPECT_EQ(state->palette.peek(), first);
    session->switchTo(Space::me());
    state->openPalette(*session);
    const auto second = state->palette.peek();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->query.peek(), "");
    EXPECT_EQ(second->scope.peek(), PaletteScope::all);
    // The context is taken at opening time: after the switch to the personal space there is no
    // current business, and with it no service source.
    EXPECT_EQ(second->context().currentOrg, std::nullopt);
    EXPECT_TRUE(second->context().canApprove);
    EXPECT_FALSE(second->source());
    EXPECT_EQ(state->mode.peek(), DesktopAskState::Mode::palette);
}

} // namespace
} // namespace tandro
