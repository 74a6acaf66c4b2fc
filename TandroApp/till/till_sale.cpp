/*
 * Decodes a sale from JSON text and words the line that says how a sale was paid. The two halves
 * share no state. Decoding turns a failure into an empty result, so callers test the optional
 * instead of catching, while the payment line is chosen by visiting the variant.
 */
#include "TandroApp/till/till_sale.hpp"

#include "base/json/codec.hpp"
#include "base/text/unicode.hpp"

TANDRO_JSON_CODEC(tandro::TillSale)

namespace tandro {

namespace {

/// Each word's first letter upper-cased, the rest lower-cased.
std::string wordsCapitalised(std::string_view text) {
    // The loop runs once per space plus once more, so "visa debit" gives words at 0 and 5 and ends
    // with at = 11. Doubled or trailing spaces survive, and empty text gives an empty result.
    std::string out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, space - at);
        out += text::uppercasedFirst(text::lowercased(word));
        if (space < text.size()) {
            out += ' ';
        }
        at = space + 1;
    }
    return out;
}

} // namespace

std::optional<TillSale> TillSale::fromJSON(std::string_view bytes) noexcept {
    try {
        return json::decode<TillSale>(bytes);
    } catch (...) {
        return std::nullopt;
    }
}

std::string PaidWith::title() const {
    struct Title {
        std::string operator()(const Card& card) const {
            // The brand alone is not shown: without last4 the title is plain "Card". With "visa"
            // and "4242" it is "Visa ending 4242".
            if (!card.last4) {
                return "Card";
            }
            return (card.brand ? wordsCapitalised(*card.brand) : std::string("Card")) + " ending " +
                   *card.last4;
        }
        std::string operator()(const Cash&) const { return "Cash"; }
        std::string operator()(const Cheque& cheque) const {
            return cheque.number ? "Cheque no. " + *cheque.number : "Cheque";
        }
        std::string operator()(const Etransfer& transfer) const {
            return transfer.reference ? "e-Transfer \u00b7 ref. " + *transfer.reference : "e-Transfer";
        }
        std::string operator()(const TwintQr&) const { return "TWINT"; }
        std::string operator()(const TwintSticker&) const { return "TWINT sticker"; }
    };
    // Each alternative of the variant needs an overload in Title, or this does not compile.
    return std::visit(Title{}, value);
}

} // namespace tandro
