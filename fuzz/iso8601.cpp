// Internet date-times: what parses formats to a text that parses back to the same instant (to the
// millisecond the format keeps).
#include "base/time/iso8601.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

TANDRO_FUZZ_TARGET(iso8601) {
    const auto time = iso8601::parse(input);
    if (!time) {
        return;
    }
    for (const auto fraction : {iso8601::Fraction::none, iso8601::Fraction::milliseconds}) {
        const std::string text = iso8601::format(*time, fraction);
        const auto again = iso8601::parse(text);
        fuzz::require(again.has_value(), "a formatted date-time parses");
        const auto kept = fraction == iso8601::Fraction::none
                              ? std::chrono::floor<std::chrono::seconds>(*time)
                              : std::chrono::floor<std::chrono::milliseconds>(*time);
        fuzz::require(*again == kept, "it parses to the instant it was formatted from");
        fuzz::require(iso8601::format(*again, fraction) == text, "and formats to the same text");
    }
}
