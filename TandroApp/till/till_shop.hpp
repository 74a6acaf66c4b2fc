#pragma once

// What the till works from during a sale: the shop's ways of payment, its pay bar, tips and receipts,
// derived from the business's till capabilities and whether this device takes cards now.

#include "TandroApp/cards/till_org.hpp"
#include "TandroApp/till/till_money.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// A way of taking payment at the till.
enum class PayWay { tap, twintQr, twintSticker, cash, cheque, etransfer };

namespace pay_way {
inline constexpr std::array<PayWay, 6> allCases{PayWay::tap,  PayWay::twintQr, PayWay::twintSticker,
                                                PayWay::cash, PayWay::cheque,  PayWay::etransfer};
/// The raw value ("twint_qr"); also the way's id.
std::string_view rawValue(PayWay way);
/// An exact, case-sensitive match of a raw value.
std::optional<PayWay> from(std::string_view raw);
std::string_view title(PayWay way);
/// The symbol shown with the way.
std::string_view icon(PayWay way);
/// A one-line hint for the way.
std::string_view foot(PayWay way);
bool asksForTip(PayWay way);
/// The ways that may stand on the pay bar: tap, TWINT and cash.
bool onTheBar(PayWay way);
} // namespace pay_way

/// The offered ways split for the screen: one primary, up to two others, the rest behind "more".
struct PayBar {
    std::optional<PayWay> primary;
    std::vector<PayWay> others;
    std::vector<PayWay> more;

    bool operator==(const PayBar&) const = default;

    static PayBar of(const std::vector<PayWay>& ways);
};

/// One tip offered for a total; no choice is the no-tip option.
struct TipOption {
    std::optional<TipChoice> choice;
    std::int64_t tip;
    /// The sale total with the tip.
    std::int64_t total;

    bool operator==(const TipOption&) const = default;
};

struct TillShop {
    std::string name;
    std::string currency;
    std::optional<std::string> country;
    std::vector<PayWay> ways;
    bool tipsEnabled = false;
    std::vector<TipChoice> tipPresets;
    bool customTip = false;
    std::vector<std::int64_t> quickAmounts;
    bool smsReceipts = false;
    std::optional<std::string> etransferEmail;
    std::optional<bool> etransferAutodeposit;
    std::int64_t autoLockSeconds = 0;
    bool demo = false;

    TillShop() = default;
    TillShop(const TillOrg& org, bool takesCards);

    bool operator==(const TillShop&) const = default;

    PayBar payBar() const { return PayBar::of(ways); }
    /// The offered ways settled by hand, in the order cash, TWINT sticker, cheque, e-Transfer.
    std::vector<PayWay> byHand() const;
    /// Tips are asked for a card tap or a TWINT code when the shop has presets or takes a tip of one's own.
    bool tipsFor(PayWay way) const;
    /// No tip, then at most three presets for `total` (round-ups that add nothing or repeat are left out,
    /// and so is a tip that does not fit 64 bits).
    std::vector<TipOption> tipOptions(std::int64_t total) const;
};

} // namespace tandro
