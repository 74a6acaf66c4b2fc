/*
 * These tests mount the reviews, social and e-mail pages and their sheets on a test host and check
 * the texts, buttons and requests that come out. Canned answers are set per path, a page is
 * mounted and settled, buttons are tapped or model fields written, and then the screen or the
 * recorded requests are read back. The fixture supplies the model that the pages under test share,
 * so a test can also change a field such as busyId and look at the next render. Several tests
 * delay the reload that follows a send, to look at the moment when the model is free again but the
 * sheet is still open. Request bodies are compared as exact strings, so the order of their keys
 * and lists counts as well.
 */
#include "TandroApp/app/time_zone.hpp"
#include "TandroApp/marketing/pages/email_page.hpp"
#include "TandroApp/marketing/pages/page_notes.hpp"
#include "TandroApp/marketing/pages/reviews_page.hpp"
#include "TandroApp/marketing/pages/social_page.hpp"
#include "base/time/calendar.hpp"
#include "tests/TandroApp/marketing/pages_feature.hpp"
#include "ui/symbols.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tandro;
using namespace tandro::pages_test;

namespace {

using M = MarketingPagesModel;

// Adds one helper to the shared fixture, for views that are drawn with symbols and hold no text to
// compare.
struct PagesViews : Fixture {
    // Gives one entry per image, in the order findAll returns them. An image without a symbol
    // becomes an empty string instead of being skipped, so the other entries keep their positions
    // and a comparison with a full list still fails.
    std::vector<std::string> symbols(ui::test::Element within) {
        std::vector<std::string> out;
        for (auto& image : within.findAll(by::kind(ui::Kind::Image)))
            out.push_back(image.symbol().value_or(""));
        return out;
    }
};

// Notes and stars.

TEST_F(PagesViews, TheNotesShowTheProblemFirstThenTheConfirmationAndNothingWithout) {
    // The plain text beside the notes is the control: a count of exactly one shows that the notes
    // add no text while the model has neither a problem nor a confirmation.
    auto& host = mount(ui::List({PageNotes{model}, ui::Text("content")}));
    EXPECT_EQ(host.findAll(by::kind(ui::Kind::Text)).size(), 1u);
    model->problem = Problem{"Too long.", "", Problem::Tone::attention};
    // Both fields are set together, because the order of the two notes can only be seen when both
    // are on screen.
    model->done = std::string("Saved.");
    host.settle();
    const auto texts = host.findAll(by::kind(ui::Kind::Text));
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text(), "Too long.");
    EXPECT_EQ(texts[1].text(), "Saved.");
    EXPECT_EQ(texts[1].color(), "okText");
    EXPECT_EQ(texts[2].text(), "content");
}

// The drawing and the spoken label treat odd ratings differently. The stars are held to the range
// 0 to 5, while the label repeats the number as it came: -2 draws five empty stars and is labelled
// "-2 out of 5 stars", and 7 draws five full ones and is labelled "7 out of 5 stars".
TEST_F(PagesViews, StarsFillUpToTheRatingAndSayTheNumberUnchanged) {
    struct Case {
        std::int64_t rating;
        std::vector<std::string> stars;
    };
    const std::string f = ui::sym::star_fill, e = ui::sym::star;
    const std::vector<Case> cases{{0, {e, e, e, e, e}},
                                  {3, {f, f, f, e, e}},
                                  {5, {f, f, f, f, f}},
                                  {-2, {e, e, e, e, e}},
                                  {7, {f, f, f, f, f}}};
    for (const auto& c : cases) {
        // Names the rating in a failure message, as all the cases share the same expectations.
        SCOPED_TRACE(c.rating);
        auto& host = mount(Stars{c.rating});
        host.settle();
        EXPECT_EQ(symbols(host.root()), c.stars);
        EXPECT_TRUE(host.has(by::label(std::to_string(c.rating) + " out of 5 stars")));
    }
}

// Reviews.

