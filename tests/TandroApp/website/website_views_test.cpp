/*
 * Mounts the website screens on a test host over a real model and checks what they show and what
 * their buttons do. A test fills the model through demo(), opened() or by setting fields, mounts a
 * view with show(), then changes the model and settles the host so that the view catches up. Taps
 * go back through the model to the scripted transport, or through the browser to a fake workspace
 * that records what was opened. Views hold the model they were given, so a test that swaps the
 * model does so before it mounts.
 */
#include "TandroApp/kit/web_button.hpp"
#include "TandroApp/website/preview_pane.hpp"
#include "TandroApp/website/review_sheet.hpp"
#include "TandroApp/website/studio_chat.hpp"
#include "TandroApp/website/studio_pane.hpp"
#include "TandroApp/website/website_cards.hpp"
#include "TandroApp/website/website_home.hpp"
#include "TandroApp/website/website_view.hpp"
#include "base/async/clock.hpp"
#include "platform/workspace/fake_workspace.hpp"
#include "tests/TandroApp/website/website_feature.hpp"
#include "ui/nodes/web_page.hpp"
#include "ui/symbols.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::website_test;

namespace {

struct WebsiteViews : Fixture {
    // The browser below is built from this member, so it has to stay declared first.
    std::shared_ptr<platform::FakeWorkspace> workspace = [] {
        auto w = std::make_shared<platform::FakeWorkspace>("tandro.desktop");
        w->setHandler("https", "firefox-esr.desktop");
        return w;
    }();
    std::shared_ptr<const Browser> browser = std::make_shared<const Browser>(
        workspace, std::make_shared<app::OffMain>(app::OffMain::workspaceLabel));
    // Starts without a site. Tests that need one fill it with demo() or replace it with opened()
    // before mounting.
    std::shared_ptr<WebsiteModel> model = make();

    // The layout is given by hand and doesn't follow from the size: a test that asks for narrow
    // still has a window 1200 wide.
    ui::test::HostOptions options(ui::LayoutWidth layout = ui::LayoutWidth::wide) {
        auto o = window({1200, 900});
        o.environment.set(browserEnvironment, browser);
        o.environment.layout = layout;
        return o;
    }
    ui::test::Host& show(ui::Node view, ui::LayoutWidth layout = ui::LayoutWidth::wide) {
        auto& h = mount(std::move(view), options(layout));
        h.settle();
        return h;
    }
    // A tap only starts the opening, so the world runs first to let it reach the workspace. The
    // list covers the whole test so far, in the order of the calls.
    std::vector<std::string> browserOpened() {
        world.runUntilIdle();
        std::vector<std::string> out;
        for (const auto& call : workspace->calls())
            if (call.kind == platform::FakeWorkspace::Call::Kind::openWith)
                out.push_back(call.url);
        return out;
    }
    static app::WebPage webPage() {
        return [](const std::string& path) { return "https://app.example.com" + path; };
    }
    // Dates the demo by the virtual clock, so texts with dates in them come out the same on every
    // run.
    void demo() { model->showDemo(rt::clock().wall()); }
};

// The home.

// A refused start is said under the card's button, its last row: every row above it stays in its place.
TEST_F(WebsiteViews, ARefusedStartIsSaidUnderTheFirstSiteCardsButton) {
    auto& host = show(WebsiteHome{model, webPage(), {}});
    model->loaded = true;
    host.settle();
    const auto rows = rowTexts(host);
    model->sendProblem = Problem::didntGoThrough();
    host.settle();
    const auto after = rowTexts(host);
    // This has to hold before the next check, which takes the first rows.size() entries of the
    // second list and would run past the end of a shorter one.
    ASSERT_GT(after.size(), rows.size());
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + std::ssize(rows)), rows);
    EXPECT_TRUE(after.back().starts_with("That didn\u2019t go through."));
}

TEST_F(WebsiteViews, TheHomeShowsLoadingThenTheProblemThenTheFirstSiteCard) {
    // The three states have an order: nothing but loading shows until loaded is set, then a
    // problem hides the first site card, and the card shows once the problem is gone.
    auto& host = show(WebsiteHome{model, webPage(), {}});
    EXPECT_TRUE(host.has(by::text("Loading\u2026")));
    model->loaded = true;
    model->problem = Problem::didntGoThrough();
    host.settle();
    EXPECT_TRUE(host.has(by::button("Try again")));
    EXPECT_FALSE(host.has(by::testId("no-site-card")));
    model->problem = std::nullopt;
    host.settle();
    EXPECT_TRUE(host.has(by::testId("no-site-card")));
    // Spaces keep the button off; line breaks count as text.
    model->draft = std::string("   \t");
    host.settle();
    EXPECT_FALSE(host.find(by::button("Make my website")).enabled());
    model->draft = std::string("\n\n");
    host.settle();
    EXPECT_TRUE(host.find(by::button("Make my website")).enabled());
}

