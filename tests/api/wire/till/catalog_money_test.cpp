/*
 * Checks the JSON of the till's catalog, discounts, cash drawer, payment links, payouts and text
 * receipts against fixture text. Tables of cases read a string and expect the same text, a
 * completed form or an error with a field path. Much of the work lies in telling apart three
 * outcomes for odd input: a value kept as it came, a value replaced by null or left out, and a
 * refused message. Assertions after some tables look at the decoded values, where kept but
 * unfamiliar input is marked as such.
 */
#include "api/wire/till/cash_drawer.hpp"
#include "api/wire/till/catalog.hpp"
#include "api/wire/till/discounts.hpp"
#include "api/wire/till/payment_links.hpp"
#include "api/wire/till/payouts.hpp"
#include "api/wire/till/text_receipt.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// Edits one fragment of a fixture. The input stays untouched, so calls can be nested and constants
// shared between tests.
std::string with(std::string_view text, std::string_view replaced, std::string_view by) {
    std::string out(text);
    const auto at = out.find(replaced);
    EXPECT_NE(at, std::string::npos) << replaced;
    out.replace(at, replaced.size(), by);
    return out;
}

// Carries version and unchanged as well as the full lists, so it meets the needs of the short
// answer too. A reader must prefer the full form or the products would be lost.
constexpr std::string_view kCatalog =
    R"({"version":"v7","unchanged":false,"currency":"CHF","languages":["de","en"],)"
    R"("categories":[{"id":"c1","name":{"de":"Brot","en":"Bread"}}],"products":[{"id":"p1","name":{"en":"Loaf"},)"
    R"("type":"physical","imageKey":null,"categoryIds":["c1"],"position":2,"variants":[{"id":"v1","name":null,)"
    R"("sku":null,"price":450,"available":null}]}],"quickAmounts":[500,1000]})";

// The answer has a full form, a short form and a fallback that keeps other JSON. Removing
// quickAmounts breaks the full form, and what remains still fits the short one. When unchanged is
// the text "yes", neither form fits and the input is kept whole. A missing imageKey breaks nothing
// and returns as null.
TEST(CatalogWire, Fixtures) {
    check({
        same<CatalogQuery>("{}"),
        same<CatalogQuery>(R"({"since":"v6"})"),
        same<CatalogResponse>(kCatalog),
        same<CatalogResponse>(R"({"version":"v7","unchanged":true})"),
        // A full catalog with a broken product is read as the short answer.
        reads<CatalogResponse>(with(kCatalog, R"("position":2,)", ""),
                               R"({"version":"v7","unchanged":false})"),
        reads<CatalogResponse>(with(kCatalog, R"(,"quickAmounts":[500,1000])", ""),
                               R"({"version":"v7","unchanged":false})"),
        reads<CatalogResponse>(with(kCatalog, R"("imageKey":null,)", ""), kCatalog),
        same<CatalogResponse>(with(kCatalog, R"("physical")", R"("voucher")")),
        same<CatalogResponse>(R"({"unchanged":"yes","version":"v7"})"),
        same<CatalogResponse>("[1]"),
        same<CatalogResponse>(R"("catalog")"),
    });
    const auto full = read<CatalogResponse>(kCatalog);
    // The assertion ends the test on a wrong form, so the pointer from as is not followed when it
    // would be null.
    ASSERT_TRUE(full.is<CatalogResponse::Variant2>());
    EXPECT_EQ(full.as<CatalogResponse::Variant2>()->products[0].type,
              CatalogResponse::Variant2::Product::TypeValue::physical);
    // version and unchanged are equal on both sides. The second text also has the five catalog
    // keys, if only with empty lists, so it is read as the full form and must compare unequal.
    EXPECT_NE(read<CatalogResponse>(R"({"version":"v","unchanged":true})"),
              read<CatalogResponse>(
                  R"({"version":"v","unchanged":true,"currency":"CHF","languages":[],"categories":[],)"
                  R"("products":[],"quickAmounts":[]})"));
    CatalogQuery query;
    EXPECT_EQ(json::queryItems(query), json::QueryItems{});
    query.since = "v6";
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"since", "v6"}}));
}

// The ids stand as p2, p1, so a reader or writer that sorted them would fail the unchanged cases.
constexpr std::string_view kDiscount =
    R"({"id":"d1","code":"SPRING","kind":"percent","value":10,"minSubtotal":null,)"
    R"("appliesTo":{"kind":"products","ids":["p2","p1"]},"usageLimit":null,"perCustomerLimit":null,"usedCount":3,)"
    R"("startsAt":null,"endsAt":null,"active":true,"createdAt":"c"})";

