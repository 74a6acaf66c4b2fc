/*
 * Drives the model's gate, which is unknown, off, closed or open, through scripted answers on the
 * fixture's transport. The first tests cover how loadGate reads an answer and how failed loads
 * move the gate or set the problem. The rest follow a closed gate: sendGateCode asks for a code,
 * confirmGateCode sends it in, and a right code opens the gate and starts the three loads.
 * gateBusy spans both steps and keeps them from overlapping, while gateProblem holds the words
 * shown for a failed step.
 */
#include "tests/TandroApp/me/me_feature.hpp"

#include "api/client/url_error.hpp"

using namespace tandro;
using namespace tandro::me_test;

namespace {

using Gate = MeModel::Gate;

struct MeGate : Fixture {
    // Sets the closed state directly, without a request. With nullopt the model knows no personal
    // address, so the typed one counts.
    void closeWith(std::optional<std::string> personalEmail) {
        model->gate = Gate{Gate::closed{"work_address", false, std::move(personalEmail)}};
    }
};

TEST_F(MeGate, TheAnswerShapeDecidesTheGate) {
    // The fields present decide, not the value of open. A reason closes the gate even beside
    // "open":true, "open" without a reason opens it even when false, and an answer with neither
    // turns it off.
    const struct {
        const char* answer;
        Gate gate;
    } cases[] = {
        {R"({"open":true,"reason":"work_address","offer":["passkey"],"hasPasskey":true,"personalEmail":"a@b.c"})",
         Gate{Gate::closed{"work_address", true, "a@b.c"}}},
        {R"({"open":false,"reason":"something_new","offer":[],"hasPasskey":false})",
         Gate{Gate::closed{"something_new", false, std::nullopt}}},
        {R"({"open":false,"personalEmail":"a@b.c"})", Gate{Gate::open{}}},
        {R"({})", Gate{Gate::off{}}},
    };
    for (const auto& c : cases) {
        // Planted so that the last check shows loadGate clearing it.
        model->problem = Problem::didntGoThrough();
        transport->enqueue(Step::json(200, c.answer));
        run(model->loadGate());
        EXPECT_EQ(model->gate.peek(), c.gate) << c.answer;
        EXPECT_EQ(model->problem.peek(), std::nullopt);
    }
}

TEST_F(MeGate, DemoOpensWithoutAsking) {
    model->demo = true;
    run(model->loadGate());
    EXPECT_TRUE(model->gate.peek().is<Gate::open>());
    EXPECT_EQ(transport->requestCount(), 0u);
}

// The order of the failure rule: cancelled, 404, "forbidden", 501, anything else.
TEST_F(MeGate, FailedLoadsMoveTheGateOrSetTheProblem) {
    const Problem offline{"You\u2019re offline.", "Connect to the internet, then try again.",
                          Problem::Tone::attention, std::nullopt, true};
    // Two rows pin the order: a 404 turns the gate off even when its code is "forbidden", and
    // "forbidden" closes the gate under 409 just as under 403. Being offline, an unreadable answer
    // and a rate limit leave the gate open and set a problem instead.
    const struct {
        const char* name;
        Step step;
        Gate gate;
        std::optional<Problem> problem;
    } cases[] = {
        {"404", refusal(404, "not_found"), Gate{Gate::off{}}, std::nullopt},
        {"404 forbidden", refusal(404, "forbidden"), Gate{Gate::off{}}, std::nullopt},
        {"403 forbidden", refusal(403, "forbidden"), Gate{Gate::closed{"no_key", false, std::nullopt}},
         std::nullopt},
        {"409 forbidden", refusal(409, "forbidden"), Gate{Gate::closed{"no_key", false, std::nullopt}},
         std::nullopt},
        {"501", Step::json(501, ""), Gate{Gate::off{}}, std::nullopt},
        {"offline", Step::fail(URLError::notConnectedToInternet), Gate{Gate::open{}}, offline},
        {"unreadable", Step::json(200, R"({"reminders":"no"})"), Gate{Gate::open{}},
         Problem::didntGoThrough()},
        {"rate limited",
         Step::json(429, R"({"error":{"code":"rate_limited","message":"Slow"}})", {{"Retry-After", "9"}}),
         Gate{Gate::open{}},
         Problem{"Too many tries.", "Wait a minute, then try again.", Problem::Tone::bad, 9}},
    };
    for (const auto& c : cases) {
        model->gate = Gate{Gate::open{}};
        model->problem = std::nullopt;
        // Lowered for each case, so the check below proves that a failed load raises it too.
        model->remindersLoaded = false;
        // The step is copied into the handler, which replaces the one from the case before.
        transport->setHandler([step = c.step](const HttpRequest&) { return step; });
        run(model->loadReminders());
        EXPECT_EQ(model->gate.peek(), c.gate) << c.name;
        EXPECT_EQ(model->problem.peek(), c.problem) << c.name;
        EXPECT_TRUE(model->remindersLoaded.peek()) << c.name;
    }
}

TEST_F(MeGate, ACancelledLoadChangesNothingButItsFlag) {
    transport->enqueue(Step::never());
    model->gate = Gate{Gate::open{}};
    // keepingAlive holds the model for as long as the spawned load runs.
    auto handle = rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->loadNotes()));
    // Brings the load to where it waits for its answer; cancelling before that would not test a
    // request under way.
    world.runUntilIdle();
    handle.cancel();
    world.runUntilIdle();
    EXPECT_TRUE(model->gate.peek().is<Gate::open>());
    EXPECT_EQ(model->problem.peek(), std::nullopt);
    // The flag says that the load has ended, not that it brought anything.
    EXPECT_TRUE(model->notesLoaded.peek());
}

