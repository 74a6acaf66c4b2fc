#include "TandroApp/marketing/marketing_words.hpp"

#include "base/text/date_formatter.hpp"
#include "base/time/iso8601.hpp"

#include <algorithm>
#include <cctype>

namespace tandro::MarketingWords {

std::string day(std::string_view text, bool long_, const text::Locale& locale) {
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                        std::all_of(text.begin(), text.end(), [i = 0](char c) mutable {
                            const bool dash = i == 4 || i == 7;
                            ++i;
                            return dash ? c == '-' : std::isdigit(static_cast<unsigned char>(c)) != 0;
                        });
    const auto moment = shaped ? iso8601::parse(std::string(text) + "T00:00:00Z") : std::nullopt;
    if (!moment)
        return std::string(text);
    return text::formatDate(*moment, long_ ? "MMMMd" : "MMMd", locale, "UTC");
}

} // namespace tandro::MarketingWords