TEST_F(PagesViews, TheReviewsPageShowsTheSummaryTheRowsAndTheirButtons) {
    // The second argument becomes the review's waiting draft, which the page shows after "tandro’s
    // draft:" and which turns the row's button into the one for checking and sending.
    auto waiting = review("r1", "Thank you, Maya!");
    auto answered = review("r2");
    // With no author the row falls back to "Someone".
    answered.author = std::nullopt;
    answered.rating = std::nullopt;
    answered.replied = true;
    answered.reply = Review::Reply{"Thanks for coming!", "2026-03-15T10:00:00Z"};
    // A draft on a review that already has its reply must stay off the page; its text is looked
    // for further down and must not be found.
    answered.draft = Review::Draft{"d2", "Unused", false};
    auto plain = review("r3");
    plain.text = "";
    // This time has no zone, so the moment it stands for is not known and the row shows no date.
    // The fourth review below has the same clock time with an offset and does show one.
    plain.at = "2026-03-14T09:30:00";
    auto answer = reviews({waiting, answered, plain});
    answer.rating.emplace(4.0);
    answer.waiting = 1;
    // A missing total is written as "0 reviews", even though four rows are listed.
    answer.reviewCount = std::nullopt;
    answer.reviews.push_back(review("r4"));
    answer.reviews.back().at = "2026-03-14T09:30:00+01:00";
    ::tandro::feature_test::FeatureFixture::answer("marketing/reviews",
                                                   Step::json(200, json::encode(answer)));
    auto& host = mount(ReviewsPage{model});
    host.settle();
    EXPECT_TRUE(host.has(by::text("4.0")));
    EXPECT_TRUE(host.has(by::text("0 reviews")));
    EXPECT_TRUE(host.has(by::text("waiting for a reply")));
    EXPECT_TRUE(host.has(by::text("new in 30 days")));
    EXPECT_TRUE(host.has(by::text("tandro\u2019s draft: Thank you, Maya!")));
    EXPECT_TRUE(host.has(by::text("You replied: Thanks for coming!")));
    EXPECT_FALSE(host.has(by::text("Draft: Unused")));
    EXPECT_TRUE(host.has(by::text("Someone")));
    EXPECT_EQ(host.count(by::text("Mar 14")), 3u); // the date without a zone shows none
    EXPECT_TRUE(host.has(by::button("Check and send the reply")));
    // Four rows give two of these buttons: r3 and r4 have neither a draft nor a reply. r1 has the
    // button for its draft instead, and r2 is already answered.
    EXPECT_EQ(host.count(by::button("Reply")), 2u);

    // Busy is kept by id, so only the row of r1 is locked. The first "Reply" button belongs to
    // another row and has to stay usable.
    model->busyId = std::string("r1");
    host.settle();
    EXPECT_FALSE(host.find(by::button("Check and send the reply")).enabled());
    EXPECT_TRUE(host.findAll(by::button("Reply")).front().enabled());

    // The reviews are still in the answer when the Google flag goes off, yet the rows disappear
    // and the connect button is shown.
    answer.google = false;
    model->reviews = answer;
    host.settle();
    EXPECT_TRUE(host.has(by::button("Connect Google")));
    EXPECT_FALSE(host.has(by::text("Someone")));
}