TEST_F(MeGate, ASuccessfulLoadClearsAnEarlierProblem) {
    model->problem = Problem::didntGoThrough();
    transport->enqueue(Step::json(200, R"({"reminders":[]})"));
    run(model->loadReminders());
    EXPECT_EQ(model->problem.peek(), std::nullopt);
}

TEST_F(MeGate, TheCodeKeepsItsFirstSixNumberCharacters) {
    // Counts characters, not bytes: each Arabic-Indic digit takes two bytes in UTF-8, and six of
    // the seven are kept. Any number character passes, so ½ stays while letters, spaces and
    // hyphens go.
    const struct {
        const char* typed;
        const char* kept;
    } cases[] = {
        {"12a3", "123"},
        {"123-456", "123456"},
        {"1234567", "123456"},
        {"\u0661\u0662\u0663 \u0664\u0665\u0666\u0667",
         "\u0661\u0662\u0663\u0664\u0665\u0666"},      // Arabic-Indic
        {"\uFF11\uFF12x\u00BD", "\uFF11\uFF12\u00BD"}, // full width, ½
        {"abc", ""},
    };
    for (const auto& c : cases) {
        // The assignment alone filters the value; no method is called before the check.
        model->gateCode = c.typed;
        EXPECT_EQ(model->gateCode.peek(), c.kept) << c.typed;
    }
}

TEST_F(MeGate, AKnownPersonalAddressSendsNoEmailAndNeedsNoAt) {
    closeWith("me@home.example");
    transport->enqueue(Step::json(200, R"({"sentTo":"m…@home.example"})"));
    run(model->sendGateCode());
    // The body stays empty when the closed gate already carries an address, and the untouched
    // gateEmail isn't checked.
    EXPECT_EQ(*sent("me/space/code").at(0).body, "{}");
    // Taken from the answer, which masks the address, not from the address on the gate.
    EXPECT_EQ(model->codeSentTo.peek(), "m…@home.example");
    EXPECT_FALSE(model->gateBusy.peek());
}

