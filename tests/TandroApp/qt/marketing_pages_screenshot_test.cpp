/*
 * Renders the reviews, social and email pages and their sheets to PNG files, with data that
 * travels as JSON through a loopback server, the HTTP client and one shared model. The helpers
 * build the answers, pump runs the event loop until the model has what a view needs, and draw
 * turns a view into an image. A page is drawn before the sheets that depend on it, because those
 * sheets take their item from what the page loaded into the model.
 */
#include "qt_test_support.hpp"

#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/marketing/marketing_pages_model.hpp"
#include "TandroApp/marketing/pages/email_page.hpp"
#include "TandroApp/marketing/pages/reviews_page.hpp"
#include "TandroApp/marketing/pages/social_page.hpp"
#include "api/adapters/memory_token_store.hpp"
#include "api/client/api_client.hpp"
#include "api/client/http_transport.hpp"
#include "base/async/qt/qt_main_executor.hpp"
#include "base/json/json.hpp"
#include "base/log/memory_sink.hpp"
#include "tests/TandroApp/marketing/pages_answers.hpp"
#include "tests/support/loopback_server.hpp"
#include "ui/qt/windows/screenshot.hpp"
#include "ui/qt/windows/view_host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <functional>
#include <memory>
#include <string>

using namespace tandro;

namespace {

using namespace pages_test;

Review said(std::string id, std::string author, std::int64_t stars, std::string text) {
    Review r = review(std::move(id));
    r.author = std::move(author);
    r.rating.emplace(stars);
    r.text = std::move(text);
    return r;
}

// Covers three states of a review: one with a draft, one with neither draft nor reply, and one
// already answered. The drafted review comes first because the reply sheet is later opened on
// element 0.
std::string reviewsJSON() {
    auto drafted = said("r1", "Maya R.", 5, "Lovely class, the teacher knew everyone by name.");
    drafted.draft = Review::Draft{"d1", "Thank you, Maya! See you on Monday.", true};
    auto answered = said("r2", "Sam K.", 4, "Great studio, a bit warm in the afternoon.");
    answered.replied = true;
    answered.reply = Review::Reply{"Thanks Sam, we have a new fan coming in April.", "2026-03-15T10:00:00Z"};
    return json::encode(reviews({drafted, said("r3", "Lee", 3, "Good, but parking is hard."), answered}));
}

// The out flag is derived from shown, so the two can't disagree: "out" gives true, while
// "waiting", "scheduled" and "bad" give false. It reads p.shown and not the parameter, which has
// been moved from by then.
Post titled(std::string id, std::string title, std::string shown, std::string status, std::string text) {
    Post p = post(std::move(id), std::move(text));
    p.title = std::move(title);
    p.shown = Post::Shown(std::move(shown));
    p.status = Post::Status(std::move(status));
    p.out = p.shown.rawValue == "out";
    return p;
}

// Gives four posts, each with a different shown value, and leaves the title of p2 empty so that an
// untitled post is drawn too. The first one, p1, is what the edit sheet opens.
std::string socialJSON() {
    return json::encode(
        socialList({titled("p1", "Spring classes", "waiting", "waiting_approval",
                           "Spring classes start Monday. Bring a friend, the first class is on us."),
                    titled("p2", "", "scheduled", "approved", "Our new evening class is on Thursdays at 7."),
                    titled("p3", "Mat sale", "bad", "approved", "All mats 20% off this weekend."),
                    titled("p4", "Welcome", "out", "done", "Welcome to our new teachers!")}));
}

Campaign named(std::string id, std::string name, std::string status) {
    Campaign c = campaign(std::move(id), std::move(status));
    c.name = std::move(name);
    return c;
}

// The campaign c1 must stay first: the campaign sheet opens element 0, and c1 is the one id whose
// detail the server below answers. The scheduled campaign carries a date and time, the sent one
// its numbers.
std::string emailsJSON() {
    auto sent = named("c2", "February news", "sent");
    sent.numbers = Campaign::Numbers{120, 125, 14, 2};
    auto later = named("c3", "Mat sale", "scheduled");
    later.date = std::string("2026-03-20");
    later.time = std::string("08:00");
    return json::encode(emails({named("c1", "Spring newsletter", "review"), later, sent}));
}

// The detail of c1, built on the same id, name and status as its entry in the list. It adds a
// second language version and one failed-looking check message, so the sheet has more than the
// plain case to lay out.
std::string campaignJSON() {
    auto d = detail(named("c1", "Spring newsletter", "review"));
    d.versions.push_back({"fr-CH", "Quoi de neuf ce printemps", "Trois nouveaux cours"});
    d.checks = MarketingEmailCampaignResponse::Checks{{}, {"The footer has no postal address."}};
    d.suggested = {"2026-03-18", "09:30"};
    return json::encode(d);
}

// Gives up after 10 seconds without reporting it, so callers check the model themselves
// afterwards. With a condition that is true from the start the loop is skipped and just the
// settling step runs.
void pump(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    test::settle();
}

// Locale and time zone are fixed so that the picture doesn't follow the machine's settings. The
// window is shown before pumping, so a view can start its loading while ready is being polled, and
// it is flushed before rendering so that late model changes reach the image. The window ends with
// the call; what must outlast it belongs in the model.
QImage draw(ui::Node view, int width, int height, const std::function<bool()>& ready) {
    ui::Environment env;
    env.locale = "en_US";
    env.timeZone = "America/Toronto";
    ui::qt::ViewHost window(env, log::Logger("tandro", "ui"), nullptr, &kit::resolve);
    window.resize(width, height);
    window.mount(std::move(view));
    window.show();
    pump(ready);
    window.flushNow();
    return ui::qt::renderWindow(window);
}

} // namespace

