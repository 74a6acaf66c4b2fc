/*
 * Checks the team answers and the bodies that change a team. Six answer types share one JSON
 * shape, so small helpers assemble a team from parts and run the same input and expected text
 * through all six; single rows then cover the optionals and error paths. The helpers come as a
 * pair: one builds an input without a hand-over, the other the text expected back, where the
 * hand-over is an explicit null. Later tests compare decoded values across the answer types and
 * cover the write bodies, which leave an absent optional out where the answers write null.
 */
#include "api/wire/org/team.hpp"
#include "api/wire/org/team_writes.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tandro {
namespace {

using namespace wire_test;

// Complete, with a role, so it reads the same in the input and in the expected output.
constexpr std::string_view kMember =
    R"({"memberId":"m1","userId":"u1","name":"Ann","email":"ann@example.com","role":"owner",)"
    R"("joinedAt":"2026-01-02T10:00:00Z","you":true})";
constexpr std::string_view kPlan = R"({"name":"plus","people":5,"used":2,"left":3})";
// The default permissions for both helpers. They stand unchanged on either side of a row, so a row
// about members or invites needs to spell out only its own part.
constexpr std::string_view kCan =
    R"({"invite":true,"roles":["admin","orders"],"changeRole":true,"remove":false})";

// Every optional present.
constexpr std::string_view kTeam =
    R"({"members":[{"memberId":"m1","userId":"u1","name":"Ann","email":"ann@example.com","role":"owner",)"
    R"("joinedAt":"2026-01-02T10:00:00Z","you":true},{"memberId":"m2","userId":"u2","name":"Bo","email":"bo@x",)"
    R"("role":"auditor","joinedAt":"x","you":false}],)"
    R"("invites":[{"id":"i1","email":"cy@x","name":"Cy","role":"cashier","invitedBy":"Ann",)"
    R"("expiresAt":"2026-01-09T10:00:00.123Z","createdAt":"2026-01-02T10:00:00Z"}],)"
    R"("plan":{"name":"plus","people":5,"used":2,"left":3},"transfer":{"toName":"Bo","expiresAt":"y"},)"
    R"("can":{"invite":true,"roles":["admin","orders","owner"],"changeRole":true,"remove":false},"freshSignIn":true})";

/// A team with the given parts and no hand-over.
std::string team(std::string_view members, std::string_view invites = "", std::string_view plan = kPlan,
                 std::string_view can = kCan, std::string_view more = "") {
    // `more` lands between plan and can and must bring its own leading comma, as in
    // ,"transfer":null. When it is empty the text has no transfer key at all, so the output is
    // compared with teamOut and not with this text.
    return std::string(R"({"members":[)") + std::string(members) + R"(],"invites":[)" + std::string(invites) +
           R"(],"plan":)" + std::string(plan) + std::string(more) + R"(,"can":)" + std::string(can) +
           R"(,"freshSignIn":false})";
}

// The text expected back for the same parts given to team(): identical except that transfer is
// always written as null after plan. Parts that leave out optionals need their written form here,
// for example "role":null for a member without a role.
std::string teamOut(std::string_view members, std::string_view invites = "", std::string_view plan = kPlan,
                    std::string_view can = kCan) {
    return std::string(R"({"members":[)") + std::string(members) + R"(],"invites":[)" + std::string(invites) +
           R"(],"plan":)" + std::string(plan) + R"(,"transfer":null,"can":)" + std::string(can) +
           R"(,"freshSignIn":false})";
}

/// Every team answer, as one row each.
std::vector<WireCase> everyAnswer(std::string_view input, std::string_view expected) {
    // The list is kept by hand, so a new answer type with this shape is covered only once it has a
    // row here.
    return {reads<TeamResponse>(input, expected),
            reads<TeamInviteResponse>(input, expected),
            reads<TeamInviteResendResponse>(input, expected),
            reads<TeamInviteCancelResponse>(input, expected),
            reads<TeamRoleChangeResponse>(input, expected),
            reads<TeamMemberRemoveResponse>(input, expected)};
}

// The full, the empty and the one-member team go through all six types. The remaining rows test a
// rule or an error path on a single type, relying on the shape being shared.
TEST(TeamWire, Fixtures) {
    check(everyAnswer(kTeam, kTeam));
    check(everyAnswer(team(""), teamOut("")));
    // A null transfer gives the same output as an absent one, and the unknown key extra is dropped
    // whatever its value, here an array.
    check(everyAnswer(team(kMember, "", kPlan, kCan, R"(,"transfer":null,"extra":[1])"), teamOut(kMember)));
    check({
        // Missing and null optionals read alike and are written as null.
        reads<TeamResponse>(
            team(R"({"memberId":"m","userId":"u","name":"N","email":"e","joinedAt":"j","you":false})"),
            teamOut(R"({"memberId":"m","userId":"u","name":"N","email":"e","role":null,)"
                    R"("joinedAt":"j","you":false})")),
        reads<TeamInviteResponse>(
            team("", R"({"id":"i","email":"e","role":null,"expiresAt":"x","createdAt":"y","sentBy":"z"})"),
            teamOut("", R"({"id":"i","email":"e","name":null,"role":null,"invitedBy":null,"expiresAt":"x",)"
                        R"("createdAt":"y"})")),
        reads<TeamResponse>(team("", "", R"({"name":"free","used":1})"),
                            teamOut("", "", R"({"name":"free","people":null,"used":1,"left":null})")),
        reads<TeamResponse>(
            team("", "", kPlan, R"({"invite":true,"roles":[],"changeRole":false,"remove":false})"),
            teamOut("", "", kPlan, R"({"invite":true,"roles":[],"changeRole":false,"remove":false})")),

        reads<TeamResponse>(
            team(R"({"memberId":"m","userId":"u","name":"N","email":"e","role":"owner","joinedAt":"j"})"),
            "error: members[0].you: missing"),
        reads<TeamRoleChangeResponse>(team(std::string(kMember) + R"(,{"memberId":"m2"})"),
                                      "error: members[1].userId: missing"),
        reads<TeamResponse>(team("", "", R"({"name":"free","people":3})"), "error: plan.used: missing"),
        reads<TeamResponse>(team("", "", R"({"name":"free","used":"1"})"),
                            "error: plan.used: expected integer"),
        reads<TeamResponse>(team("", "", kPlan,
                                 R"({"invite":true,"roles":["admin",null],"changeRole":false,)"
                                 R"("remove":false})"),
                            "error: can.roles[1]: expected string"),
        reads<TeamResponse>(team("", "", kPlan, kCan, R"(,"transfer":{"toName":"Bo"})"),
                            "error: transfer.expiresAt: missing"),
        reads<TeamResponse>(
            R"({"members":[],"invites":null,"plan":{"name":"free","used":0},)"
            R"("can":{"invite":false,"roles":[],"changeRole":false,"remove":false},"freshSignIn":true})",
            "error: invites: expected array"),
        reads<TeamMemberRemoveResponse>(
            R"({"members":[],"invites":[],"plan":{"name":"free","used":0},)"
            R"("can":{"invite":false,"roles":[],"changeRole":false,"remove":false}})",
            "error: freshSignIn: missing"),
        reads<TeamResponse>("[]", "error: expected object"),
    });
}

// Decodes one text as several answer types and converts the results to TeamResponse, so code
// written for the read answer can take what a change gives back. The conversion is tried from the
// invite, role change and remove answers.
TEST(TeamWire, EveryAnswerReadsAlike) {
    const auto team1 = read<TeamResponse>(kTeam);
    EXPECT_EQ(read<TeamResponse>(json::encode(team1)), team1);
    EXPECT_EQ(json::convert<TeamResponse>(read<TeamInviteResponse>(kTeam)), team1);
    EXPECT_EQ(json::convert<TeamResponse>(read<TeamRoleChangeResponse>(kTeam)), team1);
    EXPECT_EQ(json::convert<TeamResponse>(read<TeamMemberRemoveResponse>(kTeam)), team1);
    // The input has no transfer key, but encoding adds it as null. Equality after the second
    // decode shows that both forms give the same value.
    const auto bare = read<TeamResponse>(team(""));
    EXPECT_EQ(read<TeamResponse>(json::encode(bare)), bare);
    EXPECT_FALSE(bare.transfer.has_value());

    // Fatal on a mismatch, because both members are indexed below.
    ASSERT_EQ(team1.members.size(), 2U);
    EXPECT_EQ(*team1.members[0].role, TeamResponse::Member::Role::owner);
    // Two conditions in one: the role is present, which the arrow needs, and its text "auditor"
    // has no named value.
    EXPECT_FALSE(team1.members[1].role->isKnown());
    EXPECT_EQ(team1.plan.name, TeamResponse::Plan::Name::plus);
    EXPECT_EQ(team1.can.roles[1], TeamResponse::Can::Role::orders);
    // The third entry is "owner", which is a known role for a member but not for this list of
    // roles. Being known depends on the type that holds the text, so a result from one Role type
    // can't be carried over to another.
    EXPECT_FALSE(team1.can.roles[2].isKnown());
    EXPECT_EQ(TeamResponse::Can::Role::known.size(), 5U);
    EXPECT_EQ(TeamResponse::Invite::Role::known.size(), 8U);
    // Built straight from a string with no decoding involved; the unlisted text is kept as it was
    // given.
    EXPECT_EQ(TeamRoleChangeResponse::Invite::Role("auditor").rawValue, "auditor");
}

// Invites need both email and role, while name is optional and left out when absent or null. Role
// texts are not restricted on reading or writing. The resend body has no fields, so it accepts
// null and arrays, where a team answer given [] fails with "expected object".
TEST(TeamWritesWire, Fixtures) {
    check({
        same<TeamInviteBody>(R"({"email":"cy@example.com","role":"manager"})"),
        same<TeamInviteBody>(R"({"email":"cy@example.com","name":"Cy","role":"owner"})"),
        reads<TeamInviteBody>(R"({"email":"cy@example.com","name":null,"role":"editor"})",
                              R"({"email":"cy@example.com","role":"editor"})"),
        reads<TeamInviteBody>(R"({"email":"cy@example.com"})", "error: role: missing"),
        reads<TeamInviteBody>(R"({"role":"editor"})", "error: email: missing"),
        same<TeamRoleChangeBody>(R"({"role":"bookkeeper"})"),
        reads<TeamRoleChangeBody>(R"({"role":1})", "error: role: expected string"),
        // No fields: written as {} and read from any JSON.
        same<TeamInviteResendBody>("{}"),
        reads<TeamInviteResendBody>(R"({"anything":[1]})", "{}"),
        reads<TeamInviteResendBody>("null", "{}"),
        reads<TeamInviteResendBody>("[1,2]", "{}"),
    });
    // Aggregate initialisation goes by position: email, name, role. The nullopt is the name, and
    // the output shows no key for it.
    EXPECT_EQ(json::encode(TeamInviteBody{"a@x", std::nullopt, TeamInviteBody::Role::orders}),
              R"({"email":"a@x","role":"orders"})");
    EXPECT_EQ(TeamInviteBody::Role::known.size(), 5U);
    // AssistantRolesSaveBody does have a named value for cashier. The lists belong to their own
    // types and don't follow one another.
    EXPECT_FALSE(TeamRoleChangeBody::Role("cashier").isKnown());
}

} // namespace
} // namespace tandro
