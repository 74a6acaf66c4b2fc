#include "tests/device/computer/tools/tools_fixture.hpp"

#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/async/spawn.hpp"

namespace tandro::device::test {
namespace {

using namespace std::chrono_literals;

ComputerTargetInfo button(std::string bundleId, std::string title,
                          std::optional<std::string> help = std::nullopt) {
    ComputerTargetInfo info;
    info.bundleId = std::move(bundleId);
    info.role = "AXButton";
    info.title = std::move(title);
    info.help = std::move(help);
    return info;
}

TEST(ComputerApprovals, AnApprovalIsAnIdAndAWellFormedExpectation) {
    const JSONObject expect{{"bundleId", "org.example.mail"}, {"role", "AXButton"}, {"title", "Send"}};
    const JSONValue good(JSONObject{{"id", " a1 "}, {"expect", expect}});
    const auto parsed = ComputerTools::parseApproval(&good);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->id, "a1");
    EXPECT_EQ(parsed->expect, button("org.example.mail", "Send"));
    for (const JSONValue& bad :
         {JSONValue("a1"), JSONValue(JSONObject{{"expect", expect}}),
          JSONValue(JSONObject{{"id", ""}, {"expect", expect}}), JSONValue(JSONObject{{"id", "a1"}}),
          JSONValue(JSONObject{{"id", "a1"}, {"expect", 5}}),
          // A key of the wrong kind would otherwise drop out and match any app.
          JSONValue(JSONObject{{"id", "a1"}, {"expect", JSONObject{{"bundleId", 5}}}}),
          JSONValue(JSONObject{{"id", "a1"}, {"expect", JSONObject{{"ancestors", JSONArray{1}}}}})})
        EXPECT_EQ(ComputerTools::parseApproval(&bad), std::nullopt) << bad.dump();
    EXPECT_EQ(ComputerTools::parseApproval(nullptr), std::nullopt);
}

TEST(ComputerApprovals, WhatAnApprovalComparesAndWhatNot) {
    const auto approved = button("org.example.mail", "Send now", "Sends the message");
    struct Case {
        std::optional<ComputerTargetInfo> current;
        bool matches;
    };
    auto changed = [&](auto edit) {
        auto t = approved;
        edit(t);
        return std::optional(t);
    };
    for (const auto& [current, matches] : std::vector<Case>{
             {approved, true},
             {changed([](auto& t) { t.bundleId = "ORG.example.MAIL"; }), true},
             {changed([](auto& t) { t.title = "SEND, now!"; }), true},
             {changed([](auto& t) {
                  t.windowTitle = "Other";
                  t.desc = "x";
              }),
              true},
             {changed([](auto& t) { t.bundleId = "org.example.chat"; }), false},
             {changed([](auto& t) { t.role = "AXLink"; }), false},
             {changed([](auto& t) { t.help = "Sends later"; }), false},
             {changed([](auto& t) { t.title = "Send later"; }), false},
             {std::nullopt, false},
         })
        EXPECT_EQ(ComputerGate::matchesApproval(approved, current), matches)
            << (current ? current->name() : "none");
    // An empty expectation fits any present target.
    EXPECT_TRUE(ComputerGate::matchesApproval(ComputerTargetInfo{}, button("org.example.chat", "Delete")));
    EXPECT_FALSE(ComputerGate::matchesApproval(ComputerTargetInfo{}, std::nullopt));
}

TEST(ComputerApprovals, TheTerminalTargetCarriesTheLinesHash) {
    const auto target =
        ComputerTools::terminalTarget(std::nullopt, "org.gnome.terminal", {std::nullopt, "ls -la"});
    EXPECT_EQ(target.bundleId, "org.gnome.terminal");
    EXPECT_EQ(target.context, "(unknown)\nls -la");
    EXPECT_EQ(target.help, ComputerGate::scriptHash("terminal:(unknown)\nls -la"));
    EXPECT_NE(ComputerTools::terminalTarget(std::nullopt, "org.gnome.terminal", {"ls"}).help, target.help);
    const std::string longLine(600, 'x');
    EXPECT_EQ(ComputerTools::terminalTarget(std::nullopt, "t", {longLine}).context, std::string(500, 'x'));
}

TEST(ComputerApprovals, APointMustLieInsideThePicture) {
    const auto geo = ComputerGeometry::make({0, 0}, 1512, 982, 1);
    const auto at = [&](JSONValue v) { return ComputerTools::point(&v, geo); };
    EXPECT_EQ(at(JSONArray{0, 0}), geo.toPoint(0, 0));
    EXPECT_EQ(at(JSONArray{"x", 10, 20}), geo.toPoint(10, 20));
    EXPECT_EQ(at(JSONArray{geo.width, 0}), std::nullopt);
    EXPECT_EQ(at(JSONArray{0, -1}), std::nullopt);
    EXPECT_EQ(at(JSONArray{5}), std::nullopt);
    EXPECT_EQ(at(JSONValue(5)), std::nullopt);
}

struct VerdictTest : ToolsTest {};

TEST_F(VerdictTest, AnApprovalLiftsOneHeldActionOnce) {
    const GateDecision held{2, "\u201cSend\u201d could send something."};
    const auto target = button("org.example.mail", "Send");
    const ComputerTools::Approval approval{"a1", target};
    EXPECT_EQ(tools->verdict({1, "Ordinary click."}, target, approval),
              ComputerTools::Verdict(ComputerTools::Proceed{false}));
    EXPECT_EQ(tools->verdict(held, target, std::nullopt),
              ComputerTools::Verdict(ComputerTools::Held{held.reason}));
    EXPECT_EQ(tools->verdict(held, target, approval), ComputerTools::Verdict(ComputerTools::Proceed{true}));
    EXPECT_EQ(tools->verdict(held, target, approval),
              ComputerTools::Verdict(ComputerTools::Held{
                  "The screen changed since the owner approved, so tandro didn't do it: " + held.reason}));
    EXPECT_EQ(tools->verdict(held, button("org.example.chat", "Send"), ComputerTools::Approval{"a2", target}),
              ComputerTools::Verdict(ComputerTools::Held{
                  "The screen changed since the owner approved, so tandro didn't do it: " + held.reason}));
    // No approval lifts a refusal.
    EXPECT_EQ(tools->verdict({3, "Never."}, target, ComputerTools::Approval{"a3", target}),
              ComputerTools::Verdict(ComputerTools::Refused{"Never."}));
    EXPECT_TRUE(engine->session->useApproval("a3"));
}

TEST_F(VerdictTest, ConsentStopsAnswerForTheApp) {
    const ConsentApp mail("org.example.mail", "Mail");
    const ConsentRule rule{false};
    EXPECT_EQ(tools->consentStop(std::nullopt, mail, 1, "T"), std::nullopt);
    EXPECT_EQ(tools->consentStop(rule, std::nullopt, 1, "T"), std::nullopt);
    EXPECT_EQ(
        tools->consentStop(rule, mail, 1, "T"),
        (ComputerTools::ConsentStop{"consent", "The owner hasn't said tandro may use Mail yet.", mail}));
    EXPECT_EQ(tools->consentStop(rule, mail, 2, "T"), std::nullopt); // an approved action needs no consent

    engine->consent->record(ComputerConsent::Decision::notNow, mail, "T", false, rt::clock().wall());
    world.jumpWall(90s);
    const auto stop = tools->consentStop(rule, mail, 2, "T");
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->status, "refused");
    EXPECT_EQ(stop->reason,
              "The owner said not now to tandro using Mail (for another 29 minutes). Don't use Mail; "
              "finish what you can without it and tell them what's left.");
    world.jumpWall(1680s);
    EXPECT_EQ(
        tools->consentStop(rule, mail, 1, "T")->reason,
        "The owner said not now to tandro using Mail (for another 1 minute). Don't use Mail; finish what you "
        "can without it and tell them what's left.");
}

