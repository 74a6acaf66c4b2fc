#include "TandroApp/kit/service_day.hpp"

#include "base/text/date_formatter.hpp"
#include "base/text/unicode.hpp"
#include "base/time/calendar.hpp"

#include <charconv>
#include <vector>

namespace tandro::ServiceDay {

std::optional<std::array<int, 3>> parts(std::string_view text) {
    const std::string head = text::graphemePrefix(text, 10);
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= head.size()) {
        const std::size_t dash = std::min(head.find('-', start), head.size());
        const std::string_view piece(head.data() + start, dash - start);
        int n = 0;
        const char* first = piece.data();
        if (!piece.empty() && piece.front() == '+')
            ++first;
        if (!piece.empty()) {
            const auto [end, error] = std::from_chars(first, piece.data() + piece.size(), n);
            if (error == std::errc() && end == piece.data() + piece.size() && first != end)
                numbers.push_back(n);
        }
        start = dash + 1;
    }
    if (numbers.size() != 3)
        return std::nullopt;
    return std::array<int, 3>{numbers[0], numbers[1], numbers[2]};
}

std::string shortDay(const std::optional<std::string>& text, const text::Locale& locale) {
    if (!text)
        return "";
    const auto day = parts(*text);
    if (!day)
        return *text;
    static const Calendar utc("UTC");
    const auto noon = utc.date((*day)[0], (*day)[1], (*day)[2], 12);
    if (!noon)
        return *text;
    return text::formatDate(*noon, "MMMd", locale, "UTC");
}

} // namespace tandro::ServiceDay
