/*
 * Mounts the settings views in a test host and checks what a person sees and which requests their
 * taps send. A fake transport answers by method and path, so a test sets its answers first, mounts
 * the view, lets it settle and then looks for texts and controls. The answers stay changeable
 * while a view is up, which is how a save can be answered differently from the read before it. The
 * first tests cover the main settings view with its consent, deletion, sign-out and login rows,
 * and the later ones the separate pages for team, notifications, business details, privacy and
 * memory.
 */
#include "TandroApp/settings/settings_model.hpp"
#include "TandroApp/settings/settings_pages_view.hpp"
#include "TandroApp/settings/settings_view.hpp"
#include "api/client/url_error.hpp"
#include "platform/autostart/fake_login_item.hpp"
#include "tests/TandroApp/session/session_fixture.hpp"
#include "tests/TandroApp/settings/settings_feature.hpp"
#include "ui/scene/app.hpp"
#include "ui/test/host.hpp"

#include <map>

using namespace tandro;
using namespace tandro::session_test;
using namespace tandro::settings_test;
namespace by = ui::test::by;

namespace {

// `trains` matters only when `accepted` is true, because the answer without consent lists no
// providers. The results are string literals, so the pointers stay valid.
const char* consentWith(bool accepted, bool trains) {
    if (!accepted)
        return R"({"consent":{"version":"v3","accepted":false},"disclosure":{"title":"T","lead":"L",
            "providers":[],"points":[],"revoke":"R"}})";
    return trains ? R"({"consent":{"version":"v3","accepted":true},"disclosure":{"title":"T","lead":"L",
            "providers":[{"name":"Mistral","does":"Answers questions","sends":["q"],"where":"EU","trains":true}],
            "points":[],"revoke":"Take it back any time."}})"
                  : R"({"consent":{"version":"v3","accepted":true},"disclosure":{"title":"T","lead":"L",
            "providers":[{"name":"Mistral","does":"Answers questions","sends":["q"],"where":"EU","trains":false}],
            "points":[],"revoke":"Take it back any time."}})";
}

// Builds the JSON by joining text without escaping. `blockers` goes straight between the array's
// brackets, so it must be empty or complete JSON objects with commas between them. An empty
// `eraseAt` leaves the key out instead of sending "". The 30 days and the date of 1 July 2026 are
// fixed, and the delete dialog's message is built from them.
std::string deletion(std::string status, std::string blockers, bool reauth, bool canRequest,
                     std::string eraseAt = "") {
    return R"({"deletion":{"status":")" + status + "\"" +
           (eraseAt.empty() ? "" : R"(,"eraseAt":")" + eraseAt + "\"") + R"(},"blockers":[)" + blockers +
           R"(],"canRequest":)" + (canRequest ? "true" : "false") + R"(,"reauthRequired":)" +
           (reauth ? "true" : "false") + R"(,"graceDays":30,"eraseAtIfRequested":"2026-07-01T00:00:00Z"})";
}

// The switch titled `title`.
ui::test::Element toggle(ui::test::Host& host, const std::string& title) {
    // Relies on the title being a direct child of its switch, and on a parent being there, since
    // the result is dereferenced unchecked.
    return *host.find(by::text(title)).parent();
}

struct SettingsViews : SessionFixture {
    std::map<std::string, FakeHttpTransport::Step> answers;
    std::shared_ptr<platform::FakeLoginItem> item = std::make_shared<platform::FakeLoginItem>();