TEST_F(WebsiteViews, TheDemoHomeShowsTheWaitingAndRunningCardsAndItsLinksOpenInTheBrowser) {
    demo();
    bool reviewed = false;
    auto& host = show(WebsiteHome{model, webPage(), [&] { reviewed = true; }});
    EXPECT_TRUE(host.has(by::text("Live")));
    EXPECT_TRUE(host.has(by::testId("waiting-card")));
    EXPECT_TRUE(host.has(by::testId("run-card")));
    // The bike shop's plan renews on the 1st: after 6 January, in February.
    EXPECT_TRUE(host.has(by::text("About 23 changes left this month \u00b7 renews Feb 1")));
    EXPECT_TRUE(host.has(by::text("Also at harbour-bike-repair.tandro.site.")));
    host.find(by::button("Review and approve")).tap();
    EXPECT_TRUE(reviewed);
    host.find(by::button("Site stats")).tap();
    host.find(by::button("View site")).tap();
    // The order is that of the taps: the stats page comes from webPage() with the path "/site",
    // and the site from the model's live address.
    EXPECT_EQ(browserOpened(),
              (std::vector<std::string>{"https://app.example.com/site", "https://harbourbikerepair.ca"}));
    EXPECT_EQ(host.find(by::button("Site stats")).hint(), "Opens in your browser");
    // Ctrl+E opens the studio.
    EXPECT_TRUE(host.press("e"));
    EXPECT_TRUE(model->editing.peek());
}

TEST_F(WebsiteViews, AWaitingVersionWhoseCheckIsPendingShowsApprovalDisabled) {
    demo();
    // A pending check keeps the approval button in view but disabled, with the reason beside it.
    // Without the right to publish, the button is gone and another takes its place.
    model->site.mutate([](std::optional<Site>& s) { s->latest->check = studio::Version::Check::pending; });
    auto& host = show(WebsiteHome{model, webPage(), {}});
    EXPECT_TRUE(host.has(by::text("Studio is still checking it. You can approve it once that\u2019s done.")));
    EXPECT_FALSE(host.find(by::button("Review and approve")).enabled());
    model->site.mutate([](std::optional<Site>& s) { s->can.publish = false; });
    host.settle();
    EXPECT_FALSE(host.has(by::button("Review and approve")));
    EXPECT_TRUE(host.has(by::button("See it first")));
}

TEST_F(WebsiteViews, RunCardRowsFollowTheStepsAndTooManyStepsShowOneRow) {
    auto run = state().run.value();
    run.step = 2;
    run.steps = 4;
    // The second value is the number of messages waiting, which becomes the queue line. At step 2
    // of 4, step 1 is done and drawn in ink, step 2 carries the run's label and step 4 is still
    // muted.
    auto& host = show(RunCard{run, 2});
    EXPECT_EQ(host.findAll(by::testId("run-step-1")).size(), 1u);
    EXPECT_EQ(host.find(by::testId("run-step-1")).find(by::text("Step 1")).color(), "ink");
    EXPECT_TRUE(host.find(by::testId("run-step-2")).has(by::text("Adding the opening hours")));
    EXPECT_EQ(host.find(by::testId("run-step-4")).find(by::text("Step 4")).color(), "muted");
    EXPECT_TRUE(host.has(by::text("2 more messages wait for this one.")));
    // 51 steps are too many for rows of their own, so the card falls back to the label alone.
    run.steps = 51;
    host.mount(RunCard{run, 0});
    host.settle();
    EXPECT_FALSE(host.has(by::testId("run-step-1")));
    EXPECT_TRUE(host.has(by::text("Adding the opening hours")));
    // A single step gets no row either, as there is no progress between steps to show.
    run.steps = 1;
    host.mount(RunCard{run, 0});
    host.settle();
    EXPECT_FALSE(host.has(by::testId("run-step-1")));
}