// The sheet needs a lock of its own. The model clears busyId as soon as the reply is accepted, but
// the sheet stays open until the reload is done, and a second press in that gap would otherwise
// post the reply twice.
TEST_F(PagesViews, TheReplySheetStartsFromTheDraftAndSendsOneReplyForADoublePress) {
    auto drafted = review("r1", "Thank you, Maya!");
    ::tandro::feature_test::FeatureFixture::answer("marketing/reviews",
                                                   Step::json(200, json::encode(reviews({drafted}))));
    ::tandro::feature_test::FeatureFixture::answer(
        "marketing/reviews/r1/reply", Step::json(200, R"({"outcome":"sent","message":"Posted."})"));
    auto& host = mount(ReviewsPage{model});
    host.settle();
    // The page has to be read once before the delayed answer for the same path is set, or the
    // first load would wait five seconds as well and there would be no row to tap.
    host.find(by::button("Check and send the reply")).tap();
    auto sheet = host.sheet();
    EXPECT_EQ(sheet.find(by::kind(ui::Kind::TextField)).value(), "Thank you, Maya!");
    EXPECT_TRUE(sheet.has(by::label("4 out of 5 stars")));

    // The follow-up read holds on: busy is already clear, the sheet's own flag still holds Send.
    ::tandro::feature_test::FeatureFixture::answer(
        "marketing/reviews", Step::json(200, json::encode(reviews({drafted}))).after(5));
    sheet.find(by::button("Send")).tap();
    // These two lines pin down the gap itself: the reply is finished and the reload is still
    // running. Without them the second tap could land before or after it and prove nothing.
    EXPECT_EQ(model->busyId.peek(), std::nullopt);
    EXPECT_TRUE(model->loading.peek());
    host.sheet().find(by::button("Send")).tap();
    EXPECT_EQ(sent("marketing/reviews/r1/reply").size(), 1u);
    // Lets the delayed read finish. Only then does the sheet close and leave the confirmation on
    // the page.
    host.advance(rt::secs(5));
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.has(by::text("Posted.")));
}

TEST_F(PagesViews, ADraftReplacesTheTypedTextAndBlanksCannotBeSent) {
    auto plain = review("r1");
    ::tandro::feature_test::FeatureFixture::answer("marketing/reviews",
                                                   Step::json(200, json::encode(reviews({plain}))));
    ::tandro::feature_test::FeatureFixture::answer(
        "marketing/reviews/r1/draft",
        Step::json(
            200,
            R"({"draft":{"id":"d9","threadId":"t","body":"Thanks, Maya!","tandro":true,"held":false}})"));
    auto& host = mount(ReviewsPage{model});
    host.settle();
    host.find(by::button("Reply")).tap();
    auto field = host.sheet().find(by::kind(ui::Kind::TextField));
    EXPECT_EQ(field.value(), "");
    // Spaces and line breaks alone count as blank, so Send stays off although the field isn't
    // empty.
    field.setText(" \n ");
    EXPECT_FALSE(host.sheet().find(by::button("Send")).enabled());
    host.sheet().find(by::button("Ask tandro for a draft")).tap();
    // The draft takes the place of what was typed and isn't added to it; the blanks from before
    // are gone and Send comes on.
    EXPECT_EQ(host.sheet().find(by::kind(ui::Kind::TextField)).value(), "Thanks, Maya!");
    EXPECT_TRUE(host.sheet().find(by::button("Send")).enabled());
    auto noDraft = reviews({plain});
    // The model changes while the sheet is open, and the draft button has to follow it without the
    // sheet being opened again.
    noDraft.canDraft = false;
    model->reviews = noDraft;
    host.settle();
    EXPECT_FALSE(host.sheet().find(by::button("Ask tandro for a draft")).enabled());
}

// Social.

