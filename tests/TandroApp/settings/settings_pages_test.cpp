/*
 * Runs the models behind the settings pages against a loopback HTTP server and checks both the
 * requests they send and the state they keep. The fixtures register a canned answer, run the
 * model's load to its end, and leave the tests to change that answer before each save. A save
 * sends only the part that changed, and a decodable answer replaces the model's copy, so several
 * answers differ on purpose from what was asked. Failures keep the stored data and what was typed,
 * and set a problem instead. Forgetting a memory item is the exception in order: the item leaves
 * the list first and returns if the service refuses.
 */
#include "TandroApp/app/keep_alive.hpp"
#include "TandroApp/settings/business_details_model.hpp"
#include "TandroApp/settings/memory_model.hpp"
#include "TandroApp/settings/notification_settings_model.hpp"
#include "TandroApp/settings/privacy_data_model.hpp"
#include "TandroApp/settings/team_model.hpp"
#include "base/time/iso8601.hpp"
#include "tests/TandroApp/settings/settings_feature.hpp"

using namespace tandro;
using namespace tandro::settings_test;

namespace {

// Takes the model by value, so the coroutine's frame holds a reference to it until the load has
// finished.
template <class M> rt::Task<void> loaded(std::shared_ptr<M> model) {
    auto load = model->load();
    co_await std::move(load);
}

// Notifications.

struct NotificationsTest : SettingsLoopback {
    std::shared_ptr<NotificationSettingsModel> model;
    // The base SetUp has to come first, since it makes the session and the server's handler. The
    // answer must be registered before the load, or the read gets the default 404 and `settings`
    // stays empty. One request, the read, is already recorded when a test starts.
    void SetUp() override {
        SettingsLoopback::SetUp();
        model = session->notificationSettingsModel();
        answer("GET /settings/notifications", 200, notifyJson());
        run(loaded(model));
        ASSERT_TRUE(model->settings.peek());
    }
    // Needs at least one recorded request. It returns a copy because requests() hands back a
    // temporary vector.
    std::string lastBody() const { return requests().back().body; }
};

TEST_F(NotificationsTest, LoadReadsTheCurrentBusinessAndEachSaveSendsOnePart) {
    // Index 0 is the read made in SetUp.
    const auto read = requests().at(0);
    EXPECT_EQ(read.method, "GET");
    EXPECT_EQ(read.header("X-Korvanel-Org"), "b-1");
    answer("PUT /settings/notifications", 200, notifyJson("off", "new@example.com"));
    // A copy of the "calls" entry, so it keeps its level "off" while the saves below replace the
    // model's settings.
    const auto calls = model->settings.peek()->kinds.at(1);
    struct Case {
        const char* name;
        std::function<rt::Task<void>()> save;
        std::string body;
    };
    // Some bodies hold more than the arguments gave. Changing the email channel repeats the level
    // the kind already has, "off". Custom hours with only a start of 09:05 take the missing end,
    // 07:30, from the stored settings, because both ends are sent together. With mode "off" even a
    // given start is left out.
    const std::vector<Case> cases{
        {"level", [&] { return model->setLevel(calls.kind, "missed"); },
         R"({"kinds":[{"kind":"calls","level":"missed"}]})"},
        {"email channel", [&] { return model->setChannel(calls, std::nullopt, true); },
         R"({"kinds":[{"kind":"calls","level":"off","email":true}]})"},
        {"own hours keep both ends",
         [&] { return model->setQuiet("custom", std::string("09:05"), std::nullopt); },
         R"({"quietHours":{"mode":"custom","from":"09:05","to":"07:30"}})"},
        {"off sends only the mode",
         [&] { return model->setQuiet("off", std::string("01:00"), std::nullopt); },
         R"({"quietHours":{"mode":"off"}})"},
        {"morning time", [&] { return model->setMorningPlan(std::nullopt, std::string("08:00")); },
         R"({"morningPlan":{"at":"08:00"}})"},
        {"summary", [&] { return model->setWeeklySummary(true); }, R"({"weeklySummary":{"on":true}})"},
        {"order copy", [&] { return model->setOrderCopy(true); }, R"({"orderCopy":{"on":true}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the plain answer back before every save, so a row doesn't depend on what the row
        // before it stored.
        answer("PUT /settings/notifications", 200, notifyJson());
        run(c.save());
        EXPECT_EQ(requests().back().method, "PUT");
        EXPECT_EQ(lastBody(), c.body);
        EXPECT_EQ(requests().back().header("X-Korvanel-Org"), "b-1");
    }
    // The answer replaces the page's copy whole.
    answer("PUT /settings/notifications", 200, notifyJson("off", "new@example.com"));
    // Switching the order copy touches neither the address nor the quiet hours, so both new values
    // below can only come from the answer.
    run(model->setOrderCopy(false));
    EXPECT_EQ(model->settings.peek()->emailTo, "new@example.com");
    EXPECT_EQ(model->settings.peek()->quietHours.mode.rawValue, "off");
}

TEST_F(NotificationsTest, AnUndecodableAnswerIsDroppedAndAFailureKeepsTheStoredSettings) {
    // Kept to compare against after both answers, neither of which may change the stored settings.
    const auto before = model->settings.peek();
    answer("PUT /settings/notifications", 200, R"({"saved":true})");
    run(model->setWeeklySummary(true));
    EXPECT_EQ(model->settings.peek(), before);
    // A 200 whose body can't be decoded counts as a call that went through: nothing is stored and
    // no problem is shown.
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    answer("PUT /settings/notifications", 403, R"({"error":{"code":"forbidden","message":"No"}})");
    run(model->setWeeklySummary(true));
    EXPECT_EQ(model->settings.peek(), before);
    EXPECT_EQ(model->problem.peek()->headline, "Only the owner and admins can change this.");
    // Only a refused read locks the page. A refused write reports a problem and leaves the page
    // open.
    EXPECT_FALSE(model->notAllowed.peek());
}

TEST_F(NotificationsTest, NothingIsSentWithoutABusinessOrBeforeTheFirstRead) {
    const auto sent = requests().size();
    // This model has a business but was not loaded, so there are no stored settings to change and
    // the save sends nothing.
    auto fresh = std::make_shared<NotificationSettingsModel>(client, std::optional<std::string>("b-1"));
    run(fresh->setQuiet("off", std::nullopt, std::nullopt));
    // The session makes its models for the current space, so the one asked for next has no
    // business. Neither its load nor its save reaches the server, and `loading` still ends up
    // false.
    session->space = Space::me();
    const auto personal = session->notificationSettingsModel();
    run(loaded(personal));
    run(personal->setWeeklySummary(true));
    EXPECT_EQ(requests().size(), sent);
    EXPECT_FALSE(personal->loading.peek());
}

TEST(NotificationTexts, WallClockTimesAndNames) {
    const auto at = [](const char* t) { return NotificationSettingsModel::date(t, "Europe/Zurich"); };
    ASSERT_TRUE(at("7:30"));
    EXPECT_EQ(at("7:30"), at("07:30"));
    // Extra colons and a trailing part that isn't a number are tolerated: "7:30:xx" and "::7::30"
    // both read as 07:30. A third number is not, so "07:30:00" is among the bad ones below, next
    // to hours and minutes out of range such as 24:00 and 7:60.
    EXPECT_EQ(at("7:30:xx"), at("07:30"));
    EXPECT_EQ(at("::7::30"), at("07:30"));
    for (const char* bad : {"7", "07:30:00", "24:00", "7:60", "+7:3a", "", "-1:00"})
        EXPECT_EQ(at(bad), std::nullopt) << bad;
    EXPECT_EQ(NotificationSettingsModel::hhmm(*at("9:05"), "Europe/Zurich"), "09:05");
    // A time of day is placed on 1 January 1970. Zurich was one hour ahead of UTC then, so 12:00
    // there is 11:00Z.
    EXPECT_EQ(iso8601::format(*at("12:00")), "1970-01-01T11:00:00.000Z");
    // Text that can't be read as a time is shown as it came.
    EXPECT_EQ(NotificationSettingsModel::clock("07:30:00", "en_US", "UTC"), "07:30:00");
    // The character before PM is U+202F, a narrow no-break space, so a plain space in the expected
    // text would fail.
    EXPECT_EQ(NotificationSettingsModel::clock("19:05", "en_US", "UTC"), "7:05\u202fPM");
    EXPECT_EQ(NotificationSettingsModel::title("approvals"), "Needs your OK");
    // A kind without a title of its own gets its name with capitals, and an empty detail line. An
    // unknown level is capitalised in the same way.
    EXPECT_EQ(NotificationSettingsModel::title("gift cards"), "Gift Cards");
    EXPECT_EQ(NotificationSettingsModel::detail("gift cards"), "");
    EXPECT_EQ(NotificationSettingsModel::level("mine", "inbox"), "Only mine");
    EXPECT_EQ(NotificationSettingsModel::level("weekly", "inbox"), "Weekly");
}

// Business details.

struct BusinessDetailsTest : SettingsLoopback {
    std::shared_ptr<BusinessDetailsModel> model;
    // The answer goes in after the base SetUp and before the load, so each test starts with the
    // details read and no field edited.
    void SetUp() override {
        SettingsLoopback::SetUp();
        model = session->businessDetailsModel();
        answer("GET /settings/business", 200, detailsJson());
        run(loaded(model));
        ASSERT_TRUE(model->details.peek());
    }
};

TEST_F(BusinessDetailsTest, AReadFillsTheFieldsAndASaveSendsOnlyWhatChangedTrimmed) {
    EXPECT_EQ(model->shopName.peek(), "Corner Bikes");
    EXPECT_EQ(model->taxNumber.peek(), ""); // missing: empty
    EXPECT_EQ(model->taxNumberTitle(), "VAT number");
    EXPECT_FALSE(model->changed());
    // Emptying a field is a change of its own: the phone is sent as "" rather than left out.
    model->contactPhone = "";
    model->shopName = "  Corner Bikes Zürich \n";
    EXPECT_TRUE(model->changed());
    answer("PUT /settings/business", 200, detailsJson(""));
    run(model->save());
    // Only the two edited fields appear, with the name trimmed of its spaces and line break.
    EXPECT_EQ(requests().back().body, R"({"shopName":"Corner Bikes Zürich","contactPhone":""})");
    EXPECT_EQ(model->contactPhone.peek(), "");
    EXPECT_EQ(model->shopName.peek(), "Corner Bikes"); // what the service saved
}

TEST_F(BusinessDetailsTest, OnlySpacesSendAnEmptyBodyAndTheAnswerPutsTheSavedValueBack) {
    // changed() looks at the text as typed, so two trailing spaces count as an edit. The save
    // compares trimmed text and finds nothing to send, hence the body "{}". The answer then
    // refills the field, which brings changed() back to false.
    model->shopName = "Corner Bikes  ";
    ASSERT_TRUE(model->changed());
    answer("PUT /settings/business", 200, detailsJson());
    run(model->save());
    EXPECT_EQ(requests().back().body, "{}");
    EXPECT_EQ(model->shopName.peek(), "Corner Bikes");
    EXPECT_FALSE(model->changed());
}

TEST_F(BusinessDetailsTest, TheEmailCheckMatchesTheWholeTrimmedText) {
    struct Case {
        const char* email;
        bool right;
    };
    const Case cases[] = {
        {"", true},
        {"  hi@corner.example\t", true},
        {"a.b@mail.shop.co", true},
        {"hi@corner", false},
        {"hi@corner.c", false},
        {"h i@corner.example", false},
        {"hi@@corner.example", false},
        {"a@b@corner.example", false},
        {"hi@corner.example\n", false},
        {"x hi@corner.example", false},
        {"hi@corner.co1", false},
    };
    for (const auto& c : cases) {
        model->contactEmail = c.email;
        EXPECT_EQ(model->emailLooksRight(), c.right) << c.email;
    }
    // The check stops the save before any request goes out, so the count must stay the same.
    const auto sent = requests().size();
    model->contactEmail = "hi@corner";
    run(model->save());
    EXPECT_EQ(requests().size(), sent);
    EXPECT_EQ(model->problem.peek(), (Problem{"Check the email for customers.",
                                              "It looks like hello@example.com.", Problem::Tone::attention}));
}

TEST_F(BusinessDetailsTest, ARefusedSaveKeepsTheEditsAndAsksForAFreshSignIn) {
    model->taxNumber = "CHE-123";
    // On a save, the code in the 403 leads to the sign-in problem instead of the owner-and-admins
    // one. The typed number stays, so the save can be repeated after signing in.
    answer("PUT /settings/business", 403, R"({"error":{"code":"reauth_required","message":"No"}})");
    run(model->save());
    EXPECT_EQ(model->problem.peek()->headline, "Sign in again first.");
    EXPECT_EQ(model->taxNumber.peek(), "CHE-123");
    EXPECT_TRUE(model->changed());
    EXPECT_FALSE(model->busy.peek());
    // An answer of another shape is ignored: the edits stay.
    answer("PUT /settings/business", 200, R"({"ok":true})");
    run(model->save());
    // The call itself succeeded, so the earlier sign-in problem is cleared even though the body
    // couldn't be used.
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    EXPECT_EQ(model->taxNumber.peek(), "CHE-123");
}

// Team and invitations.

struct TeamTest : SettingsLoopback {
    std::shared_ptr<TeamModel> model;
    // Loads the team up front, because the tests compare later answers with members and invites
    // that are already there.
    void SetUp() override {
        SettingsLoopback::SetUp();
        model = session->teamModel();
        answer("GET /team", 200, teamJson());
        run(loaded(model));
        ASSERT_TRUE(model->team.peek());
    }
};

TEST_F(TeamTest, WritesReplaceTheTeamWithTheAnswerAndAnUnchangedRoleIsStillSent) {
    // The answer says "orders" while the request asks for "manager". The role read back below
    // shows that the model takes the answer and not its own request.
    answer("PUT /team/members/m-2", 200, teamJson(R"("orders")"));
    run(model->changeRole("m-2", "manager")); // already a manager
    EXPECT_EQ(requests().back().body, R"({"role":"manager"})");
    EXPECT_EQ(model->team.peek()->members.at(1).role->rawValue, "orders");
    answer("POST /team/invites/i-1/resend", 200, teamJson(R"("orders")", inviteJson()));
    run(model->resend("i-1"));
    // A resend has nothing to say in its body but still sends an empty JSON object, with an
    // idempotency key like a new invite.
    EXPECT_EQ(requests().back().body, "{}");
    EXPECT_TRUE(requests().back().hasHeader("Idempotency-Key"));
    EXPECT_EQ(model->team.peek()->invites.size(), 1u);
    answer("DELETE /team/members/m-2", 500, R"({"error":{"code":"oops","message":"No"}})");
    run(model->remove("m-2"));
    // The failed removal leaves both members in place.
    EXPECT_EQ(model->team.peek()->members.size(), 2u);
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
}

TEST_F(TeamTest, AnInviteSendsTheTrimmedLowerCasedAddressAndClearsTheFields) {
    model->inviteEmail = "  Sam@Example.COM\t";
    // A name made only of spaces is left out of the body altogether, not sent as "".
    model->inviteName = "   ";
    model->inviteRole = "orders";
    answer("POST /team/invites", 201, teamJson(R"("manager")", inviteJson()));
    run(model->sendInvite());
    EXPECT_EQ(requests().back().body, R"({"email":"sam@example.com","role":"orders"})");
    EXPECT_TRUE(requests().back().hasHeader("Idempotency-Key"));
    EXPECT_TRUE(model->invited.peek());
    EXPECT_EQ(model->inviteEmail.peek(), "");
    // Sending clears the address but keeps the chosen role for the next invite.
    EXPECT_EQ(model->inviteRole.peek(), "orders");
    EXPECT_EQ(model->team.peek()->invites.size(), 1u);

    // The line break isn't trimmed, so the address fails the check. Nothing is sent, and
    // `invited`, still true from the invite before, goes back to false.
    model->inviteEmail = "sam@example.com\n";
    EXPECT_FALSE(model->inviteEmailLooksRight());
    const auto sent = requests().size();
    run(model->sendInvite());
    EXPECT_EQ(requests().size(), sent);
    EXPECT_EQ(model->problem.peek()->headline, "Enter their email, like sam@example.com.");
    EXPECT_FALSE(model->invited.peek());
}

TEST_F(TeamTest, ARefusedInviteKeepsWhatWasTyped) {
    model->inviteEmail = "sam@example.com";
    model->inviteName = " Sam ";
    answer("POST /team/invites", 403, R"({"error":{"code":"fresh_sign_in_required","message":"No"}})");
    run(model->sendInvite());
    // The role was not touched, so the model's starting value "manager" is sent. The name is
    // trimmed for the body only; the field keeps " Sam " as typed.
    EXPECT_EQ(requests().back().body, R"({"email":"sam@example.com","name":"Sam","role":"manager"})");
    EXPECT_FALSE(model->invited.peek());
    EXPECT_EQ(model->inviteName.peek(), " Sam ");
    EXPECT_EQ(model->problem.peek()->headline, "Sign in again first.");
}

TEST_F(SettingsLoopback, TeamStartingRoleInviteLineAndRoleLines) {
    struct Case {
        std::vector<std::string> roles;
        std::string before;
        std::string after;
    };
    // A role that is on offer is kept. Otherwise the last role in the list is taken in these rows:
    // with {"admin", "orders"} and "manager" before, the result is "orders". An empty list changes
    // nothing.
    const std::vector<Case> cases{
        {{"admin", "manager", "orders"}, "manager", "manager"},
        {{"admin", "orders"}, "manager", "orders"},
        {{"admin"}, "manager", "admin"},
        {{}, "manager", "manager"},
        {{"admin", "editor"}, "bookkeeper", "editor"},
    };
    for (const auto& c : cases) {
        TeamModel model(client, std::optional<std::string>("b-1"));
        model.inviteRole = c.before;
        model.chooseStartingRole(c.roles);
        EXPECT_EQ(model.inviteRole.peek(), c.after);
    }
    // The fields are filled by position: the inviter is the fifth, the expiry the sixth and the
    // sending time the seventh.
    TeamResponse::Invite invite{"i-1",
                                "sam@example.com",
                                std::string("Sam"),
                                std::nullopt,
                                std::string("Ada"),
                                "2026-06-12T10:00:00Z",
                                "2026-06-05T10:00:00.250Z"};
    EXPECT_EQ(TeamModel::inviteLine(invite, "en_US", "UTC"), "Sent Jun 5 by Ada \u00b7 works until Jun 12");
    invite.invitedBy = std::nullopt;
    // An expiry that isn't a date drops the "works until" part, just as a missing inviter drops
    // "by".
    invite.expiresAt = "soon";
    EXPECT_EQ(TeamModel::inviteLine(invite, "en_US", "UTC"), "Sent Jun 5");
    invite.createdAt = "yesterday";
    EXPECT_EQ(TeamModel::inviteLine(invite, "en_US", "UTC"), "Sent ");
    EXPECT_EQ(TeamModel::roleLine("cashier"), "Takes payments at the till.");
    EXPECT_EQ(TeamModel::roleLine("owner"), "");
}

// Privacy and data.

TEST_F(SettingsLoopback, PrivacySavesOneSwitchAndShowsOnlyWhatTheServiceConfirmed) {
    auto model = session->privacyDataModel();
    answer("GET /settings/privacy", 200, privacyJson());
    run(loaded(model));
    ASSERT_TRUE(model->privacy.peek());
    answer("PUT /settings/privacy/sites/s-1", 200, privacyJson(true, "on", true));
    // The two optional arguments are analytics and AI training, in that order. An empty one is
    // left out of the body, so one switch can't overwrite the other.
    run(model->setSite("s-1", std::nullopt, true));
    EXPECT_EQ(requests().back().body, R"({"aiTraining":true})");
    EXPECT_TRUE(model->privacy.peek()->sites.at(0).aiTraining);
    // After the 503 the model must still equal this copy: a switch the service didn't confirm
    // isn't shown as changed.
    const auto before = model->privacy.peek();
    answer("PUT /settings/privacy/sites/s-2", 503, R"({"error":{"code":"down","message":"No"}})");
    run(model->setSite("s-2", false, std::nullopt));
    EXPECT_EQ(requests().back().body, R"({"analytics":false})");
    EXPECT_EQ(model->privacy.peek(), before);
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    EXPECT_EQ(PrivacyDataModel::years(1), "1 year");
    EXPECT_EQ(PrivacyDataModel::years(0), "0 years");
    EXPECT_EQ(PrivacyDataModel::days(1), "1 days");
}

// Memory.

struct MemoryTest : SettingsLoopback {
    std::shared_ptr<MemoryModel> model;
    // Fixes the locale and time zone so the dates in the texts don't depend on the machine. It
    // must run again after a change of space, because `model` keeps pointing at the earlier one.
    void make(bool personal) {
        model = session->memoryModel(personal);
        model->locale = "en_US";
        model->timeZone = "UTC";
    }
    // Lists the ids in the order shown, duplicates included, so a test can check places as well as
    // contents.
    std::vector<std::string> ids() const {
        std::vector<std::string> out;
        for (const auto& item : model->items.peek())
            out.push_back(item.id);
        return out;
    }
};

TEST_F(MemoryTest, ThePersonalMemoryNeedsNoBusinessAndTheBusinessMemoryDoes) {
    session->space = Space::me();
    // The business memory has no business to ask for in the personal space, so its load sends
    // nothing.
    make(false);
    run(loaded(model));
    EXPECT_TRUE(requests().empty());
    make(true);
    answer("GET /me/memory", 200, memoryJson());
    run(loaded(model));
    ASSERT_EQ(requests().size(), 1u);
    // The personal memory is asked for without naming a business.
    EXPECT_FALSE(requests()[0].hasHeader("X-Korvanel-Org"));
    // Used only up to the first forget; after that the list is read again through ids().
    const auto& items = model->items.peek();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].source, "From a conversation with tandro");
    EXPECT_EQ(items[1].source, "From Google");
    EXPECT_EQ(items[2].source, "Typed in");
    EXPECT_EQ(items[3].source, "");
    EXPECT_EQ(MemoryModel::rowLine(items[0], "en_US", "UTC"),
              "From a conversation with tandro \u00b7 Mar 4, 2026");
    // A copy, so the date can be spoiled without touching the model. With no source and no
    // readable date, nothing is left to show.
    auto odd = items[3];
    odd.learnedAt = "last week";
    EXPECT_EQ(MemoryModel::rowLine(odd, "en_US", "UTC"), "");
    // A known kind without a label gets a general text, while an unknown kind such as "sms" shows
    // the label that came with it.
    EXPECT_EQ(MemoryModel::sourceText("connected_account", std::nullopt), "From a connected account");
    EXPECT_EQ(MemoryModel::sourceText("sms", std::string("Texts")), "Texts");