TEST_F(VerdictTest, OnceCountsForItsTaskAndAlwaysOnlyWithStanding) {
    const ConsentApp mail("org.example.mail", "Mail");
    engine->consent->record(ComputerConsent::Decision::once, mail, "T", false, rt::clock().wall());
    EXPECT_EQ(tools->consentStop(ConsentRule{false}, ConsentApp("ORG.example.mail", "Mail"), 1, "T"),
              std::nullopt);
    EXPECT_TRUE(tools->consentStop(ConsentRule{false}, mail, 1, "U"));
    engine->consent->record(ComputerConsent::Decision::always, mail, "V", true, rt::clock().wall());
    EXPECT_TRUE(tools->consentStop(ConsentRule{false}, mail, 1, "W"));
    EXPECT_EQ(tools->consentStop(ConsentRule{true}, mail, 1, "W"), std::nullopt);
}

TEST_F(VerdictTest, TheConsentAppsName) {
    EXPECT_EQ(tools->consentApp(std::nullopt, "Mail"), std::nullopt);
    EXPECT_EQ(tools->consentApp("", "Mail"), std::nullopt);
    EXPECT_EQ(tools->consentApp("org.example.mail", "Mail"), ConsentApp("org.example.mail", "Mail"));
    readers->runningNames["org.example.chat"] = "Chat";
    EXPECT_EQ(tools->consentApp("org.example.chat", std::nullopt), ConsentApp("org.example.chat", "Chat"));
    EXPECT_EQ(tools->consentApp("org.example.none", std::nullopt),
              ConsentApp("org.example.none", "org.example.none"));
    EXPECT_EQ(tools->consentApp("org.example.mail", ""), ConsentApp("org.example.mail", "org.example.mail"));
}

TEST_F(VerdictTest, ThisProgramInFrontIsAlwaysItsOwnApp) {
    readers->front = RunningApp{kOwnPid, "tandro", "tandro"};
    const auto facts = tools->focusFacts();
    ASSERT_TRUE(facts.focus);
    EXPECT_TRUE(facts.focus->ownApp);
    EXPECT_EQ(facts.focus->bundleId, "tandro");
    EXPECT_EQ(facts.front, "tandro");
}

TEST_F(VerdictTest, TheSecurePauseWaitsAndTellsTheHost) {
    begin("T");
    EXPECT_EQ(world.run(tools->securePause("T", [] { return false; })), std::nullopt);
    EXPECT_TRUE(hookCalls.empty());
    const auto before = world.now();
    const auto reason = world.run(tools->securePause("T", [] { return true; }));
    EXPECT_EQ(world.now() - before, 8s);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"paused T on", "paused T off"}));
    ASSERT_TRUE(reason);
    EXPECT_EQ(*reason,
              "Paused: a password field or secure typing is active, so tandro didn't type. Something on the "
              "computer has secure typing on (a password or code field, or Terminal's Secure Keyboard "
              "Entry). Don't type there; tell the owner it's their turn, or finish without typing.");
    // A stop ends the wait early.
    rt::spawn(rt::mainQueue(), [](ComputerEngine* e) -> rt::Task<void> {
        co_await rt::sleepFor(1s);
        e->session->kill("The owner pressed Esc.");
    }(engine.get()));
    const auto start = world.now();
    world.run(tools->securePause("T", [] { return true; }));
    EXPECT_LE(world.now() - start, 1500ms);
}

} // namespace
} // namespace tandro::device::test