TEST_F(PagesViews, TheSocialPageShowsPostsWithTheirStatesDetailsAndActions) {
    // A post that has gone out and has no title. The row uses its state word as the title, so
    // "Out" appears twice on the page, which the count below relies on.
    auto out = post("p2", "Gone out.");
    out.out = true;
    out.title = "";
    out.shown = Post::Shown("out");
    out.status = Post::Status("done");
    auto bad = post("p3", "Failed.");
    bad.shown = Post::Shown("bad");
    // A post without a date gets the words "when it’s scheduled" in place of a day, followed by
    // its networks.
    bad.date = std::nullopt;
    // Only the network's key is given, with nothing else to name the account, and the row makes
    // "Mastodon" from it.
    bad.networks = {Post::Network{"mastodon", {}, {}, {}, {}}};
    ::tandro::feature_test::FeatureFixture::answer(
        "marketing/social/posts", Step::json(200, json::encode(socialList({post("p1"), out, bad}))));
    auto& host = mount(SocialPage{model});
    host.settle();
    EXPECT_TRUE(host.has(by::text("3 of 10 posts this month on your plan.")));
    // The gap before AM is a narrow no-break space, U+202F. An ordinary space here would look the
    // same in an editor and never match.
    EXPECT_TRUE(host.has(by::text("Fri, Mar 14, 9:30\u202FAM \u00B7 Facebook \u00B7 Google")));
    EXPECT_TRUE(host.has(by::text("when it\u2019s scheduled \u00B7 Mastodon")));
    EXPECT_EQ(host.count(by::text("Out")), 2u); // title and state of a post without a title
    EXPECT_EQ(host.find(by::text("Didn\u2019t go out")).color(), "badText");
    EXPECT_EQ(host.findAll(by::text("Waiting for your OK")).front().color(), "attnText");
    // Of three posts only p1 and p3 can still be approved or changed; p2 has already gone out and
    // offers neither.
    EXPECT_EQ(host.count(by::button("Approve")), 2u);
    EXPECT_EQ(host.count(by::button("Change")), 2u);
    EXPECT_TRUE(host.has(by::button("New post")));

    model->busyId = std::string("p1");
    host.settle();
    // The buttons come in row order, so the first belongs to p1, which is busy, and the last to
    // p3, which is not.
    EXPECT_FALSE(host.findAll(by::button("Approve")).front().enabled());
    EXPECT_TRUE(host.findAll(by::button("Approve")).back().enabled());

    auto limited = socialList({post("p1")});
    // With no limit there is nothing to count against, so the whole allowance line goes instead of
    // showing a number without its total.
    limited.limit = std::nullopt;
    // Both permissions are withdrawn at once, which takes the buttons away altogether instead of
    // greying them out.
    limited.can = {false, false};
    model->social = limited;
    host.settle();
    EXPECT_FALSE(host.has(by::text("3 of 10 posts this month on your plan.")));
    EXPECT_FALSE(host.has(by::button("Approve")));
    EXPECT_FALSE(host.has(by::button("Change")));
    EXPECT_FALSE(host.has(by::button("New post")));
}

TEST_F(PagesViews, DeleteAsksFirstAndAFilterReadsAgain) {
    ::tandro::feature_test::FeatureFixture::answer("marketing/social/posts",
                                                   Step::json(200, json::encode(socialList({post("p1")}))));
    auto& host = mount(SocialPage{model});
    host.settle();
    host.find(by::button("Delete")).tap();
    EXPECT_EQ(host.dialog().title, "Delete this post?");
    // Cancel must send nothing and leave the row where it was, so that the second round can start
    // from the same button.
    host.answer("Cancel");
    EXPECT_TRUE(sent("marketing/social/posts/p1").empty());
    EXPECT_TRUE(host.has(by::button("Delete")));

    host.find(by::button("Delete")).tap();
    host.answer("Delete");
    EXPECT_EQ(sent("marketing/social/posts/p1").size(), 1u);

    // Counted after the delete, so that the reads made up to here don't matter and only the
    // filter's own read is measured.
    const auto reads = sent("marketing/social/posts").size();
    host.find(by::kind(ui::Kind::Picker)).select("Drafts");
    EXPECT_EQ(sent("marketing/social/posts").size(), reads + 1);
    EXPECT_EQ(query(sent("marketing/social/posts").back()), "show=drafts");
    // Choosing the filter that is already chosen is not a change and causes no further read.
    host.find(by::kind(ui::Kind::Picker)).select("Drafts");
    EXPECT_EQ(sent("marketing/social/posts").size(), reads + 1);
}

