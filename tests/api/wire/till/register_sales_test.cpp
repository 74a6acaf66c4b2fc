/*
 * Checks the JSON used to pair and run a register and to take a sale through its payment steps.
 * The context fixture is joined at start-up from the permission, tip, settings and organization
 * strings, in that order, because a later string copies the earlier ones. Tables compare each
 * message with its expected text or error path. Further assertions look inside decoded values,
 * convert settings between record types, pass a pairing answer to RegisterPairing and turn a query
 * into items.
 */
#include "api/adapters/register_pairing.hpp"
#include "api/wire/till/register.hpp"
#include "api/wire/till/sales.hpp"
#include "api/wire/till/terminal.hpp"
#include "tests/api/wire/wire_cases.hpp"

#include <gtest/gtest.h>

namespace tandro {
namespace {

using namespace wire_test;

// The first match wins, which matters for kContext: the tips and other till settings occur there
// twice, first under org.pos and then under settings.
std::string with(std::string_view text, std::string_view replaced, std::string_view by) {
    std::string out(text);
    const auto at = out.find(replaced);
    EXPECT_NE(at, std::string::npos) << replaced;
    out.replace(at, replaced.size(), by);
    return out;
}

constexpr std::string_view kCan =
    R"({"viewOrders":true,"charge":true,"refund":true,"refundNeedsApproval":false,"void":true,)"
    R"("voidNeedsApproval":true,"customDiscount":true,"customDiscountNeedsApproval":true,"approve":false,)"
    R"("manageRegister":false,"settingsEdit":false})";
// The five presets cover the ways a tip entry can be read: round_up without a step, percent,
// round_up with a step, an object of unfamiliar kind, and a bare number. The unfamiliar object has
// its keys in alphabetical order, while the known ones start with kind.
constexpr std::string_view kTips =
    R"({"enabled":true,"presets":[{"kind":"round_up"},{"kind":"percent","bps":1500},{"kind":"round_up","step":0.5},)"
    R"({"amount":200,"kind":"fixed"},7],"custom":false})";
const std::string kPos = R"({"paymentTypes":["tap","cash","bitcoin"],"tips":)" + std::string(kTips) +
                         R"(,"quickAmounts":[500],"autoLockSeconds":300})";
// Extends kPos with two more keys by replacing its closing brace, so both settings records in
// kContext share the same tips and payment types.
const std::string kSettings =
    kPos.substr(0, kPos.size() - 1) + R"(,"lockAfterSale":true,"discountApprovalPercent":20})";
const std::string kOrg =
    R"({"id":"o1","name":"Bakery","role":"owner","demo":false,"permissions":["pos.charge","x.y"],"can":)" +
    std::string(kCan) +
    R"(,"shop":{"name":"Bakery","currency":"CAD","country":null,"enabled":true,"paymentsReady":true,)"
    R"("termsAccepted":true,"vatNumber":null},"plan":null,"fees":{"onlineBps":290,"inPersonBps":null},"pos":)" +
    kPos + R"(,"features":{"tapToPay":true,"twintQr":false,"smsReceipts":true,"registerMode":true}})";
// org stands before settings. Removing bps from the percent preset therefore hits the copy under
// org.pos, and the expected error path begins there.
const std::string kContext =
    R"({"register":{"id":"r1","name":"Front","platform":"ios","pairedAt":"p"},"operator":null,"org":)" +
    kOrg + R"(,"settings":)" + kSettings + "}";

// Optional parts follow two rules. shop, plan and operator are written as null when absent, while
// emailAsk, phone and tillUnavailable stay out. Once an optional part is given, its own needs
// apply: a tillUnavailable message without de fails the whole context.
TEST(RegisterWire, ContextFixtures) {
    // In one case emailAsk arrives after features but is expected before it, so output follows the
    // record's order and not the input's. The cut at the settings key includes both quotes, which
    // keeps it from stopping at settingsEdit in the permissions.
    check({
        same<RegisterContextResponse>(kContext),
        reads<RegisterContextResponse>(with(kContext, R"("operator":null,)", ""), kContext),
        same<RegisterContextResponse>(
            with(kContext, R"("operator":null)",
                 R"("operator":{"id":"u1","name":"Ann","role":"Cashier","roleLabel":"Cashier"})")),
        // Absent shop and plan come back as null; absent e-mail wordings and phone stay out.
        reads<RegisterContextResponse>(
            with(
                with(kContext, R"("plan":null,)", ""),
                R"("shop":{"name":"Bakery","currency":"CAD","country":null,"enabled":true,"paymentsReady":true,)"
                R"("termsAccepted":true,"vatNumber":null},)",
                ""),
            with(kContext,
                 R"({"name":"Bakery","currency":"CAD","country":null,"enabled":true,"paymentsReady":true,)"
                 R"("termsAccepted":true,"vatNumber":null})",
                 "null")),
        same<RegisterContextResponse>(
            with(kContext, R"("registerMode":true})",
                 R"("registerMode":true,"sell":false,"tillUnavailable":{"reason":"closed",)"
                 R"("message":{"en":"e","fr":"f","de":"d"}},"cardReader":true},)"
                 R"("phone":{"setupUrl":null})")),
        reads<RegisterContextResponse>(
            with(kContext, R"("registerMode":true})",
                 R"("registerMode":true},"emailAsk":{"en":{"notice":{"wordingId":"w",)"
                 R"("text":"t","optOut":"o","line":"l"}}})"),
            with(kContext, R"(,"features")",
                 R"(,"emailAsk":{"en":{"checkbox":null,"notice":)"
                 R"({"wordingId":"w","text":"t","optOut":"o","line":"l"},"birthday":null},)"
                 R"("fr":null,"de":null},"features")")),
        reads<RegisterContextResponse>(
            with(kContext, R"("registerMode":true})",
                 R"("registerMode":true,"tillUnavailable":{"reason":"x","message":)"
                 R"({"en":"e","fr":"f"}}})"),
            "error: org.features.tillUnavailable.message.de: missing"),
        reads<RegisterContextResponse>(kContext.substr(0, kContext.find(R"(,"settings")")) + "}",
                                       "error: settings: missing"),
        reads<RegisterContextResponse>(
            with(kContext, R"("discountApprovalPercent":20)", R"("discountApprovalPercent":"20")"),
            "error: settings.discountApprovalPercent: expected integer"),
        reads<RegisterContextResponse>(
            with(kContext, R"({"kind":"percent","bps":1500})", R"({"kind":"percent"})"),
            "error: org.pos.tips.presets[1].bps: missing"),
        reads<RegisterContextResponse>(with(kContext, R"("settingsEdit":false})", R"("approve2":false})"),
                                       "error: org.can.settingsEdit: missing"),
    });
}

// The same settings appear in the context, in the settings answer and in the save answer; values
// must pass between these types without loss.
TEST(RegisterWire, SettingsMoveBetweenTheirCopies) {
    const auto context = read<RegisterContextResponse>(kContext);
    const auto& presets = context.settings.tips.presets;
    // Indexes 0 to 4 are used below, so a wrong size has to end the test here.
    ASSERT_EQ(presets.size(), 5U);
    EXPECT_TRUE(presets[0].is<till::RoundUp>());
    EXPECT_FALSE(presets[0].as<till::RoundUp>()->step.has_value());
    EXPECT_EQ(presets[1].as<till::Percent>()->bps, 1500);
    EXPECT_EQ(presets[2].as<till::RoundUp>()->step, std::optional<double>(0.5));
    // The fixed preset and the number 7 are kept as unknown entries instead of being dropped, so
    // later presets keep their positions.
    EXPECT_TRUE(presets[3].isUnknown());
    EXPECT_TRUE(presets[4].isUnknown());
    EXPECT_FALSE(context.org.pos.paymentTypes[2].isKnown());

    const auto settings = json::convert<RegisterSettingsResponse>(context.settings);
    // The cast compares just the till::Settings part, the type that the context holds.
    EXPECT_EQ(static_cast<const till::Settings&>(settings), context.settings);
    // Comparing the text proves that the two unknown presets and the bitcoin payment type also
    // survive the conversion.
    EXPECT_EQ(json::encode(settings), kSettings);
    const auto saved = read<RegisterSettingsSaveResponse>(kSettings);
    EXPECT_EQ(json::convert<RegisterSettingsResponse>(saved), settings);
}

// An absent lockedUntil is written as null, but the permission invoiceView is written only if it
// was sent. An empty pin and an amount of 0 are real values and come back. Bodies without fields
// accept other JSON and write an empty object, while a settings save may carry any subset, such as
// two keys or none.
TEST(RegisterWire, PeopleUnlockApprovalAndPairing) {
    check({
        same<RegisterPeopleResponse>(R"({"people":[]})"),
        reads<RegisterPeopleResponse>("{}", "error: people: missing"),
        reads<RegisterPeopleResponse>(R"({"people":[{"id":"u1","name":"Ann","initials":"A","role":"cashier",)"
                                      R"("roleLabel":"Cashier","hasPin":false}]})",
                                      R"({"people":[{"id":"u1","name":"Ann","initials":"A","role":"cashier",)"
                                      R"("roleLabel":"Cashier","hasPin":false,"lockedUntil":null}]})"),
        same<RegisterUnlockBody>(R"({"personId":"u1","pin":"1234"})"),
        same<RegisterUnlockResponse>(
            R"({"operatorToken":"op","expiresAt":"e","person":{"id":"u1","name":"Ann",)"
            R"("role":"cashier","roleLabel":"Cashier"},"can":)" +
            std::string(kCan) + "}"),
        same<RegisterUnlockResponse>(
            R"({"operatorToken":"op","expiresAt":"e","person":{"id":"u1","name":"Ann",)"
            R"("role":"cashier","roleLabel":"Cashier"},"can":)" +
            with(kCan, R"("settingsEdit":false})", R"("settingsEdit":false,"invoiceView":false})") + "}"),
        reads<RegisterLockBody>(R"([true])", "{}"),
        same<RegisterLockResponse>(R"({"ok":false})"),
        reads<RegisterPinResponse>("{}", "error: ok: missing"),
        same<RegisterApproveBody>(
            R"({"approverId":"u2","pin":"9999","action":{"kind":"set_pin","targetId":"u1"}})"),
        same<RegisterApproveBody>(
            R"({"approverId":"u2","pin":"9999","action":{"kind":"discount","targetId":"s1",)"
            R"("amount":0,"currency":"CAD"},"requesterId":"u1"})"),
        same<RegisterApproveResponse>(
            R"({"approvalToken":"a","expiresAt":"e","approver":{"id":"u2","name":"Bo"}})"),
        same<RegisterPinBody>(R"({"personId":"u1","pin":"","approvalToken":"a"})"),
        same<RegisterSettingsSaveBody>("{}"),
        same<RegisterSettingsSaveBody>(R"({"autoLockSeconds":120,"lockAfterSale":false})"),
        same<RegisterPairBody>(R"({"code":"ABC123","platform":"ios"})"),
        same<RegisterPairResponse>(
            R"({"deviceId":"d","deviceToken":"t","organizationId":"o","organizationName":"n",)"
            R"("name":"Front"})"),
        reads<RegisterPairResponse>(
            R"({"deviceId":"d","deviceToken":"t","organizationId":"o","name":"Front"})",
            "error: organizationName: missing"),
        same<RegisterRemoveResponse>(R"({"ok":true})"),
    });
    // A set_pin action is read here without a targetId, which the action in a
    // DiscountApprovalResponse must have.
    EXPECT_EQ(
        read<RegisterApproveBody>(R"({"approverId":"u","pin":"1","action":{"kind":"set_pin"}})").action.kind,
        RegisterApproveBody::Action::Kind::setPin);
    const auto pairing = RegisterPairing::from(read<RegisterPairResponse>(
        R"({"deviceId":"d","deviceToken":"t","organizationId":"o","organizationName":"n","name":"Front"})"));
    EXPECT_EQ(pairing.organizationName, "n");
}

// The total fits its parts: subtotal 1000 plus tax 130, with no discount or tip, is 1130.
// handReference is present here and absent from kOpenSale, and neither form changes when written.
constexpr std::string_view kSale =
    R"({"orderId":"s1","number":"1042","status":"paid","currency":"CAD","subtotal":1000,"discountTotal":0,)"
    R"("taxTotal":130,"tipAmount":0,"total":1130,"paymentMethod":"cash","paidAt":"p","handReference":"chq 12"})";
constexpr std::string_view kOpenSale =
    R"({"orderId":"s1","number":"1042","status":"open","currency":"CAD","subtotal":1000,"discountTotal":0,)"
    R"("taxTotal":130,"tipAmount":0,"total":1130,"paymentMethod":null,"paidAt":null})";

// The steps of a sale answer with the same sale fields, so the two fixtures serve for many types.
// The cash step wraps the sale and adds due and change: 2000 received against 1130 due leaves 870,
// though nothing here computes it.
TEST(SaleWire, RecordAndSteps) {
    // A discount body is read by its kind. percent needs bps, so giving it an amount instead is an
    // error, while an unfamiliar kind, no kind or a plain array is kept as it came.
    check({
        same<SaleResponse>(kSale),
        same<CreateSaleResponse>(kOpenSale),
        reads<SaleTipResponse>(with(kOpenSale, R"(,"paidAt":null)", ""), kOpenSale),
        reads<SaleDiscountResponse>(with(kOpenSale, "1130", "12.5"), "error: total: expected integer"),
        reads<SaleStickerResponse>(with(kOpenSale, R"("1042")", "1042"), "error: number: expected string"),
        same<SaleChequeResponse>(with(kOpenSale, R"("open")", R"("refunded")")),
        same<SaleEtransferResponse>(kSale),
        same<SaleCancelResponse>(kSale),
        same<DemoPaidResponse>(kSale),
        same<SaleCashResponse>(R"({"sale":)" + std::string(kSale) + R"(,"due":1130,"change":870})"),
        reads<SaleCashResponse>(R"({"sale":)" + std::string(kSale) + R"(,"due":1130})",
                                "error: change: missing"),
        same<CreateSaleBody>("{}"),
        same<CreateSaleBody>(R"({"amount":1250})"),
        same<CreateSaleBody>(R"({"lines":[],"note":"n"})"),
        reads<CreateSaleBody>(R"({"lines":[{"variantId":"v1"}]})", "error: lines[0].qty: missing"),
        same<SaleTipBody>(R"({"amount":200})"),
        same<SaleDiscountBody>(R"({"kind":"percent","bps":1000})"),
        same<SaleDiscountBody>(R"({"kind":"amount","amount":500,"approvalToken":"a"})"),
        reads<SaleDiscountBody>(R"({"kind":"percent","amount":500})", "error: bps: missing"),
        same<SaleDiscountBody>(R"({"amount":500,"kind":"fixed"})"),
        same<SaleDiscountBody>(R"({"amount":500})"),
        same<SaleDiscountBody>("[1,2]"),
        same<SaleCashBody>(R"({"received":2000})"),
        same<SaleChequeBody>("{}"),
        same<SaleEtransferBody>(R"({"reference":""})"),
        same<SaleCancelBody>("{}"),
        reads<SaleStickerBody>("3", "{}"),
        reads<DemoPaidBody>(R"({"x":1})", "{}"),
    });
    // The kind is written as stored: a percent payload saying "amount" reads back as an amount.
    const SaleDiscountBody odd(SaleDiscountBody::Percent{.kind = "amount", .bps = 10, .approvalToken = {}});
    // The written text has kind "amount" and bps 10 but no amount, so reading it back selects the
    // amount form and fails on the missing field.
    EXPECT_EQ(outcome<SaleDiscountBody>(json::encode(odd)), "error: amount: missing");
    // Status names are matched with their case, so "Paid" is not paid. The record also shows that
    // paymentMethod and paidAt may be absent.
    EXPECT_NE(
        read<SaleResponse>(R"({"orderId":"s1","number":"1","status":"Paid","currency":"CAD","subtotal":0,)"
                           R"("discountTotal":0,"taxTotal":0,"tipAmount":0,"total":0})")
            .status,
        SaleResponse::Status::paid);
}

// A card answer is tried as a payment first: with a whole payment present, an added demo flag is
// dropped. If amount is the text "1130", the payment form no longer fits and the demo flag
// decides. Without that flag the input is kept as raw JSON, as are an empty object and null.
TEST(SaleWire, CardTwintAndDiscountQuestion) {
    // The text holds a single closing brace, so replacing "}" adds a key at the end of the object.
    constexpr std::string_view card =
        R"({"paymentIntentId":"pi","clientSecret":"cs","amount":1130,"currency":"CAD","applicationFee":30})";
    check({
        same<CardPaymentResponse>(card),
        reads<CardPaymentResponse>(with(card, "}", R"(,"demo":true})"), card),
        same<CardPaymentResponse>(R"({"demo":false})"),
        reads<CardPaymentResponse>(with(with(card, "1130", R"("1130")"), "}", R"(,"demo":true})"),
                                   R"({"demo":true})"),
        same<CardPaymentResponse>(
            R"({"amount":"1130","applicationFee":30,"clientSecret":"cs","currency":"CAD",)"
            R"("paymentIntentId":"pi"})"),
        same<CardPaymentResponse>("{}"),
        same<CardPaymentResponse>("null"),
        reads<CardPaymentBody>(R"([1])", "{}"),
        same<TwintQrResponse>(
            R"({"url":"https://t","checkoutSessionId":"c","expiresAt":"e","applicationFee":0})"),
        reads<TwintQrResponse>(R"({"url":"https://t","checkoutSessionId":"c","expiresAt":"e"})",
                               "error: applicationFee: missing"),
        same<DiscountApprovalQuery>(R"({"kind":"percent","bps":1500})"),
        same<DiscountApprovalResponse>(
            R"({"amount":150,"currency":"CAD","shareBps":1500,"limitBps":1000,)"
            R"("approvalRequired":true,"action":{"kind":"set_pin","targetId":"s1",)"
            R"("amount":150,"currency":"CAD"}})"),
        reads<DiscountApprovalResponse>(
            R"({"amount":150,"currency":"CAD","shareBps":1500,"approvalRequired":false,)"
            R"("action":{"kind":"discount","amount":150,"currency":"CAD"}})",
            "error: action.targetId: missing"),
        same<ConnectionTokenResponse>(R"({"secret":"s","locationId":"l"})"),
        reads<ConnectionTokenResponse>(R"({"secret":"s"})", "error: locationId: missing"),
        reads<TerminalLocationResponse>(R"({"locationId":"l","created":"yes"})",
                                        "error: created: expected bool"),
        reads<TerminalLocationBody>("null", "{}"),
    });
    // The kind has to be set by hand, since building the percent form does not guard it. The items
    // are expected with bps before kind, although the JSON form puts kind first.
    const DiscountApprovalQuery percent(DiscountApprovalQuery::Percent{.kind = "percent", .bps = 1500});
    EXPECT_EQ(json::queryItems(percent), (json::QueryItems{{"bps", "1500"}, {"kind", "percent"}}));
    EXPECT_EQ(json::encode(ConnectionTokenBody{}), "{}");
}

} // namespace
} // namespace tandro
