/*
 * Pins the register's value rules down case by case: pairing codes, PINs, error texts, who may
 * approve, and how the shop record is read from JSON. Most tests walk a table of input and
 * expected result, and stream the input into the assertion so that a failing row names itself.
 * Small helpers build people and service errors, letting a case state just the fields it varies.
 * The record tests start from one shared JSON text and swap a single piece of it, so the changed
 * piece accounts for a different result.
 */
#include "TandroApp/cards/till_org.hpp"
#include "TandroApp/till/register_session.hpp"
#include "api/client/api_error.hpp"

#include <gtest/gtest.h>

using namespace tandro;

namespace {

// The role goes in twice, as the typed value and as plain text, so it is copied while id and name
// are moved. The "AL" stays the same whatever name is passed.
RegisterPerson person(std::string id, std::string role, bool hasPin = true, std::string name = "Ann Lee") {
    return RegisterPerson{std::move(id), std::move(name), "AL", RegisterPerson::Role(role), role, hasPin, {}};
}

// The message matches no expected text below, so a row fails if words() merely passes the
// service's message on.
APIError server(std::string code, std::int64_t status = 400) {
    return APIError(
        APIError::server{status, APIError::Code(code), "the service's own words", std::nullopt, {}});
}

// Upper-casing has to come before the filter: "straße" first becomes "STRASSE" and keeps seven
// letters, while filtering first would lose the ß. What survives is ASCII letters and digits, cut
// at eight, so the 5 of "abcd12345" falls off.
TEST(PairingCode, Clean) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ab-12 cd 34", "AB12CD34"},
        {"abcd12345", "ABCD1234"},   // the first eight
        {"stra\u00dfe", "STRASSE"},  // full upper-casing: ß is two letters
        {"\u00e9t\u00e9 x1", "TX1"}, // accented letters are dropped, not folded
        {"\u0436\u0436\u0436", ""},  // other scripts
        {"", ""},
    };
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(PairingCode::clean(text), code) << text;
    }
}

// The text is cleaned first, then a hyphen goes in after the fourth character once a fifth exists.
// "abcd" therefore gets no trailing hyphen, while "abcde" becomes "ABCD-E".
TEST(PairingCode, Format) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "ABC"}, {"abcd", "ABCD"}, {"abcde", "ABCD-E"}, {"ab cd ef gh", "ABCD-EFGH"}};
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(PairingCode::format(text), shown) << text;
    }
}

TEST(PairingCode, FromScan) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"https://app.example/pair?code=abcd-1234", "ABCD1234"},
        {"https://app.example/pair?x=1&code=ab12cd34&code=zzzz9999", "AB12CD34"},
        // A short "code" item gives none, though the whole text has eight letters.
        {"https://app.example/pairing?code=ab12", std::nullopt},
        // No "code" item (nor "Code"): the whole text's first eight letters and digits.
        {"https://app.example/pair?Code=x", "HTTPSAPP"},
        // An empty query before a fragment is no query at all.
        {"https://app.example/pair?#ab12cd34", "HTTPSAPP"},
        {"?#", std::nullopt},
        {"ABCD 1234", "ABCD1234"},
        {"abc 12", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(PairingCode::fromScan(text), code) << text;
    }
}

TEST(Pin, IsValid) {
    for (const char* good : {"1234", "12345", "123456"}) {
        EXPECT_TRUE(Pin::isValid(good)) << good;
    }
    // The last entry is four Arabic-Indic digits: digits to Unicode, but not the ASCII ones a PIN
    // is made of.
    for (const char* bad : {"", "123", "1234567", "12a4", "12 34", "\u0661\u0662\u0663\u0664"}) {
        EXPECT_FALSE(Pin::isValid(bad)) << bad;
    }
}