    // The handler is in place before make(), so a request sent while the session is being built
    // already gets an answer. What follows works on the session that make() leaves behind, so it
    // has to come after.
    void SetUp() override {
        transport->setHandler([this](const HttpRequest& request) {
            // Routes here have no leading slash, as in "GET me/deletion"; a key written with one
            // would not match and the request would get the 404 below.
            const auto it = answers.find(request.method + " " + path(request));
            if (it != answers.end())
                return it->second;
            // Signing out works without every test preparing it. The map is searched first, so a
            // test can still give its own answer for this path.
            if (path(request) == "auth/session")
                return FakeHttpTransport::Step::json(200, R"({"signedOut":1})");
            return FakeHttpTransport::Step::json(404, R"({"error":{"code":"not_found","message":"No"}})");
        });
        make();
        // The fake stays reachable through `item`, which lets a test make the next change fail.
        session->loginItems =
            std::make_shared<LoginItems>(LoginItems{item, std::make_shared<app::OffMain>("test.workspace")});
        session->businesses = std::vector<Business>{Business{"b-1", "Corner Bikes", "owner", false}};
        session->space = Space::business("b-1");
        // The main settings view reads these three when mounted. Without them it would get 404s,
        // and the tests would see failure notes instead of the normal rows.
        answer("GET assistant/consent", 200, consentWith(true, false));
        answer("GET assistant/me", 200, R"({"me":{"answersOnly":true}})");
        answer("GET me/deletion", 200, deletion("none", "", false, true));
    }
    void answer(const std::string& route, int status, std::string body) {
        answers[route] = FakeHttpTransport::Step::json(status, std::move(body));
    }
    // Compares the whole route and keeps the order of sending, so back() is the latest matching
    // request.
    std::vector<HttpRequest> sent(const std::string& route) const {
        std::vector<HttpRequest> out;
        for (const auto& r : transport->requests())
            if (r.method + " " + path(r) == route)
                out.push_back(r);
        return out;
    }
    // The lambda holds its own copy of `session`, so the returned function doesn't depend on this
    // fixture's member.
    app::WebPage webPage() const {
        return [s = session](const std::string& path) { return s->webPage(path); };
    }
    // Settling right after mounting lets the reads that the view starts come in before the test
    // looks at it.
    void mount(ui::test::Host& host, ui::Node view) {
        host.mount(std::move(view));
        host.settle();
    }
};

TEST_F(SettingsViews, ThePersonalSpaceHasNoBusinessOrPrivacySection) {
    session->space = Space::me();
    ui::test::Host host;
    mount(host, SettingsView{session});
    EXPECT_FALSE(host.has(by::text("Business details")));
    EXPECT_FALSE(host.has(by::textContaining("Privacy and AI")));
    EXPECT_TRUE(host.has(by::text("Account")));
    EXPECT_TRUE(host.has(by::text("Ada Quill")));
    EXPECT_TRUE(host.has(by::text("ada@example.com")));
    EXPECT_TRUE(host.has(by::text("What tandro knows about you")));
    EXPECT_TRUE(host.has(by::text("Open tandro when you log in")));
    EXPECT_TRUE(host.has(by::text("0.1.0 (1)")));
    EXPECT_FALSE(host.has(by::text("Build"))); // a build without a commit
    // With no business there is no consent to ask about, so the section is absent and its read
    // isn't made either.
    EXPECT_TRUE(sent("GET assistant/consent").empty());
}

TEST_F(SettingsViews, TheBusinessSectionsFollowTheCurrentBusiness) {
    session->businesses = std::vector<Business>{Business{"b-1", "Corner Bikes", "owner", false},
                                                Business{"b-2", "Tea Room", "admin", false}};
    ui::test::Host host;
    mount(host, SettingsView{session});
    EXPECT_TRUE(host.has(by::text("Corner Bikes")));
    EXPECT_TRUE(host.has(by::text("Privacy and AI \u00b7 Corner Bikes")));
    for (const char* row :
         {"Business details", "Team and roles", "Notifications", "Privacy and data", "What tandro knows"})
        EXPECT_TRUE(host.has(by::text(row))) << row;
    EXPECT_TRUE(host.has(by::text("You agreed to how tandro uses AI here.")));
    // Comes from "answersOnly" in the assistant/me answer, not from the consent.
    EXPECT_TRUE(toggle(host, "Only answers").isOn());
    EXPECT_TRUE(host.has(by::text("Take it back any time.")));
    EXPECT_EQ(sent("GET assistant/consent").size(), 1u);

    // Has to be set before the switch, because changing the business makes the view read the
    // consent again.
    answer("GET assistant/consent", 200, consentWith(false, false));
    session->switchTo(Space::business("b-2"));
    host.settle();
    EXPECT_TRUE(host.has(by::text("Privacy and AI \u00b7 Tea Room")));
    EXPECT_TRUE(
        host.has(by::text("You haven\u2019t agreed to how tandro uses AI here, so Ask tandro is off.")));
    EXPECT_EQ(sent("GET assistant/consent").size(), 2u);
    // The second read names the new business, so the refusal shown belongs to Tea Room and not to
    // Corner Bikes.
    EXPECT_EQ(sent("GET assistant/consent").back().header("X-Korvanel-Org"), "b-2");
    host.find(by::button("Read and agree\u2026")).tap();
    EXPECT_TRUE(session->askOpen.peek());
}

