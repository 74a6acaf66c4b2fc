/*
 * Checks how the list of businesses and the full record of one business are decoded from JSON and
 * encoded again. Small builders assemble a record from raw text pieces: `pos` makes the till
 * settings, `org` the input, `orgOut` the expected output, and `with` damages one spot to provoke
 * an error. The fixture tables compare bytes or error texts, and the later tests look at the
 * decoded values of a full and a bare record. Some absent parts are written as null and others are
 * left out, so input and expected output often differ.
 */
#include "api/wire/org/org.hpp"
#include "api/wire/org/orgs.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace tandro {
namespace {

using namespace wire_test;

// The closing brace must stay the last character: OrgWire.Fixtures cuts it off with `substr` and
// appends further rights. The optional invoice and customer rights are missing on purpose, which
// lets the bare record show them as empty.
constexpr std::string_view kCan =
    R"({"viewOrders":true,"charge":true,"refund":true,"refundNeedsApproval":false,"void":true,)"
    R"("voidNeedsApproval":false,"customDiscount":true,"customDiscountNeedsApproval":true,"approve":false,)"
    R"("manageRegister":false,"settingsEdit":true})";
// Has no `sell` key, so a record built from it reads back with `sell` empty. `registerMode` has to
// be there, as its absence is an error.
constexpr std::string_view kFeatures =
    R"({"tapToPay":true,"twintQr":false,"smsReceipts":false,"registerMode":false})";

std::string pos(std::string_view presets, std::string_view more = "") {
    // `presets` is the bare inside of the array, without brackets. `more` goes at the end of the
    // till object and needs a leading comma, for example `,"etransfer":null`. The same text can
    // serve as input and expected output, because an absent `etransfer` is left out and not
    // written as null.
    return std::string(R"({"paymentTypes":["tap","cash"],"tips":{"enabled":true,"presets":[)") +
           std::string(presets) + R"(],"custom":false},"quickAmounts":[500,1000],"autoLockSeconds":300)" +
           std::string(more) + "}";
}

/// A business record with every optional part absent, then `more` keys.
std::string org(std::string_view can = kCan, std::string_view posJson = pos(""),
                std::string_view features = kFeatures, std::string_view more = "") {
    // `more` is added after the features at the top level of the record and again starts with its
    // own comma. The default `posJson` views a temporary string from `pos("")`, which lives until
    // the end of the calling expression; that is long enough here because the text is copied into
    // the result.
    return std::string(
               R"({"id":"o1","name":"Ann's Cakes","role":"owner","demo":false,"permissions":[],"can":)") +
           std::string(can) + R"(,"fees":{"onlineBps":290},"pos":)" + std::string(posJson) +
           R"(,"features":)" + std::string(features) + std::string(more) + "}";
}

/// `bytes` with the first `from` replaced by `to`.
std::string with(std::string bytes, std::string_view from, std::string_view to) {
    // Only the first match is replaced, so `from` should be specific enough to hit the intended
    // field, as `"demo":false` does.
    const auto at = bytes.find(from);
    // A search text that no longer occurs is reported here, or an error case would silently run on
    // an undamaged record. It is an EXPECT because the ASSERT macros need a function returning
    // void; the input is then handed back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

/// What such a record writes: the parts written as null are there, the parts left out are not.
std::string orgOut(std::string_view can = kCan, std::string_view posJson = pos(""),
                   std::string_view features = kFeatures, std::string_view emailAsk = "") {
    // `shop`, `plan` and `inPersonBps` appear as null although `org` never mentions them.
    // `emailAsk` is written between the till settings and the features, unlike in `org`, where
    // extra keys come last, so it has its own parameter. An absent `phone` leaves nothing behind.
    return std::string(
               R"({"id":"o1","name":"Ann's Cakes","role":"owner","demo":false,"permissions":[],"can":)") +
           std::string(can) +
           R"(,"shop":null,"plan":null,"fees":{"onlineBps":290,"inPersonBps":null},"pos":)" +
           std::string(posJson) + std::string(emailAsk) + R"(,"features":)" + std::string(features) + "}";
}

// Every optional part present, in declaration order, so it is written back byte for byte.
constexpr std::string_view kOrgFull =
    R"({"id":"o1","name":"Ann's Cakes","role":"chef","demo":true,"permissions":["order.view","floor.sweep"],)"
    R"("can":{"viewOrders":true,"charge":true,"refund":true,"refundNeedsApproval":false,"void":true,)"
    R"("voidNeedsApproval":false,"customDiscount":true,"customDiscountNeedsApproval":true,"approve":false,)"
    R"("manageRegister":false,"settingsEdit":true,"invoiceView":true,"invoiceCreate":false,"invoiceSend":true,)"
    R"("invoiceRecordPayment":false,"invoiceWaive":true,"customerView":true,"customerCreate":false,)"
    R"("invoiceCancel":true,"invoiceCredit":false,"invoiceRefund":true},)"
    R"("shop":{"name":"Ann's","currency":"CAD","country":"CA","enabled":true,"paymentsReady":true,)"
    R"("termsAccepted":false,"vatNumber":"CHE-1"},"plan":"plus","fees":{"onlineBps":290,"inPersonBps":270},)"
    R"("pos":{"paymentTypes":["etransfer","twint_qr","crypto"],"tips":{"enabled":true,"presets":[)"
    R"({"kind":"round_up","step":2.5},{"kind":"percent","bps":1500},{"kind":"Round_Up","step":"x"},)"
    R"({"kind":7},"ten",12,null],"custom":true},"quickAmounts":[],"autoLockSeconds":0,)"
    R"("etransfer":{"email":"pay@example.ca","autodeposit":true}},)"
    R"("emailAsk":{"en":{"checkbox":{"wordingId":"w1","text":"Yes","line":"Y"},)"
    R"("notice":{"wordingId":"w2","text":"N","optOut":"Reply STOP","line":"L"},)"
    R"("birthday":{"label":"B","month":"M","day":"D","incomplete":"I"}},"fr":null,)"
    R"("de":{"checkbox":null,"notice":null,"birthday":null}},)"
    R"("features":{"tapToPay":true,"twintQr":true,"smsReceipts":true,"registerMode":true,"invoices":true,)"
    R"("sell":false,"tillUnavailable":{"reason":"quebec_restaurant","message":{"en":"E","fr":"F","de":"D"}},)"
    R"("ask":true,"website":false,"marketing":true,"cardReader":true},"phone":{"setupUrl":"https://x.example/p"}})";

TEST(OrgsWire, Fixtures) {
    // The demo flag is required, so null does not count as absent: leaving it out gives "missing",
    // null gives "expected bool". The extra `plan` and `next` keys in the second case are read
    // past and do not come back.
    check({
        same<OrgsResponse>(R"({"orgs":[]})"),
        // Order and unknown roles (an empty one too) are kept; undeclared keys anywhere are dropped.
        reads<OrgsResponse>(
            R"({"orgs":[{"id":"o2","name":"B","role":"chef","demo":true,"plan":"plus"},)"
            R"({"id":"o1","name":"A","role":"","demo":false}],"next":null})",
            R"({"orgs":[{"id":"o2","name":"B","role":"chef","demo":true},{"id":"o1","name":"A","role":"","demo":false}]})"),
        reads<OrgsResponse>(R"({"orgs":[{"id":"o1","name":"A","role":"owner"}]})",
                            "error: orgs[0].demo: missing"),
        reads<OrgsResponse>(R"({"orgs":[{"id":"o1","name":"A","role":"owner","demo":null}]})",
                            "error: orgs[0].demo: expected bool"),
        reads<OrgsResponse>(R"({"orgs":[{"id":"o1","name":"A","role":1,"demo":true}]})",
                            "error: orgs[0].role: expected string"),
        reads<OrgsResponse>("{}", "error: orgs: missing"),
    });
}

TEST(OrgWire, Fixtures) {
    // Swaps the closing brace of `kCan` for one more right. Its value is false, which shows that a
    // present false is written and not treated like an absent right.
    const std::string canWithRefund =
        std::string(kCan.substr(0, kCan.size() - 1)) + R"(,"invoiceRefund":false})";
    // Keys are in written order because this text is used on both sides of its case.
    const std::string sellOff =
        R"({"tapToPay":true,"twintQr":false,"smsReceipts":false,"registerMode":false,"sell":false,)"
        R"("tillUnavailable":{"reason":"no_counter","message":{"en":"E","fr":"F","de":"D"}}})";
    // Inside a part that is present, missing members are written as null: `"phone":{}` becomes
    // `"phone":{"setupUrl":null}`, and an `emailAsk` with just `en` gains `fr` and `de`. The phone
    // text is inserted one character before the end, ahead of the final brace. Error paths join
    // names with dots and add list positions from zero, so the bad second permission is
    // `permissions[1]`.
    check({
        same<OrgResponse>(kOrgFull),
        reads<OrgResponse>(org(), orgOut()),
        // Null and missing read alike; null-written parts come back as null, left-out parts not at all.
        reads<OrgResponse>(org(kCan, pos("", R"(,"etransfer":null)"), kFeatures,
                               R"(,"shop":null,"plan":null,"emailAsk":null,"phone":null,"x":1)"),
                           orgOut()),
        reads<OrgResponse>(
            org(kCan, pos(""), kFeatures, R"(,"emailAsk":{"en":null})"),
            orgOut(kCan, pos(""), kFeatures, R"(,"emailAsk":{"en":null,"fr":null,"de":null})")),
        reads<OrgResponse>(org(kCan, pos(""), kFeatures, R"(,"phone":{})"),
                           orgOut().insert(orgOut().size() - 1, R"(,"phone":{"setupUrl":null})")),
        reads<OrgResponse>(org(canWithRefund), orgOut(canWithRefund)),
        reads<OrgResponse>(org(kCan, pos(""), sellOff), orgOut(kCan, pos(""), sellOff)),

        // Rights, shop, fees and features.
        reads<OrgResponse>(
            org(R"({"viewOrders":true,"charge":true,"refund":true,"refundNeedsApproval":false,)"
                R"("void":true,"customDiscount":true,"customDiscountNeedsApproval":true,)"
                R"("approve":false,"manageRegister":false,"settingsEdit":true})"),
            "error: can.voidNeedsApproval: missing"),
        reads<OrgResponse>(org(std::string(kCan.substr(0, kCan.size() - 1)) + R"(,"invoiceView":"yes"})"),
                           "error: can.invoiceView: expected bool"),
        reads<OrgResponse>(org(kCan, pos(""), kFeatures, R"(,"shop":{"name":"A","enabled":true})"),
                           "error: shop.currency: missing"),
        reads<OrgResponse>(with(org(), R"("onlineBps":290)", R"("onlineBps":2.5)"),
                           "error: fees.onlineBps: expected integer"),
        reads<OrgResponse>(org(kCan, pos(""), kFeatures, R"(,"plan":3)"), "error: plan: expected string"),
        reads<OrgResponse>(org(kCan, pos(""), R"({"tapToPay":true,"twintQr":false,"smsReceipts":false})"),
                           "error: features.registerMode: missing"),
        reads<OrgResponse>(
            org(kCan, pos(""),
                R"({"tapToPay":true,"twintQr":false,"smsReceipts":false,"registerMode":false,)"
                R"("tillUnavailable":{"reason":"quebec_restaurant","message":{"en":"E","fr":"F"}}})"),
            "error: features.tillUnavailable.message.de: missing"),
        reads<OrgResponse>(with(org(), R"("demo":false)", R"("demo":"false")"), "error: demo: expected bool"),
        reads<OrgResponse>(with(org(), R"("permissions":[])", R"("permissions":["order.view",1])"),
                           "error: permissions[1]: expected string"),
    });
}

TEST(OrgWire, TillSettingsFixtures) {
    // Presets are told apart by `kind`, matched with letter case. A recognised kind must have a
    // valid payload and loses undeclared keys such as `label`. An unrecognised entry is kept as a
    // JSON value, but not its key order: `{"kind":"fixed","amount":100}` comes back with `amount`
    // first, so fixtures that must return byte for byte need the written order there as well.
    check({
        // A round-up preset without a step is written without one; a step is a number.
        reads<OrgResponse>(org(kCan, pos(R"({"kind":"round_up"},{"kind":"round_up","step":5})")),
                           orgOut(kCan, pos(R"({"kind":"round_up"},{"kind":"round_up","step":5})"))),
        reads<OrgResponse>(org(kCan, pos(R"({"kind":"round_up","step":null})")),
                           orgOut(kCan, pos(R"({"kind":"round_up"})"))),
        reads<OrgResponse>(org(kCan, pos(R"({"kind":"percent","bps":1500,"label":"15 %"})")),
                           orgOut(kCan, pos(R"({"kind":"percent","bps":1500})"))),
        // A known kind with a bad payload fails the whole record.
        reads<OrgResponse>(org(kCan, pos(R"({"kind":"percent"})")),
                           "error: pos.tips.presets[0].bps: missing"),
        reads<OrgResponse>(org(kCan, pos(R"({"kind":"percent","bps":"15"})")),
                           "error: pos.tips.presets[0].bps: expected integer"),
        reads<OrgResponse>(org(kCan, pos(R"({"kind":"round_up","step":"5"})")),
                           "error: pos.tips.presets[0].step: expected number"),
        // Anything else is kept whole, undeclared keys and all.
        reads<OrgResponse>(
            org(kCan,
                pos(R"({"kind":"fixed","amount":100},{"kind":"ROUND_UP"},{"kind":7},{"bps":1},"ten",12,[],null)")),
            orgOut(
                kCan,
                pos(R"({"amount":100,"kind":"fixed"},{"kind":"ROUND_UP"},{"kind":7},{"bps":1},"ten",12,[],null)"))),
        reads<OrgResponse>(org(kCan, pos("", R"(,"etransfer":{"email":"e"})")),
                           "error: pos.etransfer.autodeposit: missing"),
        reads<OrgResponse>(org(kCan, R"({"paymentTypes":["tap"],"tips":{"enabled":true,"presets":[]},)"
                                     R"("quickAmounts":[],"autoLockSeconds":60})"),
                           "error: pos.tips.custom: missing"),
        reads<OrgResponse>(
            org(kCan, R"({"paymentTypes":["tap"],"tips":{"enabled":true,"presets":[],"custom":true},)"
                      R"("quickAmounts":[1.5],"autoLockSeconds":60})"),
            "error: pos.quickAmounts[0]: expected integer"),
        reads<OrgResponse>(org(kCan, pos(""), kFeatures,
                               R"(,"emailAsk":{"fr":{"notice":{"wordingId":"w","text":"t","line":"l"}}})"),
                           "error: emailAsk.fr.notice.optOut: missing"),
        reads<OrgResponse>(org(kCan, pos(""), kFeatures, R"(,"emailAsk":{"de":{"birthday":{"label":"B"}}})"),
                           "error: emailAsk.de.birthday.month: missing"),
    });
}

TEST(OrgWire, ReadWriteReadKeepsTheRecord) {
    // Both entries are made into strings so that the list has one element type.
    for (const std::string& bytes : {std::string(kOrgFull), org()}) {
        const auto first = read<OrgResponse>(bytes);
        // Compares decoded records, not bytes, because the bare record gains null parts when it is
        // written and could not match its source text.
        EXPECT_EQ(read<OrgResponse>(json::encode(first)), first) << bytes;
    }
    const auto full = read<OrgResponse>(kOrgFull);
    ASSERT_TRUE(full.shop && full.plan && full.emailAsk && full.phone && full.pos.etransfer);
    EXPECT_EQ(full.can.invoiceRefund, true);
    // An empty optional does not equal false, so this passes only if `sell` was read and holds
    // false. EXPECT_FALSE on the optional itself would test for absence instead.
    EXPECT_EQ(full.features.sell, false);

    const auto bare = read<OrgResponse>(org());
    EXPECT_FALSE(bare.shop || bare.plan || bare.emailAsk || bare.phone || bare.pos.etransfer);
    // These test presence, not value: a right that was read as false would make the condition true
    // and fail the check.
    EXPECT_FALSE(bare.can.invoiceView || bare.can.invoiceRefund);
    // No `sell` means selling is available.
    EXPECT_FALSE(bare.features.sell.has_value());
    EXPECT_NE(full, bare);
}

TEST(OrgWire, OpenStringsAndPresets) {
    const auto full = read<OrgResponse>(kOrgFull);
    // The full record uses the role "chef", which is outside the known list yet still decodes.
    EXPECT_FALSE(full.role.isKnown());
    ASSERT_EQ(full.permissions.size(), 2U);
    EXPECT_EQ(full.permissions[0], OrgResponse::Permission::orderView);
    EXPECT_FALSE(full.permissions[1].isKnown());
    EXPECT_EQ(*full.plan, OrgResponse::Plan::plus);
    EXPECT_EQ(full.pos.paymentTypes[0], OrgResponse::Pos::PaymentType::etransfer);
    // The wire text is `twint_qr` while the constant is `twintQr`; the match shows the mapping
    // between the two spellings.
    EXPECT_EQ(full.pos.paymentTypes[1], OrgResponse::Pos::PaymentType::twintQr);
    EXPECT_FALSE(full.pos.paymentTypes[2].isKnown());
    // Pins the number of known values, so extending either list means raising its count here.
    EXPECT_EQ(OrgResponse::Pos::PaymentType::known.size(), 6U);
    EXPECT_EQ(OrgResponse::Role::known.size(), 8U);
    EXPECT_TRUE(full.features.tillUnavailable->reason.isKnown());

    using Preset = OrgResponse::Pos::Tips::Preset;
    const auto& presets = full.pos.tips.presets;
    // Seven entries in `kOrgFull`: one round-up, one percent and five that fit neither. The count
    // has to hold before the entries are indexed.
    ASSERT_EQ(presets.size(), 7U);
    // Asserted first, since the next line follows the result of `as` without another check.
    ASSERT_TRUE(presets[0].is<Preset::RoundUp>());
    EXPECT_EQ(presets[0].as<Preset::RoundUp>()->step, 2.5);
    EXPECT_EQ(presets[1].as<Preset::Percent>()->bps, 1500);
    // Positions 2 to 6 hold a `Round_Up` with different letter case, an object whose kind is a
    // number, a string, a number and a null. The bad step "x" in the first of these raises no
    // error, because its kind is not recognised and the payload is never checked.
    for (std::size_t i = 2; i < presets.size(); ++i) {
        EXPECT_TRUE(presets[i].isUnknown()) << i;
    }

    // The stored kind is written as stored, even when it is not the case's own tag.
    OrgResponse changed = full;
    // The case holds "roundup" although the wire tag is `round_up`, with no step.
    changed.pos.tips.presets = {Preset(Preset::RoundUp{"roundup", std::nullopt})};
    // Searching for the whole array also proves that the empty step is left out and that the new
    // list replaced all seven old entries.
    EXPECT_NE(json::encode(changed).find(R"("presets":[{"kind":"roundup"}])"), std::string::npos);
}

} // namespace
} // namespace tandro
