/*
 * Checks the till's plain value types with GoogleTest, comparing exact results for given inputs.
 * Amounts are 64-bit integers in the currency's minor unit, so many cases sit on a rounding
 * midpoint or at the integer limit. For the shop tests, a JSON business record is built as text,
 * read into a TillOrg, and combined with a flag for the device's card ability to give a TillShop,
 * whose ways, pay bar and tips are then compared. The tests share only constants and the two
 * builders, so they can run in any order.
 */
#include "TandroApp/till/till_money.hpp"
#include "TandroApp/till/till_sale.hpp"
#include "TandroApp/till/till_shop.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace tandro;

namespace {

using Up = tip_choice::RoundUp;
using Pct = tip_choice::Percent;
// The largest amount that fits, 9223372036854775807. Its last digits matter below: they decide
// which rounded neighbours still fit.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// A business record as the till reads it; `pos` and `shop` replace their parts.
std::string orgJSON(const std::string& paymentTypes,
                    const std::string& shop = R"({"name":"Corner","currency":"CAD","paymentsReady":true})",
                    const std::string& presets = "[]",
                    const std::string& features = R"("tapToPay":true,"twintQr":true)", bool demo = false) {
    // The arguments are pasted in as raw JSON. `features` must be a non-empty run of members
    // without braces or a trailing comma, because another member follows it. The e-transfer
    // address is padded with spaces and a tab on purpose, so that a test can see it trimmed.
    return R"({"id":"o1","name":"Bakery Ltd","demo":)" + std::string(demo ? "true" : "false") +
           R"(,"can":{"charge":true,"refund":true,"refundNeedsApproval":false,"void":true,"customDiscount":true,)"
           R"("customDiscountNeedsApproval":false,"approve":true,"manageRegister":true,"settingsEdit":true},)"
           R"("shop":)" +
           shop + R"(,"pos":{"paymentTypes":)" + paymentTypes + R"(,"tips":{"enabled":true,"presets":)" +
           presets +
           R"(,"custom":false},"quickAmounts":[500,1000],"autoLockSeconds":300,)"
           R"("etransfer":{"email":"  pay@corner.ca\t","autodeposit":true}},)"
           R"("features":{)" +
           features + R"(,"smsReceipts":true}})";
}

// For records that are meant to be readable; a failure prints the JSON. Tests that expect a
// refusal call TillOrg::fromJSON themselves.
TillOrg org(const std::string& json) {
    auto read = TillOrg::fromJSON(json);
    EXPECT_TRUE(read) << json;
    return *read;
}

// "bitcoin" is not a way the till knows. The record must still read, and the unknown entry must
// simply be missing from the resulting ways.
const std::string kAllWays = R"(["tap","twint_qr","twint_sticker","cash","cheque","etransfer","bitcoin"])";

TEST(TillMoney, CashDueRoundsToFiveInFrancsAndCanadianDollars) {
    // Covers both sides of the midpoint: 1232 is 2 above 1230 and goes down, 1233 is 2 below 1235
    // and goes up.
    const std::pair<std::int64_t, std::int64_t> cad[] = {{1231, 1230}, {1232, 1230}, {1233, 1235},
                                                         {1234, 1235}, {1235, 1235}, {1236, 1235}};
    for (auto [amount, due] : cad) {
        EXPECT_EQ(TillMoney::cashDue(amount, "CAD"), due) << amount;
    }
    EXPECT_EQ(TillMoney::cashDue(1233, "cad"), 1235);
    EXPECT_EQ(TillMoney::cashDue(2, "CHF"), 0);
    // A negative amount is due as 0 whether or not the currency rounds its cash.
    EXPECT_EQ(TillMoney::cashDue(-5, "CAD"), 0);
    EXPECT_EQ(TillMoney::cashDue(-5, "EUR"), 0);
    EXPECT_EQ(TillMoney::cashDue(1233, "EUR"), 1233);
    // kMax ends in 807, so the nearest multiple of 5 ends in 805. Adding 2 before dividing would
    // overflow here.
    EXPECT_EQ(TillMoney::cashDue(kMax, "CHF"), kMax - 2);
    EXPECT_EQ(TillMoney::minorPerUnit("CAD"), 100);
    EXPECT_EQ(TillMoney::minorPerUnit("CHF"), 100);
    EXPECT_EQ(TillMoney::minorPerUnit("JPY"), 1);
}

TEST(TillMoney, CashSuggestions) {
    using V = std::vector<std::int64_t>;
    // Suggestions are round sums strictly above the cash due, ascending, without repeats and at
    // most four. An amount that is already round is not offered itself: 2000 starts at 5000.
    EXPECT_EQ(TillMoney::cashSuggestions(1234, "CAD"), (V{1500, 2000, 5000, 10000}));
    EXPECT_EQ(TillMoney::cashSuggestions(4999, "EUR"), (V{5000, 6000, 10000, 20000}));
    EXPECT_EQ(TillMoney::cashSuggestions(2000, "EUR"), (V{5000, 10000, 20000, 50000}));
    EXPECT_EQ(TillMoney::cashSuggestions(95000, "EUR"), (V{96000, 100000}));
    EXPECT_EQ(TillMoney::cashSuggestions(150000, "EUR"), V{});
    // 2 rounds to 0 due in francs, and nothing due gives no suggestions.
    EXPECT_EQ(TillMoney::cashSuggestions(2, "CHF"), V{});
    // Near the 64-bit edge the candidates that do not fit are left out instead of wrapping.
    EXPECT_EQ(TillMoney::cashSuggestions(kMax - 10, "JPY"), V{9223372036854775800});
    // Only the values ending in 806 and 807 are larger and still fit, and neither is a round sum.
    EXPECT_EQ(TillMoney::cashSuggestions(kMax - 2, "JPY"), V{});
}

TEST(TillMoney, ParseReadsTypedAmountsExactly) {
    // A comma works as the decimal mark, and both apostrophe forms group thousands. Extra decimals
    // round half up: 12.345 gives 1235. The two long values differ by one minor unit around kMax,
    // which a detour through floating point could not tell apart.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {" 12,50 ", 1250},
        {"1\u2019234.5", 123450},
        {"1'234.5", 123450},
        {"12.345", 1235},
        {"0.005", 1},
        {"0", 0},
        {"-3", std::nullopt},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {".5", 50},
        {"7.", 700},
        {"-0", 0},
        // Read strictly: text after the number makes no number; beyond 64 bits is none.
        {"12abc", std::nullopt},
        {"1.2.3", std::nullopt},
        {"abc", std::nullopt},
        {"1e3", std::nullopt},
        {"92233720368547758.07", kMax},
        {"92233720368547758.08", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& [text, minor] : cases) {
        EXPECT_EQ(TillMoney::parse(text, "CHF"), minor) << text;
    }
    // The yen has no minor digits, so the half itself is rounded up to a whole yen.
    EXPECT_EQ(TillMoney::parse("12.5", "JPY"), 13);
}

TEST(TillMoney, TipsAndTheirOverflow) {
    // The step counts whole currency units: with 100 minor per unit, 1234 goes up to 1300 and the
    // tip is 66. An amount already on a step gives 0.
    EXPECT_EQ(TillMoney::tip(Up{1}, 1234, 100), 66);
    EXPECT_EQ(TillMoney::tip(Up{1}, 1200, 100), 0);
    // Percentages are in hundredths of a percent: 1500 is 15%, and 15% of 1234 is 185.1, rounded
    // to 185.
    EXPECT_EQ(TillMoney::tip(Pct{1500}, 1234, 100), 185);
    EXPECT_EQ(TillMoney::tip(Pct{1500}, 0, 100), 0);
    EXPECT_EQ(TillMoney::tip(Up{5}, 0, 100), 0);
    EXPECT_EQ(TillMoney::tip(Pct{20000}, kMax, 100), std::nullopt);
    // Here the step alone overflows once multiplied by 100, even though the amount is small.
    EXPECT_EQ(TillMoney::tip(Up{kMax}, 1234, 100), std::nullopt);
}

TEST(TillDiscount, ParseAndOff) {
    using D = TillDiscount;
    // The range is checked after rounding to hundredths of a percent: 0.004 becomes 0 and is
    // refused, 0.005 becomes 1 and is kept. Anything above 100 is refused.
    const std::pair<const char*, std::optional<D>> percents[] = {
        {"12,5", D::percent(1250)}, {"100", D::percent(10000)}, {"100.01", std::nullopt},
        {"0", std::nullopt},        {"0.004", std::nullopt},    {"0.005", D::percent(1)},
        {"10%", std::nullopt},      {"-5", std::nullopt},
    };
    for (const auto& [text, discount] : percents) {
        EXPECT_EQ(D::parse(text, true, "CAD"), discount) << text;
    }
    // With the flag false, the same text is money. 99999.99 is accepted and 100000 is not; 0.001
    // rounds to nothing and is refused.
    const std::pair<const char*, std::optional<D>> amounts[] = {
        {"5", D::amount(500)},   {"99999.99", D::amount(9999999)}, {"100000", std::nullopt},
        {"0.001", std::nullopt}, {" 2,50 ", D::amount(250)},       {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, discount] : amounts) {
        EXPECT_EQ(D::parse(text, false, "CAD"), discount) << text;
    }
    // 10% of 1999 is 199.9 and of 1995 is 199.5; both round to 200.
    EXPECT_EQ(D::percent(1000).off(1999), 200);
    EXPECT_EQ(D::percent(1000).off(1995), 200);
    EXPECT_EQ(D::percent(10000).off(1000), 1000);
    // A discount never exceeds what it is taken from, and a negative base or a negative discount
    // takes 0 rather than adding to the price.
    EXPECT_EQ(D::amount(1500).off(1000), 1000);
    EXPECT_EQ(D::amount(1500).off(-10), 0);
    EXPECT_EQ(D::percent(1000).off(-10), 0);
    // Checked: a share that would overflow takes at most the cap.
    EXPECT_EQ(D::percent(kMax).off(kMax), kMax);
    EXPECT_EQ(D::amount(-5).off(1000), 0);
}

TEST(TillShop, WaysFollowTheBusinessTheCurrencyAndTheDevice) {
    using W = PayWay;
    using V = std::vector<PayWay>;
    const TillShop cad(org(orgJSON(kAllWays)), true);
    EXPECT_EQ(cad.ways, (V{W::tap, W::twintQr, W::twintSticker, W::cash, W::cheque, W::etransfer}));
    // Cash moves ahead of the sticker although the list has it later: tap, the QR way and cash
    // fill the prominent places, the others go to the last group.
    EXPECT_EQ(cad.payBar(),
              (PayBar{W::tap, {W::twintQr, W::cash}, {W::twintSticker, W::cheque, W::etransfer}}));
    EXPECT_EQ(cad.etransferEmail, "pay@corner.ca");
    EXPECT_EQ(cad.etransferAutodeposit, true);
    EXPECT_EQ(
        TillShop(org(orgJSON(kAllWays, R"({"name":"C","currency":"cad","paymentsReady":true})")), true).ways,
        cad.ways);
    EXPECT_EQ(
        TillShop(org(orgJSON(kAllWays, R"({"name":"C","currency":"CHF","paymentsReady":true})")), true).ways,
        (V{W::tap, W::twintQr, W::twintSticker, W::cash}));
    // No card on this device, no card way, unless it is a demo business.
    EXPECT_EQ(TillShop(org(orgJSON(R"(["tap","cash"])")), false).ways, V{W::cash});
    // The null shop shows that a demo business keeps tap without a ready shop as well as without a
    // card-capable device.
    EXPECT_EQ(TillShop(org(orgJSON(R"(["tap","cash"])", R"(null)", "[]", R"("tapToPay":true,"twintQr":true)",
                                   true)),
                       false)
                  .ways,
              (V{W::tap, W::cash}));
    EXPECT_EQ(
        TillShop(org(orgJSON(R"(["tap","cash"])", R"(null)", "[]", R"("tapToPay":false,"twintQr":true)")),
                 true)
            .ways,
        V{W::cash});
    // The card reader feature alone is enough to keep tap when tapToPay is off.
    EXPECT_EQ(TillShop(org(orgJSON(R"(["tap"])", R"(null)", "[]",
                                   R"("tapToPay":false,"twintQr":true,"cardReader":true)")),
                       true)
                  .ways,
              V{W::tap});
    // Without a shop: the business name, CAD, and still no cheques or e-Transfers.
    const TillShop none(org(orgJSON(kAllWays, "null")), true);
    EXPECT_EQ(none.name, "Bakery Ltd");
    EXPECT_EQ(none.currency, "CAD");
    EXPECT_EQ(none.country, std::nullopt);
    EXPECT_EQ(none.ways, (V{W::tap, W::twintQr, W::twintSticker, W::cash}));
    TillShop hand = cad;
    hand.ways = {W::tap, W::etransfer, W::cash};
    // The result does not follow the order of `ways`: cash comes first although e-Transfer was
    // listed before it, and tap is dropped.
    EXPECT_EQ(hand.byHand(), (V{W::cash, W::etransfer}));
}

TEST(TillShop, PayBar) {
    using W = PayWay;
    // With none of tap, QR or cash present, the first remaining way takes the main place.
    EXPECT_EQ(PayBar::of({W::twintSticker, W::cheque}), (PayBar{W::twintSticker, {}, {W::cheque}}));
    // The repeated cash counts once, and cheque stays in the last group despite being listed
    // first.
    EXPECT_EQ(PayBar::of({W::cheque, W::cash, W::cash, W::tap}), (PayBar{W::cash, {W::tap}, {W::cheque}}));
    EXPECT_EQ(PayBar::of({}), PayBar{});
    EXPECT_EQ(PayBar::of({W::cash, W::twintQr, W::tap}), (PayBar{W::cash, {W::twintQr, W::tap}, {}}));
    EXPECT_EQ(pay_way::from("twint_qr"), W::twintQr);
    // Names must match exactly, including case.
    EXPECT_EQ(pay_way::from("TAP"), std::nullopt);
    EXPECT_EQ(pay_way::from("Card"), std::nullopt);
    EXPECT_EQ(pay_way::title(W::etransfer), "e-Transfer");
}

TEST(TillShop, TipPresetsAndOptions) {
    // Six presets go in and five come out: a round-up with a missing or fractional step counts as
    // 1, while a share without `bps` is dropped.
    const std::string presets =
        R"([{"kind":"round_up"},{"kind":"round_up","step":0.5},{"kind":"round_up","step":5},)"
        R"({"kind":"share","bps":1500},{"kind":"share"},{"kind":"round_up","step":1e300}])";
    TillShop shop(
        org(orgJSON(R"(["tap","cash"])", R"({"name":"C","currency":"CAD","paymentsReady":true})", presets)),
        true);
    // A step that does not fit 64 bits counts as 1.
    EXPECT_EQ(shop.tipPresets, (std::vector<TipChoice>{Up{1}, Up{1}, Up{5}, Pct{1500}, Up{1}}));
    EXPECT_TRUE(shop.tipsFor(PayWay::tap));
    EXPECT_FALSE(shop.tipsFor(PayWay::cash));
    using O = TipOption;
    using Os = std::vector<TipOption>;
    shop.tipPresets = {Up{1}, Pct{1000}, Pct{1500}, Pct{2000}};
    // The no-tip option always leads, and the fourth preset is cut. For 1234, 10% is 123.4, so the
    // tip is 123 and the total 1357.
    EXPECT_EQ(shop.tipOptions(1234), (Os{O{std::nullopt, 0, 1234}, O{Up{1}, 66, 1300},
                                         O{Pct{1000}, 123, 1357}, O{Pct{1500}, 185, 1419}}));
    shop.tipPresets = {Up{1}, Pct{1000}};
    // 1200 is already a whole unit, so rounding up would only repeat the no-tip option and is left
    // out. A percentage stays even when its tip is 0, as the next line shows.
    EXPECT_EQ(shop.tipOptions(1200), (Os{O{std::nullopt, 0, 1200}, O{Pct{1000}, 120, 1320}}));
    EXPECT_EQ(shop.tipOptions(0), (Os{O{std::nullopt, 0, 0}, O{Pct{1000}, 0, 0}}));
    shop.tipPresets = {Up{1}, Up{1}, Up{5}};
    // Equal presets give one option. Rounding to 5 units takes 1234 to 1500, a tip of 266.
    EXPECT_EQ(shop.tipOptions(1234), (Os{O{std::nullopt, 0, 1234}, O{Up{1}, 66, 1300}, O{Up{5}, 266, 1500}}));
    // An option whose tip or total would overflow is left out.
    shop.tipPresets = {Pct{10000}, Up{1}};
    EXPECT_EQ(shop.tipOptions(kMax - 1), (Os{O{std::nullopt, 0, kMax - 1}}));
    shop.tipPresets = {};
    shop.customTip = false;
    // Without presets or a custom tip there is nothing to ask, even for tap.
    EXPECT_FALSE(shop.tipsFor(PayWay::tap));
}

TEST(TillOrgRead, PresetsKeptWholeMustBeObjectsWithAKind) {
    // One malformed preset makes the whole business record unreadable. This is stricter than a
    // share that merely lacks `bps`, which reads and is dropped later by TillShop.
    auto presets = [](const std::string& list) {
        return TillOrg::fromJSON(orgJSON(R"(["cash"])", "null", list)).has_value();
    };
    EXPECT_TRUE(presets(R"([{"kind":"share","bps":1500}])"));
    EXPECT_FALSE(presets(R"([3])"));
    EXPECT_FALSE(presets(R"([{"bps":1500}])"));
    EXPECT_FALSE(presets(R"([{"kind":"share","bps":"15"}])"));
    EXPECT_FALSE(presets(R"([{"kind":"share","bps":12.5}])"));
}

TEST(TillSale, ReadsEverySaleAnswerAlike) {
    // Holds unknown members, a null paymentMethod and no handReference at all: extras are ignored,
    // and null and absent both read as no value.
    const std::string base =
        R"({"orderId":"or1","number":"1042","status":"open","currency":"CAD","subtotal":1900,"discountTotal":0,)"
        R"("taxTotal":0,"tipAmount":0,"total":1900,"paymentMethod":null,"paidAt":"x","extra":1})";
    auto sale = TillSale::fromJSON(base);
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->paymentMethod, std::nullopt);
    EXPECT_EQ(sale->handReference, std::nullopt);
    // A fractional total refuses the whole sale, since amounts are whole minor units.
    EXPECT_FALSE(
        TillSale::fromJSON(R"({"orderId":"or1","number":"1","status":"open","currency":"CAD",)"
                           R"("subtotal":1,"discountTotal":0,"taxTotal":0,"tipAmount":0,"total":12.5})"));
    EXPECT_FALSE(TillSale::fromJSON(R"({"orderId":"or1"})"));
    // Only the exact lower-case "paid" counts, so "Paid" is listed among the unpaid ones.
    for (const char* status : {"open", "paying", "failed", "cancelled", "Paid"}) {
        sale->status = status;
        EXPECT_FALSE(sale->isPaid()) << status;
    }
    sale->status = "paid";
    EXPECT_TRUE(sale->isPaid());
}

