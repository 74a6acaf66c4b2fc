/*
 * Puts stock and amounts into words. `stockSummary` adds up the tracked sizes in one pass while
 * remembering the first low one, then picks between sold out, a plain total and a total with a
 * warning. `plain` works on the decimal digits of the amount, with no floating point.
 */
#include "TandroApp/products/product_format.hpp"

#include "base/text/money_format.hpp"

namespace tandro {

std::optional<std::pair<std::string, Pill::Tone>>
ProductFormat::stockSummary(const std::vector<ProductsModel::Size>& sizes) {
    bool any = false;
    // Counted wide: many sizes near the 64-bit limit still add up.
    __int128 total = 0;
    const ProductsModel::Size* low = nullptr;
    for (const auto& size : sizes) {
        if (!size.tracked)
            continue;
        any = true;
        // A negative stock counts as zero, so it cannot eat into what other sizes have.
        total += size.stock > 0 ? size.stock : 0;
        // The first low size in list order is named, not the lowest. A size at zero is never the
        // one named.
        if (!low && size.stock > 0 && size.lowAt && size.stock <= *size.lowAt)
            low = &size;
    }
    if (!any)
        return std::nullopt;
    if (total == 0)
        return std::pair{std::string("Sold out"), Pill::Tone::bad};
    // `std::to_string` takes no 128-bit integer, so the digits are peeled off from the right and
    // put in front.
    std::string digits;
    for (__int128 n = total; n > 0; n /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    if (!low)
        return std::pair{digits + " in stock", Pill::Tone::neutral};
    std::string text = digits + " in stock \u00B7 ";
    if (!low->name.empty()) {
        // The first piece of the name between commas, empty pieces skipped.
        std::string piece;
        std::size_t at = 0;
        while (at <= low->name.size()) {
            const std::size_t comma = low->name.find(',', at);
            const std::size_t end = comma == std::string::npos ? low->name.size() : comma;
            if (end > at) {
                piece = low->name.substr(at, end - at);
                break;
            }
            if (comma == std::string::npos)
                break;
            at = comma + 1;
        }
        text += piece + ": ";
    }
    return std::pair{text + std::to_string(low->stock) + " left", Pill::Tone::warn};
}

std::string ProductFormat::plain(std::int64_t minor, const std::string& currency) {
    const int digits = text::currencyFractionDigits(currency);
    const bool negative = minor < 0;
    // Unsigned, so the most negative amount has its digits too.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(minor) : static_cast<unsigned long long>(minor);
    std::string number = std::to_string(magnitude);
    if (digits > 0) {
        // Zeros are added until one digit stands before the point: 5 with two fraction digits
        // becomes "005", then "0.05".
        if (number.size() <= static_cast<std::size_t>(digits))
            number.insert(0, static_cast<std::size_t>(digits) + 1 - number.size(), '0');
        number.insert(number.size() - static_cast<std::size_t>(digits), ".");
    }
    return negative ? "-" + number : number;
}

} // namespace tandro