// These helpers need no window or model, so the test does without the fixture. Minutes are rounded
// down (119 seconds is 1 minute) and never turned into hours (3600 seconds is 60 minutes). No
// time, a time of 0 and an empty queue give no text at all.
TEST(WebsiteCards, TimeToGoAndTheQueueLine) {
    EXPECT_FALSE(RunCard::timeToGo(std::nullopt));
    EXPECT_FALSE(RunCard::timeToGo(0));
    EXPECT_EQ(RunCard::timeToGo(59), "Less than a minute to go");
    EXPECT_EQ(RunCard::timeToGo(60), "About 1 min to go");
    EXPECT_EQ(RunCard::timeToGo(119), "About 1 min to go");
    EXPECT_EQ(RunCard::timeToGo(3600), "About 60 min to go");
    EXPECT_FALSE(RunCard::queueLine(0));
    EXPECT_EQ(RunCard::queueLine(1), "1 more message waits for this one.");
    EXPECT_EQ(RunCard::queueLine(3), "3 more messages wait for this one.");
}

// The chat.

TEST_F(WebsiteViews, RepliesShowOnlyUnderTheLastMessageAndTheBuildButtonOnTheNewestPlan) {
    // Both a1 and a2 carry this plan, so the test can tell showing a plan, which happens twice,
    // from offering to build it, which happens once at most.
    auto plan = studio::Message::Plan{{{"**Home**", "Hero, hours"}}, "Warm", {}, {}, {}};
    auto first = message("a1");
    first.plan = plan;
    first.choices = {"Yes"};
    auto second = message("a2");
    second.plan = plan;
    auto owner = message("u1", "user", "Looks good");
    // Choices belong to the assistant's messages; on one from the user they must not turn into
    // buttons.
    owner.choices = {"Never shown"};
    auto last = message("a3", "assistant", "Pick one");
    last.plan = std::nullopt;
    last.suggestions = {"Add a map", "Add prices"};
    model = opened({first, second, owner, last});
    auto& host = show(StudioChat{model});
    EXPECT_FALSE(host.has(by::button("Yes")));
    EXPECT_FALSE(host.has(by::button("Never shown")));
    EXPECT_TRUE(host.has(by::button("Add a map")));
    // The plan of the newest assistant message with a plan... the newest assistant message is a3, which has
    // none, so no plan offers the build button.
    EXPECT_FALSE(host.has(by::button("Build this plan")));
    // Plan page names are the service's text, shown as written.
    EXPECT_EQ(host.findAll(by::textContaining("**Home**")).size(), 2u);
    // With a3 gone, a2 is the newest assistant message, although the user's u1 comes after it. It
    // alone offers the button, and a1 with the same plan does not.
    model->messages.mutate([&](std::vector<Message>& all) { all.pop_back(); });
    host.settle();
    ASSERT_EQ(host.findAll(by::button("Build this plan")).size(), 1u);
    answer("studio/sites/s1/messages",
           Step::json(202, R"({"message":)" + json::encode(message("u2", "user", "Build this plan.")) +
                               R"(,"runId":null,"queued":false})"));
    host.find(by::button("Build this plan")).tap();
    world.runUntilIdle();
    std::string body;
    // Listing and sending share this path, so the method tells them apart. The body kept is that
    // of the last POST.
    for (const auto& r : sent("studio/sites/s1/messages"))
        if (r.method == "POST")
            body = r.body.value_or("");
    EXPECT_EQ(body, R"({"text":"Build this plan.","mode":"build","action":"approve"})");
}

TEST_F(WebsiteViews, TheChatScrollsToTheEndOnNewMessagesAndTyping) {
    model = opened({message("m1")});
    auto& host = show(StudioChat{model});
    const auto proxy = host.find(by::testId("studio-chat")).props<ui::ScrollProps>().proxy;
    ASSERT_TRUE(proxy && proxy->lastRequest());
    EXPECT_EQ(proxy->lastRequest()->key, "end");
    // Each request has the same key, "end", so only a higher serial shows that the chat scrolled
    // again.
    auto serial = proxy->lastRequest()->serial;
    model->typing = std::string("Add");
    host.settle();
    EXPECT_GT(proxy->lastRequest()->serial, serial);
    EXPECT_TRUE(host.has(by::text("Add")));
    serial = proxy->lastRequest()->serial;
    model->upsert(message("m2"));
    host.settle();
    EXPECT_GT(proxy->lastRequest()->serial, serial);
    // A turn without text yet shows the writing line.
    model->typing = std::string();
    model->runner.mutate([](std::optional<WebsiteModel::Runner>& r) {
        r->turn = studio::Turn{"t", studio::Mode::build};
    });
    host.settle();
    EXPECT_TRUE(host.has(by::text("tandro is writing\u2026")));
    // A send's problem that comes late moves none of the messages: the chat keeps its place.
    serial = proxy->lastRequest()->serial;
    model->sendProblem = Problem{"Busy right now.", "", Problem::Tone::bad, std::nullopt, false};
    host.settle();
    // Exactly one more request is made, and it is marked as keeping the place, unlike a jump to
    // the end for a new message.
    EXPECT_EQ(proxy->lastRequest()->serial, serial + 1);
    EXPECT_TRUE(proxy->lastRequest()->keepsPlace);
}