TEST_F(MeGate, ATypedAddressIsTrimmedLowerCasedAndMustHaveAnAt) {
    closeWith(std::nullopt);
    // An empty address and one without an at sign are both turned down before a request is made.
    for (const char* typed : {"", "me at home"}) {
        model->gateEmail = typed;
        run(model->sendGateCode());
        EXPECT_EQ(model->gateProblem.peek(), "Enter your own email address.") << typed;
    }
    EXPECT_EQ(transport->requestCount(), 0u);
    model->gateEmail = " \tMe@Home.Example ";
    transport->enqueue(Step::json(200, R"({"sentTo":"me@home.example"})"));
    run(model->sendGateCode());
    EXPECT_EQ(*sent("me/space/code").at(0).body, R"({"email":"me@home.example"})");
    EXPECT_EQ(model->gateProblem.peek(), std::nullopt);
}

TEST_F(MeGate, OnlyAClosedGateChecksTheAddress) {
    // With the gate unknown, even "nope" goes out, so the check belongs to the closed state and
    // not to the field.
    model->gate = Gate{Gate::unknown{}};
    model->gateEmail = "nope";
    transport->enqueue(Step::json(200, R"({"sentTo":"x"})"));
    run(model->sendGateCode());
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(MeGate, SendingFailuresSayWhy) {
    closeWith("me@home.example");
    // The message of a 422 is shown word for word.
    transport->enqueue(refusal(422, "invalid", "That address can’t get codes."));
    run(model->sendGateCode());
    EXPECT_EQ(model->gateProblem.peek(), "That address can’t get codes.");
    transport->setHandler([](const HttpRequest&) { return Step::fail(URLError::notConnectedToInternet); });
    run(model->sendGateCode());
    EXPECT_EQ(model->gateProblem.peek(), "You\u2019re offline.");
    // A 200 without sentTo counts as a failure and gets the general words.
    transport->setHandler([](const HttpRequest&) { return Step::json(200, "{}"); });
    run(model->sendGateCode());
    EXPECT_EQ(model->gateProblem.peek(), "That didn\u2019t go through.");
    EXPECT_FALSE(model->gateBusy.peek());
}

// A cancelled request shows nothing, and a refused session shows sign-in: the gate step gets no words.
TEST_F(MeGate, ACancelledRequestOrAnEndedSessionSaysNothingOnTheGate) {
    closeWith("me@home.example");
    transport->enqueue(Step::never());
    auto handle = rt::spawn(rt::mainQueue(), app::keepingAlive(model, model->sendGateCode()));
    world.runUntilIdle();
    // Shows that the request is really under way, so the later false comes from the cancelling.
    EXPECT_TRUE(model->gateBusy.peek());
    handle.cancel();
    world.runUntilIdle();
    EXPECT_EQ(model->gateProblem.peek(), std::nullopt);
    EXPECT_FALSE(model->gateBusy.peek());

    // The same silence for a 401, and codeSentTo stays empty, so the gate doesn't move on to the
    // code step.
    transport->enqueue(refusal(401, "unauthorized"));
    run(model->sendGateCode());
    EXPECT_EQ(model->gateProblem.peek(), std::nullopt);
    EXPECT_EQ(model->codeSentTo.peek(), std::nullopt);
    EXPECT_FALSE(model->gateBusy.peek());
}

TEST_F(MeGate, OneCodeRequestAtATime) {
    closeWith("me@home.example");
    // Held back for a second of test time, so the two calls below meet a model that is still busy.
    transport->enqueue(Step::json(200, R"({"sentTo":"x"})").after(1));
    start(model->sendGateCode());
    EXPECT_TRUE(model->gateBusy.peek());
    run(model->sendGateCode());
    // A full six characters, so that being busy is the one thing left to stop the confirmation.
    model->gateCode = "123456";
    run(model->confirmGateCode());
    world.advance(rt::secs(1));
    // The first send is the one request: the second send and the confirmation both ended without
    // sending.
    EXPECT_EQ(transport->requestCount(), 1u);
}

TEST_F(MeGate, ConfirmingNeedsSixCharacters) {
    closeWith("me@home.example");
    // One character short, so confirmGateCode returns before it sends.
    model->gateCode = "12345";
    run(model->confirmGateCode());
    EXPECT_EQ(transport->requestCount(), 0u);
}

TEST_F(MeGate, AWrongOrOfflineCodeKeepsTheCodeStep) {
    closeWith("me@home.example");
    // Puts the model at the code step without asking for a code first.
    model->codeSentTo = std::string("me@home.example");
    // A refusal, a readable answer that leaves the gate closed, and no network. All three end in
    // the same words, and the service's own "Wrong code" isn't shown.
    for (auto step : {refusal(400, "bad_request", "Wrong code"),
                      Step::json(200, R"({"open":false,"reason":"no_key","offer":[],"hasPasskey":false})"),
                      Step::fail(URLError::notConnectedToInternet)}) {
        transport->setHandler([step](const HttpRequest&) { return step; });
        model->gateCode = "123456";
        run(model->confirmGateCode());
        EXPECT_EQ(model->gateProblem.peek(), "That code didn\u2019t work. Check it, or send a new one.");
        EXPECT_TRUE(model->gate.peek().is<Gate::closed>());
        // The typed code and the address stay, so the person can correct the code or ask for a new
        // one.
        EXPECT_EQ(model->gateCode.peek(), "123456");
        EXPECT_EQ(model->codeSentTo.peek(), "me@home.example");
        EXPECT_FALSE(model->gateBusy.peek());
    }
}

TEST_F(MeGate, ARightCodeOpensAndLoadsEverythingBeforeItStopsBeingBusy) {
    closeWith("me@home.example");
    model->codeSentTo = std::string("me@home.example");
    // Answers by path, because the three loads go out together. Notes take one second, reminders
    // two, and events, which fall through to the last return, three.
    transport->setHandler([](const HttpRequest& r) {
        if (r.url.find("/me/space/code/confirm") != std::string::npos)
            return Step::json(200, R"({"open":true})");
        if (r.url.find("/me/reminders") != std::string::npos)
            return Step::json(200, list("reminders", {reminderJSON("r1", "2026-12-08T18:00:00Z")})).after(2);
        if (r.url.find("/me/notes") != std::string::npos)
            return Step::json(200, list("notes", {noteJSON("n1")})).after(1);
        return Step::json(200, R"({"events":[],"staleSince":null})").after(3);
    });
    model->gateCode = "\u0661\u0662\u0663\u0664\u0665\u0666";
    start(model->confirmGateCode());
    // The digits are sent as typed, not turned into ASCII ones.
    EXPECT_EQ(*sent("me/space/code/confirm").at(0).body, R"({"code":"١٢٣٤٥٦"})");
    // The gate opens and the code fields empty as soon as the confirmation is in, while the loads
    // are still out.
    EXPECT_TRUE(model->gate.peek().is<Gate::open>());
    EXPECT_EQ(model->gateCode.peek(), "");
    EXPECT_EQ(model->codeSentTo.peek(), std::nullopt);
    EXPECT_EQ(transport->requestCount(), 4u); // the three loads run side by side
    // After two seconds notes and reminders are in but the events are not, so the model must still
    // be busy. The third second brings them and ends it.
    world.advance(rt::secs(2));
    EXPECT_TRUE(model->gateBusy.peek());
    EXPECT_TRUE(model->remindersLoaded.peek() && model->notesLoaded.peek());
    world.advance(rt::secs(1));
    EXPECT_FALSE(model->gateBusy.peek());
    EXPECT_TRUE(model->eventsLoaded.peek());
}

TEST_F(MeGate, AForbiddenLaterLoadClosesAnOpenGate) {
    model->gate = Gate{Gate::open{}};
    transport->enqueue(refusal(403, "forbidden"));
    // The week's load follows the same failure rule as the reminders: "forbidden" closes the gate
    // with the reason no_key.
    run(model->loadWeek());
    EXPECT_EQ(model->gate.peek(), (Gate{Gate::closed{"no_key", false, std::nullopt}}));
}

TEST_F(MeGate, DemoLoadAllSendsNothing) {
    model->demo = true;
    // Nothing is fetched, yet all three flags must go up, or the lists would still count as
    // loading.
    run(model->loadAll());
    EXPECT_EQ(transport->requestCount(), 0u);
    EXPECT_TRUE(model->remindersLoaded.peek() && model->notesLoaded.peek() && model->eventsLoaded.peek());
}

} // namespace