TEST_F(PagesViews, TheNewPostSheetPicksWorkingAccountsAndSendsThemInTheListsOrderOnce) {
    ::tandro::feature_test::FeatureFixture::answer("marketing/social/posts",
                                                   Step::json(200, json::encode(socialList({}))));
    auto& host = mount(SocialPage{model});
    host.settle();
    EXPECT_TRUE(host.has(by::text("Nothing here yet.")));
    host.find(by::button("New post")).tap();
    auto sheet = host.sheet();
    // The sheet lists three accounts and starts with the first two on. The third is off and has to
    // be switched on by hand.
    const auto toggles = sheet.findAll(by::kind(ui::Kind::Toggle));
    ASSERT_EQ(toggles.size(), 3u);
    EXPECT_TRUE(toggles[0].isOn());
    EXPECT_TRUE(toggles[1].isOn());
    EXPECT_FALSE(toggles[2].isOn());
    EXPECT_TRUE(sheet.has(by::text("Facebook \u00B7 @juniperyoga")));
    EXPECT_TRUE(sheet.has(by::text("3 of 10 posts this month on your plan.")));
    // Accounts are already picked, so it is the missing text that keeps both buttons off.
    EXPECT_FALSE(sheet.find(by::button("Schedule")).enabled());
    EXPECT_FALSE(sheet.find(by::button("Save as a draft")).enabled());

    // The toggles go first off, third on, first on again. Kept in the order of picking, the
    // accounts would be a2, a3, a1; the body checked below must still say a1, a2, a3, the order of
    // the list.
    toggles[0].toggle();
    host.sheet().findAll(by::kind(ui::Kind::Toggle))[2].toggle();
    host.sheet().findAll(by::kind(ui::Kind::Toggle))[0].toggle();
    host.sheet().find(by::label("What the post says")).setText("Spring classes start Monday.");
    auto created = post("p9");
    ::tandro::feature_test::FeatureFixture::answer("marketing/social/posts",
                                                   Step::json(201, postAnswer(created)));
    // Creating a post and reading the list use the same path, so one fixed answer can't serve
    // both. The queue gives the first request, the create, its 201 and the second, the reload, a
    // list that takes five seconds.
    transport->enqueue(Step::json(201, postAnswer(created)));
    transport->enqueue(Step::json(200, json::encode(socialList({created}))).after(5));
    host.sheet().find(by::button("Schedule")).tap();
    host.sheet().find(by::button("Schedule")).tap(); // during the read that follows: nothing more goes
    host.advance(rt::secs(5));
    const auto posts = sent("marketing/social/posts");
    // The recorded requests for this path mix reads and creates; only the POSTs tell whether the
    // double press sent one post or two.
    std::vector<HttpRequest> creates;
    for (const auto& r : posts)
        if (r.method == "POST")
            creates.push_back(r);
    ASSERT_EQ(creates.size(), 1u);
    // The test never touches the time setting, so "next" is what an untouched sheet sends when
    // Schedule is pressed.
    EXPECT_EQ(creates[0].body, R"({"text":"Spring classes start Monday.","accountIds":["a1","a2","a3"],)"
                               R"("when":{"kind":"next"},"intent":"schedule"})");
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.has(by::text("Scheduled for Fri, Mar 14, 9:30\u202FAM.")));
}

TEST(PagesWallClock, ADayAndTimeAreWrittenInPosixFormOnThisComputersClock) {
    // The expected moments are built in the zone of the machine running the test, so the results
    // hold wherever it runs.
    const Calendar here(TimeZone::current().identifier());
    // Seconds are cut off and not rounded. Rounding 23:59:45 up would give 00:00 and move the post
    // to the first of January.
    EXPECT_EQ(NewPostSheet::wallClock(*here.date(2026, 12, 31, 23, 59, 45)),
              (std::pair<std::string, std::string>{"2026-12-31", "23:59"}));
    // Single digits are padded with a zero: day 5 becomes "05" and minute 7 becomes "07".
    EXPECT_EQ(NewPostSheet::wallClock(*here.date(2026, 10, 5, 14, 7, 0)),
              (std::pair<std::string, std::string>{"2026-10-05", "14:07"}));
    // Read back the same way, whatever the person's locale.
    EXPECT_EQ(CampaignSheet::date("2026-03-04", "09:30"), here.date(2026, 3, 4, 9, 30));
    // A day without a time is not enough to make a moment, and neither are two empty strings; both
    // give no value instead of a guess at midnight.
    EXPECT_EQ(CampaignSheet::date("2026-03-04", ""), std::nullopt);
    EXPECT_EQ(CampaignSheet::date("", ""), std::nullopt);
}