TEST_F(WebsiteViews, TheComposerSendsTheDraftAndShowsTheHelpNoteOnlyForChanges) {
    model = opened();
    auto& host = show(Composer{model});
    EXPECT_FALSE(host.find(by::label("Send")).enabled());
    // A line break alone is enough to send, by the same rule as on the home's card.
    model->draft = std::string("\n");
    host.settle();
    EXPECT_TRUE(host.find(by::label("Send")).enabled());
    // The note needs both no help left and a mode that makes changes. Switching to chat hides it,
    // since questions can still be asked.
    auto spent = *model->runner.peek();
    spent.budget.helpLeft = 0;
    model->runner = spent;
    host.settle();
    const std::string note = "This month\u2019s help from Studio is used up. You can still ask questions.";
    EXPECT_TRUE(host.has(by::text(note)));
    EXPECT_TRUE(host.has(by::placeholder("Ask for another change. It starts after this one.")));
    model->mode = WebsiteModel::Mode::chat;
    host.settle();
    EXPECT_FALSE(host.has(by::text(note)));
}

TEST_F(WebsiteViews, LinksInTheAssistantsWordsOpenInTheBrowser) {
    auto& host =
        show(AssistantText{"See [the page](https://fernandpetal.com/hours) or [this](file:///etc/passwd)."});
    host.find(by::textContaining("See")).openLink("the page");
    // This link has a file address, so the tap must leave no trace in the workspace's calls; only
    // the web link is listed.
    host.find(by::textContaining("See")).openLink("this");
    EXPECT_EQ(browserOpened(), (std::vector<std::string>{"https://fernandpetal.com/hours"}));
}

// The pane, its preview and the sheet.

TEST_F(WebsiteViews, TheBadgeSaysReconnectingOverPaused) {
    demo();
    // Paused and lost are set at the same time to see which one the badge prefers. The count of
    // changes not yet live is separate and shows either way.
    model->runner.mutate([](std::optional<WebsiteModel::Runner>& r) { r->paused = true; });
    auto& host = show(StudioPane{model, {}, {}});
    EXPECT_TRUE(host.has(by::text("Studio is paused for a moment")));
    model->stream = WebsiteModel::StreamState::lost;
    host.settle();
    EXPECT_TRUE(host.has(by::text("Reconnecting\u2026")));
    EXPECT_FALSE(host.has(by::text("Studio is paused for a moment")));
    EXPECT_TRUE(host.has(by::text("1 change not live yet")));
}

TEST_F(WebsiteViews, ThePreviewShowsTheDemoPageAndOnlyWebAddresses) {
    auto& host = show(PreviewPane{std::string("https://fernandpetal.com"), true, false});
    // Gives a copy of the page as the pane last built it, so it has to be asked again after a
    // settle or a mount.
    const auto shown = [&] {
        return *host.find(by::testId("preview-page")).instance().env().get(ui::webPageKey);
    };
    auto page = shown();
    ASSERT_TRUE(page.html);
    EXPECT_EQ(page.base, "about:blank");
    EXPECT_EQ(page.timeout, 30);
    EXPECT_TRUE(page.webOnly);
    // Stands in for the web page's own report that loading began; the pane shows its loading line
    // until the report of the end.
    page.onLoading(true);
    host.settle();
    EXPECT_TRUE(host.has(by::text("Loading the preview\u2026")));
    shown().onLoading(false);
    host.settle();
    EXPECT_FALSE(host.has(by::text("Loading the preview\u2026")));
    // An address that isn't a web one still mounts a page, but with nothing to load: neither an
    // address nor HTML.
    host.mount(PreviewPane{std::string("javascript:alert(1)"), false, false});
    host.settle();
    EXPECT_EQ(shown().url, "");
    EXPECT_FALSE(shown().html);
    // No address at all is a different case from a refused one: the pane explains itself in words.
    host.mount(PreviewPane{std::nullopt, false, false});
    host.settle();
    EXPECT_TRUE(host.has(by::text("Your website shows here once tandro has made it.")));
    // Plain http passes as well as https, which a local development server needs.
    EXPECT_TRUE(PreviewPane::previewable("http://localhost:4321/"));
    EXPECT_FALSE(PreviewPane::previewable("file:///etc/passwd"));
}