TEST(PaidWith, Titles) {
    using P = PaidWith;
    // The card brand is capitalised word by word, but shown only together with the last digits: a
    // brand without digits is just "Card". Cash amounts do not appear in the title.
    const std::pair<PaidWith, const char*> cases[] = {
        {P{P::Card{"visa", "4242"}}, "Visa ending 4242"},
        {P{P::Card{"american express", "1000"}}, "American Express ending 1000"},
        {P{P::Card{std::nullopt, "4242"}}, "Card ending 4242"},
        {P{P::Card{"visa", std::nullopt}}, "Card"},
        {P{P::Cash{2000, 765}}, "Cash"},
        {P{P::Cheque{"000123"}}, "Cheque no. 000123"},
        {P{P::Cheque{std::nullopt}}, "Cheque"},
        {P{P::Cheque{""}}, "Cheque no. "},
        {P{P::Etransfer{"AB12"}}, "e-Transfer \u00b7 ref. AB12"},
        {P{P::Etransfer{std::nullopt}}, "e-Transfer"},
        {P{P::TwintQr{}}, "TWINT"},
        {P{P::TwintSticker{}}, "TWINT sticker"},
    };
    for (const auto& [paid, title] : cases) {
        EXPECT_EQ(paid.title(), title);
    }
}

} // namespace