// Every row uses status 400, so the text is picked by the code alone. An unknown code such as
// "something_new" gets the general sentence instead of an empty text.
TEST(RegisterWords, Table) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pin_wrong", "That PIN isn\u2019t right. Try again."},
        {"pin_too_easy", "That PIN is too easy to guess. Choose another."},
        {"pin_not_set", "This person has no PIN yet."},
        {"approval_invalid", "Ask a manager to approve this."},
        {"approval_expired", "Ask a manager to approve this."},
        {"approval_used", "Ask a manager to approve this."},
        {"approval_required", "Ask a manager to approve this."},
        {"approver_not_allowed", "This person can\u2019t approve that. Ask someone with a higher role."},
        {"self_approval", "Someone else approves your own PIN."},
        {"person_locked", "Too many wrong PINs. Try again later."},
        {"device_locked", "This register locked itself. Someone who can approve opens it."},
        {"invalid", "Use 4 to 6 digits."},
        {"something_new", "That didn\u2019t go through."},
        {"rate_limited", "Too many tries."},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(RegisterSession::words(server(code)), text) << code;
    }
    // Being offline is a different kind of APIError that carries no service code, so it can't be a
    // row of the table.
    EXPECT_EQ(RegisterSession::words(APIError(APIError::offline{})), "You\u2019re offline.");
}

TEST(ManagerApprovalRules, ApproversAndTheFirstSelection) {
    using Kind = RegisterApproveBody::Action::Kind;
    const auto a = person("A", "owner"), b = person("B", "manager"), c = person("C", "admin"),
               d = person("D", "manager");
    // "nopin" is an owner and would qualify by role, so its absence from the results shows that an
    // approver also needs a PIN. The managers B and D stand apart so that their order can be
    // checked too.
    const std::vector<RegisterPerson> people = {
        a, b, person("cashier", "cashier"), person("member", "member"), person("nopin", "owner", false),
        c, d};
    auto ids = [](const std::vector<RegisterPerson>& list) {
        std::vector<std::string> out;
        for (const auto& p : list)
            out.push_back(p.id);
        return out;
    };
    // Managers come first, then admins, then owners, and people of one role keep their input
    // order: A, B, C, D comes out as B, D, C, A.
    EXPECT_EQ(ids(RegisterSession::approvers(people, Kind(Kind::setPin), std::nullopt)),
              (std::vector<std::string>{"B", "D", "C", "A"}));
    // Nobody approves their own PIN; a discount's requester may approve.
    EXPECT_EQ(ids(RegisterSession::approvers(people, Kind(Kind::setPin), b)),
              (std::vector<std::string>{"D", "C", "A"}));
    EXPECT_EQ(ids(RegisterSession::approvers(people, Kind(Kind::discount), b)),
              (std::vector<std::string>{"B", "D", "C", "A"}));

    EXPECT_EQ(ManagerApproval("t", {c, a}).selected, "C");
    EXPECT_EQ(ManagerApproval("t", {a}).selected, "A");
    // D is selected from last place because a manager goes before an admin or owner, so the choice
    // is not simply the first in the list.
    EXPECT_EQ(ManagerApproval("t", {c, a, d}).selected, "D");
    EXPECT_EQ(ManagerApproval("t", {}).selected, std::nullopt);
    ManagerApproval panel("t", {c, a});
    // The selection is a bare id that may name nobody in the panel. approver() then gives none and
    // does not fall back to another person.
    panel.selected = "gone";
    EXPECT_EQ(panel.approver(), std::nullopt);
}

// Leading spaces are skipped and the name ends at the next space. A name of spaces alone has no
// first word and comes back unchanged.
TEST(RegisterPeople, FirstNameAndApprovers) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"Ann Lee", "Ann"}, {"  Bo  Chen", "Bo"}, {"   ", "   "}, {"", ""}, {"Cleo", "Cleo"}};
    for (const auto& [name, first] : names) {
        EXPECT_EQ(RegisterSession::firstName(person("p", "cashier", true, name)), first) << name;
    }
    EXPECT_TRUE(RegisterSession::canApprove(person("p", "admin")));
    EXPECT_FALSE(RegisterSession::canApprove(person("p", "cashier")));
}