TEST_F(WebsiteViews, ApprovingInDemoMarksTheVersionLiveAndClosesTheSheet) {
    demo();
    auto& host = show(WebsiteView{model, webPage()});
    model->editing = true;
    host.settle();
    host.find(by::button("Publish")).tap();
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.sheet().has(by::text("Goes live at harbourbikerepair.ca")) ||
                host.sheet().has(by::textContaining("Goes live at")));
    host.sheet().find(by::button("Approve to go live")).tap();
    // The world finishes the approval in the model, and settling then lets the view take the sheet
    // away. Both are needed before the checks.
    world.runUntilIdle();
    host.settle();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_EQ(model->site.peek()->status, WebsiteModel::Site::Status::live);
    EXPECT_FALSE(model->waiting());
}

TEST_F(WebsiteViews, AFailedApprovalShowsTheProblemAndTheNextTryHasANewKey) {
    model = opened();
    answer("studio/sites/s1/publish", refusal(400, "bad_request", "That version is gone."));
    auto& host = show(ReviewSheet{model, {}});
    host.find(by::button("Approve to go live")).tap();
    world.runUntilIdle();
    host.settle();
    EXPECT_TRUE(host.has(by::textContaining("That version is gone.")));
    // The shortcut does the same as the button, and the sheet is still open after the failure.
    host.press(ui::Key::returnKey(), ui::KeyModifiers::command);
    world.runUntilIdle();
    const auto posts = sent("studio/sites/s1/publish");
    ASSERT_EQ(posts.size(), 2u);
    // A repeated key would mark the second try as the same request as the first, so a new try
    // after a refusal needs its own.
    EXPECT_NE(posts.at(0).header("Idempotency-Key"), posts.at(1).header("Idempotency-Key"));
}

TEST_F(WebsiteViews, NarrowTheScreenShowsThePhoneLayouts) {
    demo();
    // The size stays 1200 by 900, so it is the layout value alone that brings the phone screens.
    auto& host = show(WebsiteView{model, webPage()}, ui::LayoutWidth::narrow);
    EXPECT_TRUE(host.has(by::testId("website-phone")));
    EXPECT_TRUE(host.has(by::text("Pages, images and search")));
    EXPECT_TRUE(host.has(by::testId("run-card")));
}

TEST_F(WebsiteViews, ReviewOnLaunchOpensTheSheetOnce) {
    demo();
    // Set before mounting, as the view looks at it when it appears. It is cleared as the sheet
    // opens, so coming back to the view doesn't open the sheet again.
    model->reviewOnLaunch = true;
    auto& host = show(WebsiteView{model, webPage()});
    EXPECT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_FALSE(model->reviewOnLaunch.peek());
}

} // namespace