TEST_F(SettingsViews, WhatGoesWhereNamesEachProvider) {
    for (const bool trains : {false, true}) {
        answer("GET assistant/consent", 200, consentWith(true, trains));
        // A new host per pass, so the view reads the consent afresh with that pass's answer.
        ui::test::Host host;
        mount(host, SettingsView{session});
        host.find(by::text("What goes where")).tap();
        EXPECT_TRUE(host.has(by::text("Mistral")));
        // The training remark is added only for a provider that doesn't train on the data. The
        // search takes the whole text, so "Where: EU" doesn't match the longer line.
        EXPECT_TRUE(
            host.has(by::text(trains ? "Where: EU" : "Where: EU \u00b7 Doesn\u2019t train AI on it")));
    }
}

TEST_F(SettingsViews, TheDeletionRowsTakeTheFirstCaseThatApplies) {
    const std::string blocker = R"({"kind":"transfer","message":"Finish the hand-over first."})";
    struct Case {
        std::string answer;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    // The first row has everything set at once, and the scheduled date wins over the blocker, the
    // sign-in request and the delete button. Without a schedule a blocker comes next, then the
    // need for a fresh sign-in, then the button. If none of these applies and no request is
    // allowed, neither delete text shows. The row heading "Delete my account" and the button with
    // its ellipsis are different texts, so one can be required while the other is ruled out. An
    // erase date that can't be read, such as "soon", is shown as received.
    const std::vector<Case> cases{
        {deletion("scheduled", blocker, true, true, "2026-08-01T00:00:00Z"),
         {"Your account will be erased on August 1, 2026.", "Keep my account"},
         {"Delete my account\u2026", "Finish the hand-over first."}},
        {deletion("scheduled", "", false, false, "soon"), {"Your account will be erased on soon."}, {}},
        {deletion("scheduled", "", false, false), {"Your account will be erased on ."}, {}},
        {deletion("none", blocker, true, true),
         {"Delete my account", "Finish the hand-over first."},
         {"Delete my account\u2026"}},
        {deletion("none", "", true, true),
         {"For your safety, sign out and sign back in first. Then come back here within 10 minutes."},
         {"Delete my account\u2026"}},
        {deletion("none", "", false, true), {"Delete my account\u2026"}, {"Delete my account"}},
        {deletion("none", "", false, false), {}, {"Delete my account\u2026", "Delete my account"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Replaces the default answer from SetUp before the view is mounted, since the view reads
        // it on mounting.
        answer("GET me/deletion", 200, c.answer);
        ui::test::Host host;
        mount(host, SettingsView{session});
        for (const auto& text : c.shown)
            EXPECT_TRUE(host.has(by::text(text))) << text;
        for (const auto& text : c.absent)
            EXPECT_FALSE(host.has(by::text(text))) << text;
    }
}

TEST_F(SettingsViews, DeletingAsksFirstAndSignsThisComputerOut) {
    // The "signedOut" in this answer goes with the local sign-out checked at the end.
    answer("POST me/deletion", 200, R"({"deletion":{},"signedOut":true})");
    ui::test::Host host;
    mount(host, SettingsView{session});
    host.find(by::button("Delete my account\u2026")).tap();
    EXPECT_EQ(host.dialog().title, "Delete your tandro account?");
    // The date comes from "eraseAtIfRequested" and the 30 from "graceDays", both in the deletion
    // answer given in SetUp.
    EXPECT_EQ(host.dialog().message,
              "It\u2019s erased on July 1, 2026, after 30 days. You\u2019re signed out "
              "everywhere now; signing in again before then keeps your account.");
    host.answer("Delete my account");
    host.settle();
    EXPECT_EQ(sent("POST me/deletion").size(), 1u);
    // One request is enough: the person is gone from the session without a separate sign-out by
    // the test.
    EXPECT_EQ(session->person.peek(), std::nullopt);
}

TEST_F(SettingsViews, SigningOutOffersThisComputerOrEveryDevice) {
    ui::test::Host host;
    mount(host, SettingsView{session});
    host.find(by::button("Sign out\u2026")).tap();
    EXPECT_EQ(host.dialog().title, "Sign out of tandro?");
    // Cancelling must leave the person signed in, and the dialog has to open again from the same
    // button afterwards.
    host.answer("Cancel");
    EXPECT_TRUE(session->person.peek());
    host.find(by::button("Sign out\u2026")).tap();
    host.answer("Sign out on all devices");
    host.settle();
    // Either method is accepted for the sign-out; what counts is that exactly one call was made.
    ASSERT_EQ(sent("POST auth/session").size() + sent("DELETE auth/session").size(), 1u);
    EXPECT_EQ(session->person.peek(), std::nullopt);
}

// Signed out there is no one to sign out and nothing of theirs to show: the way in instead.
TEST_F(SettingsViews, SignedOutTheAccountOffersASignInAndNothingOfAPerson) {
    // Signs out before the view exists, so this covers a view that starts without a person and not
    // one that loses them while open.
    run(session->signOut(false));
    ui::test::Host host;
    mount(host, SettingsView{session});
    EXPECT_TRUE(host.has(by::text("Account")));
    for (const char* gone : {"Sign out\u2026", "What tandro knows about you", "?"})
        EXPECT_FALSE(host.has(by::text(gone))) << gone;
    EXPECT_TRUE(host.has(by::text("Not signed in")));
    host.find(by::button("Sign in\u2026")).tap();
    // The button leads to the main window instead of asking for the sign-in here.
    EXPECT_EQ(host.openedWindows(), std::vector<std::string>{ui::kMainWindow});
    // The login switch belongs to the computer and not to a person, so it stays.
    EXPECT_TRUE(host.has(by::text("Open tandro when you log in")));
}

// The demo's owner, whose calls fail offline: until the agreement is known (its read failed, or the service
// refused the assistant to the role) the privacy section says Ask is not available, and a failure's note is
// the form's first section, above the business's.
TEST_F(SettingsViews, UntilTheAgreementIsKnownAskIsSaidNotAvailableAndAProblemComesFirst) {
    const std::string roleNote = "Ask tandro isn\u2019t available for your role here.";
    struct Case {
        FakeHttpTransport::Step answer;
        const char* note; // the problem shown first, if any
    };
    // An empty note marks the answers that mean the assistant is refused, 403 and 501: there the
    // role text is all that is said. Being offline and a 500 are failures, so they add a note on
    // top of the role text.
    const std::vector<Case> cases{
        {FakeHttpTransport::Step::fail(URLError::notConnectedToInternet), "You\u2019re offline"},
        {FakeHttpTransport::Step::json(500, R"({"error":{"code":"oops","message":"No"}})"),
         "That didn\u2019t go through."},
        {FakeHttpTransport::Step::json(403, R"({"error":{"code":"forbidden","message":"No"}})"), nullptr},
        {FakeHttpTransport::Step::json(501, R"({"error":{"code":"not_available","message":"No"}})"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note ? c.note : "refused");
        // Builds a new session for each row, so no problem or agreement is carried over from the
        // row before.
        make();
        session->setForDemo({Business{"demo-1", "Harbour Bike Repair", "owner", false}}, std::nullopt);
        // Set directly in the map because a step can also be a transport failure, which answer()
        // can't express.
        answers["GET assistant/consent"] = c.answer;
        ui::test::Host host;
        mount(host, SettingsView{session});
        EXPECT_TRUE(host.has(by::text(roleNote)));
        EXPECT_TRUE(host.has(by::text("Privacy and AI \u00b7 Harbour Bike Repair")));
        // One line covers both kinds of row. With a note, that note has to be there. Without one,
        // the search is for the tail of the general failure text, and it has to find nothing.
        EXPECT_EQ(host.has(by::textContaining(c.note ? c.note : "\u2019t go through")), c.note != nullptr);
        if (c.note) {
            // The business's name marks where its section starts, so the note must stand above it.
            EXPECT_TRUE(
                feature_test::saidAbove(host.root(), c.note, host.find(by::text("Harbour Bike Repair"))));
        }
    }
}

// Offline, the pane says so from its first frame, before its reads have failed (the note they then show
// takes the same place): nothing under the note comes down as they fail.
TEST_F(SettingsViews, OfflineTheNoteIsThereBeforeTheReadsFail) {
    session->connectivity->online = false;
    // These reads don't finish, so a note that shows now can't have come from a failed read and
    // must follow from the connectivity state.
    for (const char* route : {"GET assistant/consent", "GET assistant/me", "GET me/deletion"})
        answers[route] = FakeHttpTransport::Step::never();
    ui::test::Host host;
    mount(host, SettingsView{session});
    // Makes sure the view has already started reading, so the note is tested during the reads and
    // not before them.
    EXPECT_FALSE(sent("GET me/deletion").empty()) << "the reads are under way";
    EXPECT_TRUE(host.has(by::textContaining("You\u2019re offline")));
    // A note with no retry has nothing more to say: its room is its own, nothing unseen kept beside or
    // under it for a longer note or a retry line.
    EXPECT_EQ(host.findAll(by::textContaining("You\u2019re offline")).size(), 1u);
    EXPECT_FALSE(host.has(by::text("\u00A0")));
}

TEST_F(SettingsViews, TheOpenAtLoginSwitchShowsWhatTheSystemReadsBack) {
    ui::test::Host host;
    mount(host, SettingsView{session});
    EXPECT_FALSE(toggle(host, "Open tandro when you log in").isOn());
    // The switch starts off, and the fake accepts this first change, so it reads back as on.
    toggle(host, "Open tandro when you log in").toggle();
    host.settle();
    EXPECT_TRUE(toggle(host, "Open tandro when you log in").isOn());
    // Only the next change fails. The switch is turned off, the system keeps the item, and the
    // switch shows on again with a note about the failure.
    item->failNext();
    toggle(host, "Open tandro when you log in").toggle();
    host.settle();
    EXPECT_TRUE(toggle(host, "Open tandro when you log in").isOn());
    EXPECT_TRUE(host.has(by::textContaining("Couldn\u2019t turn off opening at login.")));
}

TEST(SettingsTexts, VersionAndBuild) {
    EXPECT_EQ(SettingsView::versionText("0.1.0", "1"), "0.1.0 (1)");
    EXPECT_EQ(SettingsView::buildText("dev"), std::nullopt);
    // A commit is cut to its first seven characters, and a shorter one stays whole. The
    // placeholder "dev" gives nothing, so no Build row appears.
    EXPECT_EQ(SettingsView::buildText("abcdef1234"), "abcdef1");
    EXPECT_EQ(SettingsView::buildText("abc"), "abc");
    // Fractions of a second are accepted. Text that isn't a date comes back unchanged.
    EXPECT_EQ(SettingsView::longDate("2026-08-01T00:00:00.500Z", "en_US", "UTC"), "August 1, 2026");
    EXPECT_EQ(SettingsView::longDate("someday", "en_US", "UTC"), "someday");
}

// The business pages.

TEST_F(SettingsViews, ARefusedReadLocksThePageAndTheFirstReadSpins) {
    // The refusal arrives while mount() settles, so the locked text has already taken the
    // spinner's place.
    answer("GET team", 403, R"({"error":{"code":"forbidden","message":"No"}})");
    ui::test::Host host;
    mount(host, TeamView{session->teamModel()});
    EXPECT_TRUE(host.has(by::text("Not open to you")));
    EXPECT_TRUE(host.has(by::text("The owner and admins look after this page.")));
    EXPECT_FALSE(host.has(by::testId("page-loading")));

    // The read stays open, which keeps the page in its first loading state for the checks below.
    answers["GET settings/privacy"] = FakeHttpTransport::Step::never();
    // A second host, so the waiting page is looked at apart from the locked one.
    ui::test::Host waiting;
    mount(waiting, PrivacyDataView{session->privacyDataModel(), webPage()});
    EXPECT_TRUE(waiting.has(by::testId("page-loading")));
    EXPECT_FALSE(waiting.has(by::text("Not open to you")));
}

TEST_F(SettingsViews, TeamRowsOfferOnlyWhatTheServiceAllows) {
    // The invite is part of the answer, which is why the "Waiting to join" section is there from
    // the start.
    answer("GET team", 200, teamJson(R"("manager")", inviteJson()));
    ui::test::Host host;
    mount(host, TeamView{session->teamModel()});
    EXPECT_TRUE(host.has(by::text("People \u00b7 2")));
    EXPECT_TRUE(host.has(by::text("3 of 5 people on your plan.")));
    EXPECT_TRUE(host.has(by::text("Owner \u00b7 ada@example.com \u00b7 that\u2019s you")));
    // The owner's row has no menu even though this person may change and remove others.
    EXPECT_FALSE(host.has(by::label("Change Ada Quill")));
    EXPECT_TRUE(host.has(by::text("Waiting to join \u00b7 1")));
    EXPECT_TRUE(host.has(by::text("Orders and delivery \u00b7 sam@example.com")));
    EXPECT_TRUE(host.has(by::text("Sent Jun 5 by Ada \u00b7 works until Jun 12")));
    EXPECT_TRUE(
        host.has(by::text("For your safety, changes to the team need a recent sign-in. You may be asked to "
                          "sign in again.")));

    // Answers "orders" to a request for "manager", so the row's new text shows that the page
    // follows the service and not the menu choice.
    answer("PUT team/members/m-2", 200, teamJson(R"("orders")"));
    host.find(by::label("Change Alice Park")).choose({"Role", "Manager"}); // the current role is still sent
    host.settle();
    ASSERT_EQ(sent("PUT team/members/m-2").size(), 1u);
    EXPECT_EQ(sent("PUT team/members/m-2")[0].body, R"({"role":"manager"})");
    EXPECT_TRUE(host.has(by::text("Orders and delivery \u00b7 alice@example.com")));

    answer("DELETE team/members/m-2", 200, teamJson(R"("orders")"));
    host.find(by::label("Change Alice Park")).choose({"Remove from the team\u2026"});
    EXPECT_EQ(host.dialog().title, "Remove Alice Park from the team?");
    host.answer("Cancel");
    // The question comes before the request: after Cancel nothing may have been sent, and the menu
    // must work a second time.
    EXPECT_TRUE(sent("DELETE team/members/m-2").empty());
    host.find(by::label("Change Alice Park")).choose({"Remove from the team\u2026"});
    host.answer("Remove");
    host.settle();
    EXPECT_EQ(sent("DELETE team/members/m-2").size(), 1u);
}

TEST_F(SettingsViews, WithoutChangeOrRemoveRightsNoRowHasAMenu) {
    // The person may neither invite, change roles nor remove, so members and waiting invites alike
    // lose their menus and the invite row goes. The member has no role in this answer and is
    // called "Team member".
    answer("GET team", 200,
           teamJson(R"(null)", inviteJson(),
                    R"({"invite":false,"roles":[],"changeRole":false,"remove":false})", true));
    ui::test::Host host;
    mount(host, TeamView{session->teamModel()});
    EXPECT_TRUE(host.has(by::text("Team member \u00b7 alice@example.com")));
    EXPECT_FALSE(host.has(by::label("Change Alice Park")));
    EXPECT_FALSE(host.has(by::label("Invite to sam@example.com")));
    EXPECT_FALSE(host.has(by::text("Invite someone")));
}

TEST_F(SettingsViews, TheInviteSheetStartsOnAGivableRoleAndClosesWhenSent) {
    // The list leaves out "manager", the role an invite starts with, so the sheet has to move to
    // one that can be given. Of "admin" and "orders" it takes "orders", as the body sent below
    // shows without the test choosing anything.
    answer("GET team", 200,
           teamJson(R"("manager")", "",
                    R"({"invite":true,"roles":["admin","orders"],"changeRole":true,"remove":true})"));
    ui::test::Host host;
    mount(host, TeamView{session->teamModel()});
    host.find(by::text("Invite someone")).tap();
    auto sheet = host.sheet();
    EXPECT_TRUE(sheet.has(by::text("Packs and delivers orders.")));
    EXPECT_TRUE(sheet.has(by::text("Runs the business with you.")));
    // Send waits for an address; the field is still empty here.
    EXPECT_TRUE(sheet.find(by::button("Send")).enabled() == false);
    sheet.find(by::placeholder("Their email")).setText("Sam@Example.com");
    // Only needed by the tap that follows. The sheet closes on success, and the invite in this
    // answer fills the "Waiting to join" section.
    answer("POST team/invites", 201, teamJson(R"("manager")", inviteJson()));
    host.sheet().find(by::button("Send")).tap();
    host.settle();
    ASSERT_EQ(sent("POST team/invites").size(), 1u);
    EXPECT_EQ(sent("POST team/invites")[0].body, R"({"email":"sam@example.com","role":"orders"})");
    EXPECT_FALSE(host.presenting(ui::mod::PresentationKind::sheet));
    EXPECT_TRUE(host.has(by::text("Waiting to join \u00b7 1")));
}

TEST_F(SettingsViews, WhileAnInviteIsSentOnlyItsButtonWaits) {
    answer("GET team", 200, teamJson());
    // The send stays under way, so the sheet can be looked at in between.
    answers["POST team/invites"] = FakeHttpTransport::Step::never();
    ui::test::Host host;
    mount(host, TeamView{session->teamModel()});
    host.find(by::text("Invite someone")).tap();
    host.sheet().find(by::placeholder("Their email")).setText("sam@example.com");
    host.sheet().find(by::button("Send")).tap();
    // The button changes its label as well as being switched off, so it has to be found by
    // "Sending". That keeps a second tap from sending the invite twice, while typing and
    // cancelling stay possible.
    EXPECT_FALSE(host.sheet().find(by::button("Sending\u2026")).enabled());
    EXPECT_TRUE(host.sheet().find(by::placeholder("Their name (optional)")).enabled());
    EXPECT_TRUE(host.sheet().find(by::button("Cancel")).enabled());
    EXPECT_EQ(sent("POST team/invites").size(), 1u);
}

TEST_F(SettingsViews, NotificationRowsOfferEmailOnlyWhereItApplies) {
    answer("GET settings/notifications", 200, notifyJson());
    ui::test::Host host;
    mount(host, NotificationSettingsView{session->notificationSettingsModel()});
    EXPECT_TRUE(host.has(by::text("Inbox")));
    EXPECT_TRUE(host.has(by::text("Gift_cards")) || host.has(by::text("Gift_Cards")));
    EXPECT_EQ(host.count(by::text("Also by email")), 1u); // calls is off; gift cards has no e-mail
    EXPECT_TRUE(host.has(by::text("From")));
    EXPECT_TRUE(host.has(by::text("Add an email for customers in Business details first.")));
    EXPECT_TRUE(host.has(by::text("tandro\u2019s emails to you go to ada@example.com.")));
    // This answer turns the quiet hours off although the request only concerns email. The "From"
    // row going away below shows that the page redraws from the whole answer.
    answer("PUT settings/notifications", 200, notifyJson("off"));
    toggle(host, "Also by email").toggle();
    host.settle();
    // The body names the kind and repeats its current level, "mine", next to the new email value.
    EXPECT_EQ(sent("PUT settings/notifications").at(0).body,
              R"({"kinds":[{"kind":"inbox","level":"mine","email":true}]})");
    EXPECT_FALSE(host.has(by::text("From")));
}

TEST_F(SettingsViews, BusinessDetailsSavesOnlyOnceSomethingChanged) {
    answer("GET settings/business", 200, detailsJson());
    ui::test::Host host;
    mount(host, BusinessDetailsView{session->businessDetailsModel(), webPage()});
    EXPECT_TRUE(host.has(by::text("Corner Bikes GmbH")));
    EXPECT_TRUE(host.has(by::text("Langstrasse 1\n8004 Zürich")));
    EXPECT_TRUE(host.has(by::placeholder("VAT number")));
    // Nothing differs from what was read, so there is nothing to save.
    EXPECT_FALSE(host.find(by::button("Save")).enabled());
    // Any difference switches the button on, even an address that won't pass. The check comes with
    // the tap, which shows the problem and sends nothing.
    host.find(by::placeholder("Email for customers")).setText("nope");
    EXPECT_TRUE(host.find(by::button("Save")).enabled());
    host.find(by::button("Save")).tap();
    EXPECT_TRUE(host.has(by::text("Check the email for customers.")) ||
                host.has(by::textContaining("Check the email for customers.")));
    EXPECT_TRUE(sent("PUT settings/business").empty());
}

TEST_F(SettingsViews, PrivacySwitchesFollowTheServiceAndCanChange) {
    // The argument makes an answer in which this person may not change the switches.
    answer("GET settings/privacy", 200, privacyJson(false));
    ui::test::Host host;
    mount(host, PrivacyDataView{session->privacyDataModel(), webPage()});
    EXPECT_TRUE(host.has(by::text("corner.example")));
    EXPECT_TRUE(host.has(by::text("Rentals")));
    // The remark appears once for each of the two sites, corner.example and Rentals.
    EXPECT_EQ(host.count(by::text("The owner and admins change these.")), 2u);
    EXPECT_TRUE(host.has(by::text("Setting up. It starts counting within a day.")));
    EXPECT_TRUE(host.has(by::text("10 years")));
    EXPECT_TRUE(host.has(by::text("1 year")));
    EXPECT_TRUE(host.has(by::text("1 days")));
    // The text is only the label, so the state has to be read from its parent, the switch itself.
    for (const auto& label : host.findAll(by::text("Count visitors with Google Analytics")))
        EXPECT_FALSE(label.parent()->enabled());
    EXPECT_TRUE(host.has(by::text("Download everything")));
}

TEST_F(SettingsViews, AForgottenFactLeavesAtOnceAndComesBackWhenTheServiceRefuses) {
    answer("GET me/memory", 200, memoryJson());
    // Refused on purpose: the fact is taken out on the tap and must be back once this answer has
    // arrived.
    answer("DELETE me/memory/f-2", 403, R"({"error":{"code":"forbidden","message":"No"}})");
    ui::test::Host host;
    mount(host, MemoryView{session->memoryModel(true)});
    EXPECT_TRUE(host.has(by::text("Sells bikes")));
    EXPECT_TRUE(host.has(by::text("From Google \u00b7 Mar 4, 2026")));
    host.find(by::text("Sells bikes")).chooseFromContextMenu({"Forget"});
    // By the end of settling the 403 is in, so the checks below see the restored row and the
    // reason together.
    host.settle();
    EXPECT_TRUE(host.has(by::text("Sells bikes")));
    EXPECT_TRUE(host.has(by::text("Only the owner and admins can change this.")));

    // Mounting the page again reads again, and this time the read is refused. That locks the page,
    // while the refused forget above only showed a problem.
    answer("GET me/memory", 403, R"({"error":{"code":"forbidden","message":"No"}})");
    ui::test::Host locked;
    mount(locked, MemoryView{session->memoryModel(true)});
    EXPECT_TRUE(locked.has(by::text("Open Me with its own key first.")));
}

} // namespace