TEST_F(PagesViews, TheEditSheetStartsFromThePostAndSavesItsText) {
    auto noDay = post("p1");
    noDay.date = std::nullopt;
    ::tandro::feature_test::FeatureFixture::answer("marketing/social/posts",
                                                   Step::json(200, json::encode(socialList({noDay}))));
    ::tandro::feature_test::FeatureFixture::answer("marketing/social/posts/p1",
                                                   Step::json(200, postAnswer(post("p1", "New words"))));
    auto& host = mount(SocialPage{model});
    host.settle();
    host.find(by::button("Change")).tap();
    auto sheet = host.sheet();
    EXPECT_EQ(sheet.find(by::kind(ui::Kind::TextField)).value(), noDay.text);
    EXPECT_TRUE(
        sheet.has(by::text("Goes out when it\u2019s scheduled. Photos and the day are changed on the web.")));
    sheet.find(by::kind(ui::Kind::TextField)).setText("  ");
    // Two spaces count as no text at all, so Save is off.
    EXPECT_FALSE(host.sheet().find(by::button("Save")).enabled());
    host.sheet().find(by::kind(ui::Kind::TextField)).setText(" New words");
    host.sheet().find(by::button("Save")).tap();
    // Blanks are only looked at to decide whether Save is on. The text itself is sent as typed,
    // with its leading space kept.
    EXPECT_EQ(sent("marketing/social/posts/p1").at(0).body, R"({"text":" New words"})");
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.has(by::text("Saved.")));
}

// E-mail.

TEST_F(PagesViews, TheEmailPageShowsPlanPausedLineAndCampaignLines) {
    auto sent_ = campaign("c1", "scheduled");
    // The four figures are sent, recipients, clicked and left the list, as in "Sent to 120 of 125
    // · 14 clicked · 2 left the list". Having them is enough for that line to show, although the
    // status still says scheduled.
    sent_.numbers = Campaign::Numbers{120, 125, 14, 2};
    auto later = campaign("c2", "scheduled");
    // Day and time arrive as two plain strings, and the page joins them into "Wed, Mar 4, 9:30
    // AM".
    later.date = std::string("2026-03-04");
    later.time = std::string("09:30");
    later.subject = std::nullopt;
    // A status the page has no words for is still shown, with only its first letter raised:
    // "needs_review" becomes "Needs_review".
    auto answer = emails({sent_, later, campaign("c3", "needs_review")});
    answer.paused = true;
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns",
                                                   Step::json(200, json::encode(answer)));
    auto& host = mount(EmailPage{model});
    host.settle();
    // Found by a part of the sentence and then compared in full, so a change of wording fails with
    // the actual text printed.
    EXPECT_EQ(host.find(by::textContaining("Sending is paused")).text(),
              "Sending is paused for this business. Write to support@tandro.app to find out why.");
    EXPECT_TRUE(host.has(by::text("120 of 1000 emails this month on your plan.")));
    EXPECT_TRUE(host.has(by::text("Sent to 120 of 125 \u00B7 14 clicked \u00B7 2 left the list")));
    EXPECT_TRUE(host.has(by::text("Goes out Wed, Mar 4, 9:30\u202FAM")));
    EXPECT_TRUE(host.has(by::text("Needs_review")));
    EXPECT_TRUE(host.has(by::button("New email")));
}