const std::string kOrg =
    R"({"id":"o1","name":"Bakery Ltd","demo":false,"role":"owner","can":{"charge":true,"refund":true,)"
    R"("refundNeedsApproval":false,"void":true,"customDiscount":true,"customDiscountNeedsApproval":true,)"
    R"("approve":false,"manageRegister":false,"settingsEdit":true,"more":true},)"
    R"("shop":{"name":"Corner Bakery","currency":"CAD","paymentsReady":true},)"
    R"("pos":{"paymentTypes":["tap","cash"],"tips":{"enabled":true,"presets":[{"kind":"round_up"},)"
    R"({"kind":"percent","bps":1000}],"custom":false},"quickAmounts":[500],"autoLockSeconds":300},)"
    R"("features":{"tapToPay":true,"twintQr":false,"smsReceipts":true,)"
    R"("tillUnavailable":{"reason":"closed","message":{"en":"Closed","fr":"Ferm\u00e9"}}}})";

// Replaces the first match only. If the piece is absent, the check records it and replace() then
// throws out_of_range, so a test can't carry on with unedited text.
std::string with(std::string text, std::string_view replaced, std::string_view by) {
    const auto at = text.find(replaced);
    EXPECT_NE(at, std::string::npos) << replaced;
    text.replace(at, replaced.size(), by);
    return text;
}

TEST(TillOrgRead, FieldsAndFailures) {
    auto org = TillOrg::fromJSON(kOrg);
    ASSERT_TRUE(org);
    EXPECT_EQ(org->shop->name, "Corner Bakery");
    EXPECT_EQ(org->shop->country, std::nullopt);
    EXPECT_EQ(TillOrg::partsOf(org->pos.tips.presets.at(0)),
              (TillOrg::PresetParts{"round_up", std::nullopt, std::nullopt}));
    EXPECT_EQ(TillOrg::partsOf(org->pos.tips.presets.at(1))->bps, 1000);
    EXPECT_EQ(org->features.sell, std::nullopt);
    EXPECT_TRUE(org->can.settingsEdit);
    // The removed piece includes its leading comma, so the rest is still well-formed JSON and the
    // failure comes from the missing field.
    EXPECT_FALSE(TillOrg::fromJSON(with(kOrg, R"(,"autoLockSeconds":300)", "")));
    // A null shop is accepted, unlike a missing "autoLockSeconds": the record reads and its shop
    // is empty.
    EXPECT_EQ(TillOrg::fromJSON(
                  with(kOrg, R"("shop":{"name":"Corner Bakery","currency":"CAD","paymentsReady":true})",
                       R"("shop":null)"))
                  ->shop,
              std::nullopt);
    // A "tillUnavailable" that is text is left out; the record still reads.
    auto textual = TillOrg::fromJSON(
        with(kOrg, R"({"reason":"closed","message":{"en":"Closed","fr":"Ferm\u00e9"}})", R"("closed")"));
    ASSERT_TRUE(textual);
    EXPECT_EQ(textual->features.unavailable, std::nullopt);
    // Changing one nested flag in a copy shows that comparing records reaches into "can".
    auto other = *org;
    other.can.void_ = false;
    EXPECT_NE(other, *org);
}

// "fr-CH" finds "fr" by its language part, and English serves when no wanted language matches.
// With neither there is no text, even though another language is present. A plain string is
// returned as it is, also when empty, while a number gives none.
TEST(TillOrgRead, Words) {
    const json::Value message =
        json::Value(json::Object{{"en", json::Value("Closed")}, {"fr", json::Value("Ferm\u00e9")}});
    using F = TillOrg::Features;
    EXPECT_EQ(F::words(message, {"fr-CH", "en"}), "Ferm\u00e9");
    EXPECT_EQ(F::words(message, {"de-DE"}), "Closed");
    EXPECT_EQ(F::words(message, {}), "Closed");
    EXPECT_EQ(F::words(json::Value(json::Object{{"fr", json::Value("x")}}), {"de"}), std::nullopt);
    EXPECT_EQ(F::words(json::Value(""), {"de"}), "");
    EXPECT_EQ(F::words(json::Value(3.0), {"de"}), std::nullopt);
}

} // namespace