    answer("DELETE /me/memory/f-2", 200, R"({"forgotten":true,"goneFromBackupsBy":"2026-04-03T00:00:00Z"})");
    run(model->forget("f-2"));
    EXPECT_EQ(ids(), (std::vector<std::string>{"f-1", "f-3", "f-4"}));
    EXPECT_EQ(model->forgotNote.peek(), "Forgotten. It\u2019s gone from backups by April 3, 2026.");
    // A date that can't be read goes into the note just as the service sent it.
    answer("DELETE /me/memory/f-3", 200, R"({"forgotten":true,"goneFromBackupsBy":"in a month"})");
    run(model->forget("f-3"));
    EXPECT_EQ(model->forgotNote.peek(), "Forgotten. It\u2019s gone from backups by in a month.");
}

TEST_F(MemoryTest, AFailedForgetPutsBackOnlyWhatItRemovedAtItsPlace) {
    make(false);
    // The id f-2 is there twice on purpose, to show that one forget removes both entries and a
    // failure brings both back.
    answer("GET /assistant/memory", 200,
           R"({"items":[)" + memoryItem("f-1", "a") + "," + memoryItem("f-2", "b") + "," +
               memoryItem("f-3", "c") + "," + memoryItem("f-2", "b again") + "]}");
    run(loaded(model));
    ASSERT_EQ(ids(), (std::vector<std::string>{"f-1", "f-2", "f-3", "f-2"}));
    // The forget of f-2 waits for the service while f-3 is forgotten for good; then f-2's fails.
    auto gate = std::make_shared<test::Gate>();
    test::Reply held = test::Reply::json(500, R"({"error":{"code":"oops","message":"No"}})");
    // The body is held back until the gate opens, so the request has reached the server but its
    // result is still open.
    held.chunks = std::vector<test::Reply::Chunk>{{held.body, std::chrono::milliseconds(0), gate}};
    reply("DELETE /assistant/memory/f-2", held);
    answer("DELETE /assistant/memory/f-3", 200,
           R"({"forgotten":true,"goneFromBackupsBy":"2026-04-03T00:00:00Z"})");
    // Spawned instead of passed to run(), which would wait for a reply that comes only after the
    // gate opens.
    auto first = rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->forget("f-2")));
    // Two requests are the load and the held delete. By then both f-2 entries have already left
    // the list.
    pumpUntil([&] { return requests().size() == 2; });
    EXPECT_EQ(ids(), (std::vector<std::string>{"f-1", "f-3"}));
    run(model->forget("f-3"));
    EXPECT_EQ(ids(), (std::vector<std::string>{"f-1"}));
    gate->open();
    pumpUntil([&] { return first.done(); });
    ASSERT_TRUE(first.done());
    // The original places were 1 and 3. With f-3 gone meanwhile, the two entries come back as
    // neighbours behind f-1, and f-3 itself doesn't return, which it would if the whole old list
    // were restored.
    EXPECT_EQ(ids(), (std::vector<std::string>{"f-1", "f-2", "f-2"}));
    EXPECT_EQ(model->items.peek()[2].text, "b again");
    EXPECT_EQ(model->problem.peek(), Problem::didntGoThrough());
    // The note belongs to f-3, whose forget succeeded; the later failure of f-2 doesn't wipe it.
    EXPECT_EQ(model->forgotNote.peek(), "Forgotten. It\u2019s gone from backups by April 3, 2026.");
    EXPECT_EQ(requests().back().header("X-Korvanel-Org"), "b-1");
}

// The session makes each page's model once per space, for that space's business.
TEST_F(SettingsLoopback, TheSessionMakesOnePageModelPerSpace) {
    const auto team = session->teamModel();
    EXPECT_EQ(team->org(), "b-1");
    EXPECT_EQ(session->teamModel(), team);
    EXPECT_EQ(session->privacyDataModel()->org(), "b-1");
    // Asking again in the personal space gives a model without a business. Back in b-1 the very
    // same object as before is returned.
    session->space = Space::me();
    EXPECT_EQ(session->teamModel()->org(), std::nullopt);
    EXPECT_EQ(session->memoryModel(true), session->memoryModel(true));
    EXPECT_EQ(session->memoryModel(true)->org(), std::nullopt);
    session->space = Space::business("b-1");
    EXPECT_EQ(session->teamModel(), team);
}

} // namespace