// appliesTo is chosen by its kind. With products, missing ids is an error; with all, extra ids are
// dropped. Values that match no kind, such as "All" in capitals, a bare string or null, are kept
// as they came. Leaving the key out is still an error, so null and absent differ here. In a create
// body a null appliesTo is simply not written.
TEST(DiscountWire, Fixtures) {
    check({
        same<DiscountsResponse>(R"({"items":[],"currency":"CAD"})"),
        reads<DiscountsResponse>(R"({"items":[]})", "error: currency: missing"),
        same<DiscountsResponse>(listOf("items", kDiscount, R"(,"currency":"CAD")")),
        reads<DiscountCreateResponse>(with(kDiscount, R"("minSubtotal":null,)", ""), kDiscount),
        reads<DiscountSaveResponse>(
            with(kDiscount, R"("appliesTo":{"kind":"products","ids":["p2","p1"]},)", ""),
            "error: appliesTo: missing"),
        same<DiscountSaveResponse>(with(kDiscount, R"({"kind":"products","ids":["p2","p1"]})", "null")),
        reads<DiscountSaveResponse>(
            with(kDiscount, R"({"kind":"products","ids":["p2","p1"]})", R"({"kind":"all","ids":["x"]})"),
            with(kDiscount, R"({"kind":"products","ids":["p2","p1"]})", R"({"kind":"all"})")),
        same<DiscountSaveResponse>(
            with(kDiscount, R"({"kind":"products","ids":["p2","p1"]})", R"({"kind":"All"})")),
        same<DiscountSaveResponse>(with(kDiscount, R"({"kind":"products","ids":["p2","p1"]})", R"("all")")),
        reads<DiscountSaveResponse>(with(kDiscount, R"(,"ids":["p2","p1"])", ""),
                                    "error: appliesTo.ids: missing"),
        reads<DiscountSaveResponse>(with(kDiscount, R"(["p2","p1"])", "[1]"),
                                    "error: appliesTo.ids[0]: expected string"),
        same<DiscountCreateResponse>(with(kDiscount, R"("percent")", R"("Percent")")),
        same<DiscountCreateBody>(R"({"code":"SPRING","kind":"percent"})"),
        same<DiscountSaveBody>(R"({"code":"SPRING","kind":"percent","active":false})"),
        reads<DiscountCreateBody>(R"({"code":"S","kind":"amount","appliesTo":null})",
                                  R"({"code":"S","kind":"amount"})"),
        same<DiscountCreateBody>(
            R"({"code":"S","kind":"amount","value":500,"minSubtotal":2000,)"
            R"("appliesTo":{"kind":"categories","ids":["c1"]},"usageLimit":10,"perCustomerLimit":1,)"
            R"("startsAt":"a","endsAt":"b","active":true})"),
        reads<DiscountCreateBody>(R"({"kind":"amount"})", "error: code: missing"),
    });
    // A null scope is present but unknown, which lets code that uses it tell it from a products or
    // all scope.
    const auto nullScope =
        read<DiscountSaveResponse>(with(kDiscount, R"({"kind":"products","ids":["p2","p1"]})", "null"));
    EXPECT_TRUE(nullScope.appliesTo.isUnknown());
    EXPECT_FALSE(
        read<DiscountCreateResponse>(with(kDiscount, R"("percent")", R"("Percent")")).kind.isKnown());
}

// The amounts agree with one another: cashSales 6000 less cashRefunds 1000 gives cashIn 5000, and
// with float 10000 that makes expected 15000. The tests carry these values and do not compute
// them.
constexpr std::string_view kDrawer =
    R"({"float":10000,"counted":null,"note":null,"countedBy":null,"expected":15000,"difference":null,"cashIn":5000,)"
    R"("cashSales":6000,"cashRefunds":1000,"lastClose":null})";
constexpr std::string_view kReport =
    R"({"total":12000,"count":4,"average":null,"busiestHour":null,"paid":[{"how":"cash","amount":6000,"count":2,)"
    R"("tips":0}],"beforeTax":11000,"taxes":[{"name":"GST","amount":1000}],"tips":200,"discounts":0,"refunds":0,)"
    R"("sellers":[{"name":null,"amount":12000,"count":4}]})";

