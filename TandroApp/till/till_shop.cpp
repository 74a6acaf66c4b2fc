/*
 * Turns an organisation's settings into what the till offers: the ways to pay, their layout on the
 * pay bar and the tip choices. One constant table holds the wording and flags of each way, and the
 * pay_way functions read from it. The TillShop constructor filters the listed ways and presets
 * once, and the later queries work only from the stored result. PayBar::of is separate and lays
 * out whatever list it is handed.
 */
#include "TandroApp/till/till_shop.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace tandro {

namespace {

struct WayWords {
    PayWay way;
    std::string_view raw;
    std::string_view title;
    std::string_view icon;
    std::string_view foot;
    bool asksForTip;
    bool onTheBar;
};

// Rows must stand in the order of the PayWay enumerators, because wordsOf uses the enumerator's
// value as the index without a bounds check. A row out of place would give a way another one's
// words.
constexpr std::array<WayWords, 6> kWays{{
    {PayWay::tap, "tap", "Card", "creditcard", "Tap or insert on the reader", true, true},
    {PayWay::twintQr, "twint_qr", "TWINT", "qrcode", "They pay on their own phone, now", true, true},
    {PayWay::twintSticker, "twint_sticker", "TWINT sticker", "qrcode.viewfinder",
     "They scan your sticker and pay", false, false},
    {PayWay::cash, "cash", "Cash", "banknote", "Counts the change", false, true},
    {PayWay::cheque, "cheque", "Cheque", "doc.text", "Note the cheque number, then mark it paid", false,
     false},
    {PayWay::etransfer, "etransfer", "e-Transfer", "envelope.arrow.triangle.branch",
     "Mark it received once it\u2019s in your bank", false, false},
}};

const WayWords& wordsOf(PayWay way) {
    return kWays[static_cast<std::size_t>(way)];
}

bool contains(const std::vector<PayWay>& ways, PayWay way) {
    return std::find(ways.begin(), ways.end(), way) != ways.end();
}

/// A round-up step in whole units: cut toward zero, at least 1; a step that is not finite or does not fit
/// 64 bits counts as 1.
std::int64_t stepOf(std::optional<double> step) {
    const double value = step.value_or(1.0);
    // Checked before the cast, since converting a double outside the 64-bit range is undefined.
    // The upper bound is 2^63 itself, the first double too large, hence >= there and < below.
    if (!std::isfinite(value) || value >= 9223372036854775808.0 || value < -9223372036854775808.0) {
        return 1;
    }
    // 2.9 becomes 2, while 0.5, 0 and -3 all become 1, so the step is never zero or negative.
    return std::max<std::int64_t>(static_cast<std::int64_t>(std::trunc(value)), 1);
}

} // namespace

std::string_view pay_way::rawValue(PayWay way) {
    return wordsOf(way).raw;
}
// The match is exact, including case. Unknown text gives none, which the TillShop constructor uses
// to skip payment types it does not know.
std::optional<PayWay> pay_way::from(std::string_view raw) {
    for (const WayWords& words : kWays) {
        if (words.raw == raw) {
            return words.way;
        }
    }
    return std::nullopt;
}
std::string_view pay_way::title(PayWay way) {
    return wordsOf(way).title;
}
std::string_view pay_way::icon(PayWay way) {
    return wordsOf(way).icon;
}
std::string_view pay_way::foot(PayWay way) {
    return wordsOf(way).foot;
}
bool pay_way::asksForTip(PayWay way) {
    return wordsOf(way).asksForTip;
}
bool pay_way::onTheBar(PayWay way) {
    return wordsOf(way).onTheBar;
}

// Splits the ways into one primary, up to two others, and the rest under more, keeping the listed
// order. For example cheque, cash, tap, twintQr gives primary cash, others tap and twintQr, more
// cheque. An empty list gives a default bar.
PayBar PayBar::of(const std::vector<PayWay>& listed) {
    // Repeats are dropped first, keeping the earliest, so that skipping the primary below removes
    // exactly one entry.
    std::vector<PayWay> ways;
    for (const PayWay way : listed) {
        if (!contains(ways, way)) {
            ways.push_back(way);
        }
    }
    PayBar bar;
    if (ways.empty()) {
        return bar;
    }
    const auto onBar = std::find_if(ways.begin(), ways.end(), pay_way::onTheBar);
    // When no listed way belongs on the bar, the first one still becomes primary and the remainder
    // goes to more.
    bar.primary = onBar != ways.end() ? *onBar : ways.front();
    for (const PayWay way : ways) {
        if (way == *bar.primary) {
            continue;
        }
        if (pay_way::onTheBar(way) && bar.others.size() < 2) {
            bar.others.push_back(way);
        } else {
            bar.more.push_back(way);
        }
    }
    return bar;
}