// The three pages filled from a server on 127.0.0.1, and each one's sheets, kept under test-artifacts/.
TEST(PagesScreenshot, TheReviewsSocialAndEmailPagesWithTheirSheets) {
    qt_test::application();
    // Installed before the client and the model exist, and declared before them, so it also
    // outlives them.
    rt::qt::QtMainExecutor executor;
    executor.install();
    // Collects the log during the drawing, for the check on colour tokens at the end.
    auto sink = std::make_shared<log::MemorySink>();
    log::ScopedSink scoped(sink);

    test::LoopbackServer server;
    server.setHandler([&](const test::RecordedRequest& r) {
        // Routes on the path without its query: "/a?x=1" becomes "/a". Without a question mark
        // find returns npos, and substr then keeps the whole target.
        const std::string path = r.target.substr(0, r.target.find('?'));
        if (path == "/api/m/v1/marketing/reviews")
            return test::Reply::json(200, reviewsJSON());
        if (path == "/api/m/v1/marketing/social/posts")
            return test::Reply::json(200, socialJSON());
        if (path == "/api/m/v1/marketing/email/campaigns")
            return test::Reply::json(200, emailsJSON());
        if (path == "/api/m/v1/marketing/email/campaigns/c1")
            return test::Reply::json(200, campaignJSON());
        if (path == "/api/m/v1/marketing/email/new")
            return test::Reply::json(200, json::encode(newEmailChoices()));
        return test::Reply::json(404, "{}");
    });
    auto client = std::make_shared<APIClient>(
        APIClient::Configuration(server.url(), "ua"),
        std::make_shared<MemoryTokenStore>(StoredSession{"tok", "s-1", "2027-01-01T00:00:00.000Z", "u-1",
                                                         "Ada Quill", "ada@example.com", false},
                                           "dev-1"),
        std::shared_ptr<HttpTransport>(makeCurlTransport()));
    auto model = std::make_shared<MarketingPagesModel>(client, std::string("org-1"));
    model->locale = text::Locale("en_US");

    // A failed ASSERT leaves just this lambda, not the test: a null image is recorded as a failure
    // and not saved, and the following pictures are still drawn.
    const auto save = [](const QImage& image, const std::string& name) {
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(qt_test::artifact(name), "PNG"));
    };
    save(draw(ReviewsPage{model}, 720, 820, [&] { return model->reviews.peek().has_value(); }),
         "marketing-reviews.png");
    // The wait in draw may have timed out, and the next line dereferences the optional, so the
    // test has to stop here if it is empty. The social and email parts below do the same.
    ASSERT_TRUE(model->reviews.peek());
    // The sheet works on data already loaded, so its ready condition is simply true.
    save(draw(ReplySheet{model, model->reviews.peek()->reviews.at(0), [] {}}, 460, 520, [] { return true; }),
         "marketing-reply-sheet.png");

    save(draw(SocialPage{model}, 720, 900, [&] { return model->social.peek().has_value(); }),
         "marketing-social.png");
    ASSERT_TRUE(model->social.peek());
    save(draw(NewPostSheet{model, *model->social.peek(), [] {}}, 480, 760, [] { return true; }),
         "marketing-new-post-sheet.png");
    save(draw(EditPostSheet{model, model->social.peek()->posts.at(0), [] {}}, 460, 420, [] { return true; }),
         "marketing-edit-post-sheet.png");

    save(draw(EmailPage{model}, 720, 640, [&] { return model->email.peek().has_value(); }),
         "marketing-email.png");
    ASSERT_TRUE(model->email.peek());
    // The list entry isn't enough for this sheet: it waits until the model also holds the
    // campaign's detail, fetched separately from the list.
    save(draw(CampaignSheet{model, model->email.peek()->campaigns.at(0), [] {}}, 460, 640,
              [&] { return model->campaign.peek().has_value(); }),
         "marketing-campaign-sheet.png");
    save(draw(NewEmailSheet{model, [](std::optional<Campaign>) {}}, 480, 820,
              [&] { return model->newEmail.peek().has_value(); }),
         "marketing-new-email-sheet.png");
    // Checked once after the eight drawings, which share the model and the log sink.
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_FALSE(sink->contains("unknown colour token"));
}