TEST_F(PagesViews, TheCampaignSheetSchedulesTheSuggestedMomentInPosixFormWhateverTheLocale) {
    auto c = campaign("c1");
    auto opened = detail(c);
    // The first list holds what blocks sending and the second what is only worth knowing. With
    // just the second filled, the note is shown under "Before it goes" and Send now stays on.
    opened.checks = MarketingEmailCampaignResponse::Checks{{}, {"The footer has no address."}};
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns",
                                                   Step::json(200, json::encode(emails({c}))));
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns/c1",
                                                   Step::json(200, json::encode(opened)));
    ::tandro::feature_test::FeatureFixture::answer(
        "marketing/email/campaigns/c1/send",
        Step::json(200, json::encode(MarketingEmailCampaignSendResponse{{campaign("c1", "scheduled")}})));
    auto options = window();
    // Thai dates commonly count years in the Buddhist era, where 2026 is 2569. The request must
    // carry 2026-03-04 all the same, so the day can't be written with the reader's locale.
    options.environment.locale = "th_TH";
    auto& host = mount(EmailPage{model}, options);
    host.settle();
    host.find(by::text("Spring newsletter")).tap();
    auto sheet = host.sheet();
    EXPECT_TRUE(sheet.has(by::text("240 people")));
    EXPECT_TRUE(sheet.has(by::text("Before it goes")));
    EXPECT_TRUE(sheet.has(by::button("Change it on the web")));
    EXPECT_TRUE(sheet.find(by::button("Send now")).enabled());
    // This button opens the choice of a moment and sends nothing yet; "Schedule it" does the
    // sending. No day or time is entered here, so the body below shows the moment the sheet
    // suggests.
    sheet.find(by::button("Schedule\u2026")).tap();
    // The reload after the send holds on: busy is already clear, the sheet's own flag still holds.
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns",
                                                   Step::json(200, json::encode(emails({c}))).after(5));
    host.sheet().find(by::button("Schedule it")).tap();
    // Pressed again while the delayed reload runs. One recorded send below shows that the press
    // had no effect.
    host.sheet().find(by::button("Schedule it")).tap();
    host.advance(rt::secs(5));
    const auto sends = sent("marketing/email/campaigns/c1/send");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].body, R"({"at":{"date":"2026-03-04","time":"09:30"}})");
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
}

TEST_F(PagesViews, ABlockedCampaignCanStillBeCancelledAndTheSheetCloses) {
    auto c = campaign("c1");
    // The buttons follow the actions the service lists. With only "unschedule" there is a cancel
    // button and no Send now.
    c.actions = {Campaign::Action("unschedule")};
    auto opened = detail(c);
    // An entry in the first list is a blocker and brings up the line about the red lines.
    // Cancelling has to work regardless, since it doesn't send the campaign.
    opened.checks = MarketingEmailCampaignResponse::Checks{{"The subject is empty."}, {}};
    // This adds a version in another language, and the sheet heads it with its tag in capitals.
    opened.versions.push_back({"fr-CH", "Quoi de neuf", ""});
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns",
                                                   Step::json(200, json::encode(emails({c}))));
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns/c1",
                                                   Step::json(200, json::encode(opened)));
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns/c1/cancel",
                                                   refusal(409, "conflict", "It has gone out."));
    auto& host = mount(EmailPage{model});
    host.settle();
    host.find(by::text("Spring newsletter")).tap();
    auto sheet = host.sheet();
    EXPECT_TRUE(sheet.has(by::text("Fix the red lines first. They\u2019re changed on the web.")));
    EXPECT_TRUE(sheet.has(by::text("FR-CH")));
    EXPECT_FALSE(sheet.has(by::button("Send now")));
    sheet.find(by::button("Cancel sending")).tap();
    // The service refuses with a 409, and the sheet closes even so. The refusal's message is then
    // read on the page behind it.
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.has(by::text("It has gone out.")));
}