TillShop::TillShop(const TillOrg& org, bool takesCards)
    : name(org.shop ? org.shop->name : org.name), currency(org.shop ? org.shop->currency : "CAD"),
      country(org.shop ? org.shop->country : std::nullopt), tipsEnabled(org.pos.tips.enabled),
      customTip(org.pos.tips.custom), quickAmounts(org.pos.quickAmounts),
      smsReceipts(org.features.smsReceipts), autoLockSeconds(org.pos.autoLockSeconds), demo(org.demo) {
    // Needs an actual shop: the "CAD" that currency falls back to does not switch on cheque and
    // e-Transfer.
    const bool canadian = org.shop && text::uppercased(org.shop->currency) == "CAD";
    const bool cards = org.features.tapToPay || org.features.cardReader.value_or(false);
    for (const auto& type : org.pos.paymentTypes) {
        const std::optional<PayWay> way = pay_way::from(type.rawValue);
        if (!way) {
            continue;
        }
        bool offered = true;
        switch (*way) {
        case PayWay::tap:
            // A demo stands in for takesCards only; the organisation must still have tap to pay or
            // a card reader enabled.
            offered = cards && (takesCards || org.demo);
            break;
        case PayWay::twintQr:
            offered = org.features.twintQr;
            break;
        case PayWay::cheque:
        case PayWay::etransfer:
            offered = canadian;
            break;
        case PayWay::twintSticker:
        case PayWay::cash:
            break;
        }
        if (offered) {
            ways.push_back(*way);
        }
    }
    for (const TillOrg::Preset& preset : org.pos.tips.presets) {
        const std::optional<TillOrg::PresetParts> parts = TillOrg::partsOf(preset);
        if (!parts) {
            continue;
        }
        if (parts->kind == "round_up") {
            // A round-up preset without a step is kept with step 1, whereas a preset of another
            // kind without bps is dropped.
            tipPresets.push_back(tip_choice::RoundUp{stepOf(parts->step)});
        } else if (parts->bps) {
            tipPresets.push_back(tip_choice::Percent{*parts->bps});
        }
    }
    if (org.pos.etransfer) {
        std::string email = text::trimSpacesAndTabs(org.pos.etransfer->email);
        // An email of only spaces and tabs leaves etransferEmail as it was initialised;
        // autodeposit is copied either way.
        if (!email.empty()) {
            etransferEmail = std::move(email);
        }
        etransferAutodeposit = org.pos.etransfer->autodeposit;
    }
}

std::vector<PayWay> TillShop::byHand() const {
    std::vector<PayWay> out;
    // The result follows this fixed order, not the order of the shop's settings, and lists a way
    // once even if ways repeats it.
    for (const PayWay way : {PayWay::cash, PayWay::twintSticker, PayWay::cheque, PayWay::etransfer}) {
        if (contains(ways, way)) {
            out.push_back(way);
        }
    }
    return out;
}

bool TillShop::tipsFor(PayWay way) const {
    // The two ways are named here rather than read from the table's asksForTip, so a change to one
    // must be made in the other. Enabled tips also need a preset or a custom tip to offer.
    return (way == PayWay::tap || way == PayWay::twintQr) && tipsEnabled &&
           (!tipPresets.empty() || customTip);
}

std::vector<TipOption> TillShop::tipOptions(std::int64_t total) const {
    const std::int64_t unit = TillMoney::minorPerUnit(currency);
    // The first option is no tip, so the list is never empty.
    std::vector<TipOption> options{TipOption{std::nullopt, 0, total}};
    std::set<std::int64_t> roundUps;
    for (const TipChoice& choice : tipPresets) {
        const bool roundUp = std::holds_alternative<tip_choice::RoundUp>(choice);
        // With nothing to pay, percentage presets stay listed with a tip of 0 and round-ups are
        // left out.
        if (total < 1) {
            if (!roundUp) {
                options.push_back(TipOption{choice, 0, total});
            }
            continue;
        }
        const std::optional<std::int64_t> tip = TillMoney::tip(choice, total, unit);
        std::int64_t withTip = 0;
        // A preset whose tip cannot be worked out, or whose sum overflows 64 bits, is skipped
        // without affecting the others.
        if (!tip || __builtin_add_overflow(total, *tip, &withTip)) {
            continue;
        }
        // A round-up that adds nothing or repeats an earlier round-up's tip is dropped: if two
        // presets both add 50 to 1950, only the first 2000 is listed. Percentages are not
        // compared.
        if (roundUp && (*tip == 0 || !roundUps.insert(*tip).second)) {
            continue;
        }
        options.push_back(TipOption{choice, *tip, withTip});
    }
    // Cut only after the skips above, so a dropped preset makes room for a later one. At most
    // three presets follow the no-tip entry.
    if (options.size() > 4) {
        options.resize(4);
    }
    return options;
}

} // namespace tandro