// A null report is left out on writing, while absent counted, note and countedBy return as null
// inside the drawer. A report that is given must be complete, so missing taxes fails the whole
// day.
TEST(CashDrawerWire, Fixtures) {
    // The text lacks its final brace so that a case can add a report before closing it. The brace
    // at the end of kDrawer closes the drawer alone.
    const std::string day =
        R"({"day":"2026-12-19","timeZone":"America/Toronto","currency":"CAD","at":"t","drawer":)" +
        std::string(kDrawer);
    check({
        same<DrawerDayResponse>(day + "}"),
        same<DrawerCountResponse>(day + R"(,"report":)" + std::string(kReport) + "}"),
        reads<DrawerDayResponse>(day + R"(,"report":null})", day + "}"),
        reads<DrawerDayResponse>(with(day, R"("counted":null,"note":null,"countedBy":null,)", "") + "}",
                                 day + "}"),
        reads<DrawerDayResponse>(with(day, R"("cashSales":6000,)", "") + "}",
                                 "error: drawer.cashSales: missing"),
        reads<DrawerDayResponse>(day + R"(,"report":)" +
                                     with(kReport, R"(,"taxes":[{"name":"GST","amount":1000}])", "") + "}",
                                 "error: report.taxes: missing"),
        same<DrawerDayResponse>(day + R"(,"report":)" + with(kReport, R"("cash")", R"("voucher")") + "}"),
        same<DrawerDayQuery>("{}"),
        same<DrawerCountBody>(R"({"kind":"open","amount":10000})"),
        same<DrawerCountBody>(R"({"kind":"midday","amount":0,"note":"x"})"),
    });
}

// An absent nextCursor or onTheWay becomes null, but the lists taxLines and earlier must be sent
// even when empty. The payout under next keeps its null breakdown, while the one under earlier has
// none and gains none.
TEST(PaymentLinksAndPayoutsWire, Fixtures) {
    constexpr std::string_view link =
        R"({"id":"l1","number":null,"name":null,"what":"Cake","currency":"CAD","subtotal":1000,"taxTotal":130,)"
        R"("total":1130,"taxLines":[],"status":"canceled","sentAt":null,"paidAt":null,"opened":false,"hasEmail":true,)"
        R"("hasPhone":false})";
    constexpr std::string_view payouts =
        R"({"currency":"CAD","setUp":false,"live":false,"next":null,"onTheWay":null,"earlier":[],)"
        R"("month":{"from":"f","sales":0,"costs":0,"count":0}})";
    check({
        reads<PaymentLinksResponse>(R"({"items":[]})", R"({"items":[],"nextCursor":null})"),
        same<PaymentLinksResponse>(listOf("items", link, R"(,"nextCursor":"n")")),
        reads<PaymentLinksResponse>(listOf("items", with(link, R"(,"hasPhone":false)", "")),
                                    "error: items[0].hasPhone: missing"),
        reads<PaymentLinksResponse>(listOf("items", with(link, R"("taxLines":[],)", "")),
                                    "error: items[0].taxLines: missing"),
        same<PaymentLinksQuery>(R"({"cursor":"c","limit":50})"),
        reads<PayoutsResponse>(with(payouts, R"("onTheWay":null,)", ""), payouts),
        same<PayoutsResponse>(
            with(payouts, R"("next":null)",
                 R"("next":{"id":"po1","amount":900,"currency":"CAD","arrival":"a","status":"in_transit",)"
                 R"("breakdown":null})")),
        same<PayoutsResponse>(with(
            payouts, R"("earlier":[])",
            R"("earlier":[{"id":"po0","amount":5,"currency":"CAD","arrival":"a","status":"cancelled"}])")),
        reads<PayoutsResponse>(with(payouts, R"("earlier":[],)", ""), "error: earlier: missing"),
        reads<PayoutsResponse>(with(payouts, R"(,"costs":0)", ""), "error: month.costs: missing"),
    });
    const auto page = read<PaymentLinksResponse>(listOf("items", link));
    // The link's status is spelled "canceled" with one l, which is not a known value. The table
    // above shows that the spelling still comes back unchanged.
    EXPECT_FALSE(page.items[0].status.isKnown());
    PaymentLinksQuery query;
    query.limit = 50;
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"limit", "50"}}));
    // limit was set before cursor, yet the expected items begin with cursor: the order of
    // assignment plays no part.
    query.cursor = "c";
    EXPECT_EQ(json::queryItems(query), (json::QueryItems{{"cursor", "c"}, {"limit", "50"}}));
}

// phone may be left out of the body, but the answer's allowance must be an object. Null is
// therefore an error, unlike the optional values elsewhere, and so is an allowance without its
// limit.
TEST(TextReceiptWire, Fixtures) {
    // sentTo holds characters outside ASCII, which must survive reading and writing.
    constexpr std::string_view answer =
        R"({"receiptId":"r","textId":"t","status":"queued","url":"https://r","sentTo":"+1 ••• 1234","duplicate":true,)"
        R"("allowance":{"plan":"free","used":3,"limit":50},"createdAt":"c"})";
    check({
        same<TextReceiptBody>(R"({"lang":"fr"})"),
        same<TextReceiptBody>(R"({"phone":"+15145550100","lang":"it"})"),
        same<TextReceiptResponse>(answer),
        reads<TextReceiptResponse>(with(answer, R"({"plan":"free","used":3,"limit":50})", "null"),
                                   "error: allowance: expected object"),
        reads<TextReceiptResponse>(with(answer, R"(,"limit":50)", ""), "error: allowance.limit: missing"),
    });
}

} // namespace
} // namespace tandro