TEST_F(PagesViews, TheNewEmailSheetFollowsTheWritingHelpAndStartsOneCampaignInTheServicesOrder) {
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns",
                                                   Step::json(200, json::encode(emails({}))));
    auto choices = newEmailChoices();
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/new",
                                                   Step::json(200, json::encode(choices)));
    auto& host = mount(EmailPage{model});
    host.settle();
    EXPECT_TRUE(host.has(by::text("No emails yet.")));
    host.find(by::button("New email")).tap();
    auto sheet = host.sheet();
    EXPECT_TRUE(sheet.has(by::text("20% off spring passes with code SPRING20, until Thu, Apr 30")));
    EXPECT_TRUE(sheet.has(by::text("Mat, Block")));
    // The newsletter tile names its month when the number is a real one; the call with 13 near the
    // end shows what happens otherwise.
    EXPECT_TRUE(sheet.has(by::text("What\u2019s new this March")));
    EXPECT_TRUE(sheet.findAll(by::kind(ui::Kind::Button)).size() > 4);
    EXPECT_TRUE(sheet.has(by::button("Write it")));
    EXPECT_TRUE(sheet.has(by::text("French (Switzerland)")));

    // Tick French, then pick the products tile and send once, though pressed twice.
    host.sheet().findAll(by::kind(ui::Kind::Toggle)).back().toggle();
    // The tile is chosen by tapping its title. The body below names it by its key, "products".
    host.sheet().find(by::text("Your products")).tap();
    auto made = detail(campaign("c7"));
    // As with new posts, creating and listing share a path, so the queue has to hold the 201 first
    // and the slow list second.
    transport->enqueue(Step::json(201, json::encode(made)));
    transport->enqueue(Step::json(200, json::encode(emails({campaign("c7")}))).after(5));
    host.sheet().find(by::button("Write it")).tap();
    host.sheet().find(by::button("Write it")).tap();
    host.advance(rt::secs(5));
    std::vector<HttpRequest> creates;
    for (const auto& r : sent("marketing/email/campaigns"))
        if (r.method == "POST")
            creates.push_back(r);
    ASSERT_EQ(creates.size(), 1u);
    // English is in the list without being ticked in this test, as it was on from the start. The
    // ticked fr-CH comes after it.
    EXPECT_EQ(creates[0].body, R"({"tile":"products","languages":["en","fr-CH"],"writer":"tandro"})");
    // The new campaign's sheet follows.
    host.settle();
    // A sheet is open again at this point, but it is a different one; the Close button tells it
    // from the sheet that started the campaign.
    ASSERT_TRUE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.sheet().has(by::button("Close")));

    choices.tandro = {true, true, false};
    choices.languages = {{"en", false}};
    // There is no month 13, so the line falls back to "this month" instead of looking up a name
    // that doesn't exist.
    EXPECT_EQ(
        NewEmailSheet::line({MarketingEmailNewResponse::Tile::Key("newsletter"), {}, {}, std::int64_t{13}},
                            text::Locale("en_US")),
        "What\u2019s new this month");
    // A tile key the app doesn't know gets the title of the blank start, so a new kind sent by the
    // service still has a usable tile.
    EXPECT_EQ(NewEmailSheet::title({MarketingEmailNewResponse::Tile::Key("poster"), {}, {}, {}}),
              "Start blank");
    // A language without a name of its own here is shown by its tag, unchanged.
    EXPECT_EQ(NewEmailSheet::language("de-AT"), "de-AT");
}

TEST_F(PagesViews, UsedUpWritingHelpStartsFromTemplateWordsAndOneUncheckedLanguageBlocksTheStart) {
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/campaigns",
                                                   Step::json(200, json::encode(emails({}))));
    auto choices = newEmailChoices();
    // The last flag is the one that says whether writing help is left. Turning it off changes the
    // explanation and turns the button from "Write it" into "Start the draft".
    choices.tandro = {true, true, false};
    // One language leaves nothing to choose, so the Languages part is hidden. Its false flag still
    // counts and keeps the start button off.
    choices.languages = {{"en", false}};
    ::tandro::feature_test::FeatureFixture::answer("marketing/email/new",
                                                   Step::json(200, json::encode(choices)));
    auto& host = mount(EmailPage{model});
    host.settle();
    host.find(by::button("New email")).tap();
    auto sheet = host.sheet();
    EXPECT_TRUE(
        sheet.has(by::text("This month\u2019s writing help is used up. It starts with template words.")));
    EXPECT_FALSE(sheet.has(by::text("Languages")));
    EXPECT_FALSE(sheet.find(by::button("Start the draft")).enabled());
    host.sheet().find(by::button("Cancel")).tap();
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
}

} // namespace
