/*
 * Orders and searches UTF-8 text under a locale's collation rules. Both functions take their
 * collator from a per-thread cache, so neither needs a lock and the strength set when a collator
 * is opened governs sorting and searching alike. Each ICU status goes through check() before the
 * result is used.
 */
#include "base/text/collation.hpp"

#include "base/icu/icu_support.hpp"

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <map>
#include <memory>

namespace tandro::text {

using icu_support::check;
using icu_support::fromUtf8;

namespace {

// Collators are costly to open; each thread keeps one per locale it has used.
icu::Collator& collator(const Locale& locale) {
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>> cache;
    auto& slot = cache[locale.identifier()];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(icu::Collator::createInstance(icu::Locale(locale.identifier().c_str()), status));
        check(status, "collator");
        // Secondary strength compares base letters and accents but not case: "resume" equals
        // "Resume" and differs from "résumé".
        slot->setStrength(icu::Collator::SECONDARY);
    }
    return *slot;
}

} // namespace

std::weak_ordering localizedCompareCaseInsensitive(std::string_view a, std::string_view b,
                                                   const Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const auto result =
        collator(locale).compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                     icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    check(status, "collation");
    return result == UCOL_LESS      ? std::weak_ordering::less
           : result == UCOL_GREATER ? std::weak_ordering::greater
                                    : std::weak_ordering::equivalent;
}

bool localizedContainsCaseInsensitive(std::string_view haystack, std::string_view needle,
                                      const Locale& locale) {
    // ICU's string search reports an error for an empty pattern or text, so both cases are
    // answered before it is opened.
    if (needle.empty() || haystack.empty()) {
        return false;
    }
    auto* rules = dynamic_cast<icu::RuleBasedCollator*>(&collator(locale));
    if (rules == nullptr) {
        throw std::runtime_error("collator has no rules");
    }
    UErrorCode status = U_ZERO_ERROR;
    // The null break iterator lets a match start inside a word; the search follows the collator's
    // strength, so case is ignored here too.
    icu::StringSearch search(fromUtf8(needle), fromUtf8(haystack), rules, nullptr, status);
    check(status, "string search");
    const int32_t found = search.first(status);
    check(status, "string search");
    return found != USEARCH_DONE;
}

} // namespace tandro::text