namespace {

// The live site is the page before the waiting change; only the change's preview carries what it adds.
TEST_F(WebsiteViews, TheReviewSheetShowsTheLivePageBeforeTheChangeAndThePreviewAfterIt) {
    // The ids are kept as plain pointers and must end in a null character for std::string to read
    // them whole. The names are searched for in the HTML source, which is why the bakery's "&" is
    // written as "&amp;".
    const struct {
        const char* org;
        const char* banner;
        const char* name;
    } cases[] = {{demo::bikeShopId.data(), "Winter tune-ups are on", "Harbour Bike Repair"},
                 {demo::bakeryId.data(), "Holiday cakes can be pre-ordered", "Juniper &amp; Salt Bakery"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.org);
        model = make(std::string(c.org));
        demo();
        auto& host = show(ReviewSheet{model, {}});
        const auto pages = host.findAll(by::testId("preview-page"));
        // The sheet puts the live page first and the preview second; the checks below index by
        // that order, so both must be there.
        ASSERT_EQ(pages.size(), 2u);
        std::vector<std::string> html;
        for (const auto& page : pages)
            html.push_back(page.instance().env().get(ui::webPageKey)->html.value_or(""));
        EXPECT_NE(html[0].find(c.name), std::string::npos);
        EXPECT_EQ(html[0].find(c.banner), std::string::npos) << "Live now";
        EXPECT_NE(html[1].find(c.banner), std::string::npos) << "After you approve";
        // Home and the studio show the waiting change's preview, whose business the address tells.
        EXPECT_EQ(WebsiteDemo::page(model->previewURL()), html[1]);
        // The story passed is the bike shop in both rounds. In the bakery's round the page is
        // still the bakery's, so a known address wins over the story.
        EXPECT_EQ(PreviewPane::demoPage(demo::Story::bikeShop, model->previewURL()), html[1]);
        EXPECT_EQ(WebsiteDemo::page(model->site.peek()->liveUrl), html[0]);
    }
    // An address of neither shows the live page of the business asked for.
    EXPECT_EQ(WebsiteDemo::page(std::string("https://fernandpetal.com"), demo::Story::bakery),
              WebsiteDemo::page(std::string("https://juniperandsalt.ca/")));
}

// Once the person approves the waiting change, Home's and the studio's previews show the live site with it,
// and a refill of the demo (the turn of its day) keeps it live.
TEST_F(WebsiteViews, AfterTheApprovalThePreviewsShowTheLiveSiteWithTheChangeAndARefillKeepsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {demo::bikeShopId.data(), "Winter tune-ups are on"},
        {demo::bakeryId.data(), "Holiday cakes can be pre-ordered"}};
    for (const auto& [org, banner] : cases) {
        SCOPED_TRACE(org);
        model = make(std::string(org));
        demo();
        // Read before publishing, because nothing is waiting afterwards and the id would be lost.
        const std::string approved = model->waiting().value().id;
        // No value means that no problem came up.
        EXPECT_EQ(run(model->publish("key")), std::nullopt);
        // The first round looks right after the approval; the second fills the same model with the
        // demo again and expects the same answers, so the approval must outlive the refill.
        for (const bool refilled : {false, true}) {
            SCOPED_TRACE(refilled ? "refilled" : "approved");
            if (refilled)
                demo();
            EXPECT_FALSE(model->waiting());
            EXPECT_EQ(model->site.peek()->live->versionId, approved);
            // With no change waiting, the preview's address falls back to the live one.
            EXPECT_EQ(model->previewURL(), model->site.peek()->liveUrl);
            // The loop takes each view by value, since the elements of a braced list are const;
            // the move below then empties only that copy.
            for (ui::Node view :
                 {ui::Node(WebsiteHome{model, webPage(), {}}), ui::Node(StudioPane{model, {}, {}})}) {
                auto& host = show(std::move(view));
                const auto html =
                    host.find(by::testId("preview-page")).instance().env().get(ui::webPageKey)->html;
                EXPECT_NE(html.value_or("").find(banner), std::string::npos);
            }
        }
    }
}

} // namespace

// Too narrow for the preview beside the chat, the two take turns through a switch, and the preview's own
// controls show only with the preview.
TEST_F(WebsiteViews, ANarrowStudioSwitchesBetweenTheChatAndThePreview) {
    demo();
    // The size and reload controls are looked for together, as they come and go with the preview.
    const auto controls = [](ui::test::Host& host) {
        return host.has(by::label("Preview size")) && host.has(by::label("Reload the preview"));
    };
    // These hosts are built directly rather than through show(), so two windows of different
    // widths can share one model, and the width decides the arrangement.
    ui::test::Host wide(window({1200, 800}));
    wide.mount(StudioPane{model, {}, {}});
    EXPECT_FALSE(wide.has(by::testId("studio-switch")));
    EXPECT_TRUE(wide.has(by::testId("studio-chat")));
    EXPECT_TRUE(wide.has(by::testId("preview-page")));
    EXPECT_TRUE(controls(wide));

    ui::test::Host narrow(window({690, 800}));
    narrow.mount(StudioPane{model, {}, {}});
    EXPECT_TRUE(narrow.has(by::testId("studio-chat")));
    EXPECT_FALSE(narrow.has(by::testId("preview-page")));
    EXPECT_FALSE(controls(narrow));
    // The switch swaps one for the other: picking the preview takes the chat away and brings the
    // controls, and going back undoes both.
    narrow.find(by::testId("studio-switch")).select("Preview");
    EXPECT_FALSE(narrow.has(by::testId("studio-chat")));
    EXPECT_TRUE(narrow.has(by::testId("preview-page")));
    EXPECT_TRUE(controls(narrow));
    narrow.find(by::testId("studio-switch")).select("Chat");
    EXPECT_TRUE(narrow.has(by::testId("studio-chat")));
    EXPECT_FALSE(controls(narrow));
}
