// Calendar days read from text: what reads is a day that exists, writes back, reads again, and formats.
#include "base/text/date_formatter.hpp"
#include "base/text/leading_day.hpp"
#include "base/text/unicode.hpp"
#include "base/time/day.hpp"
#include "fuzz/support/target.hpp"

#include <chrono>

using namespace tandro;

TANDRO_FUZZ_TARGET(calendar_day) {
    const auto exact = calendar_day::parse(input);
    const auto read = calendar_day::read(input);
    const auto leading = text::leadingDay(input);
    // Holds one way only: read and leading may accept a text that parse rejects.
    fuzz::require(!exact || (read == exact && leading == exact), "an exact day reads the same every way");
    // Compares optionals, so both being empty also passes.
    fuzz::require(leading == calendar_day::read(text::graphemePrefix(input, 10)),
                  "leading reads 10 characters");
    // Byte for byte, so parse may accept only the spelling that format writes.
    if (exact)
        fuzz::require(calendar_day::format(*exact) == input, "an exact day writes back as it was");
    // The two can hold different days or none, so each is checked alone; exact needs no turn, as
    // it equals both when set.
    for (const auto& day : {read, leading}) {
        if (!day)
            continue;
        const std::chrono::year_month_day date(*day);
        fuzz::require(date.ok(), "only days that exist read");
        const std::string text = calendar_day::format(*day);
        // Goes through the strict parse, so a day taken from a looser text must still come out in
        // the exact form.
        fuzz::require(calendar_day::parse(text) == day, "a day read writes as one that reads again");
        fuzz::require(!text::formatDay(*day, "yMMMdEEE", text::Locale("en_US")).empty(), "and formats");
    }
}
