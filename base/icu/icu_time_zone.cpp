/*
 * Turns time-zone identifiers into ICU zones that the caller owns. nameZone fills a process-wide
 * table of host zones, and timeZone looks there before asking ICU, while zoneListNames searches
 * ICU's resource data and does not see that table. One mutex guards the table together with its
 * insertion order.
 */
#include "base/icu/icu_time_zone.hpp"

#include "base/icu/icu_support.hpp"

#include <unicode/ures.h>

#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tandro::icu_support {

namespace {

// The host's zones over the program's life: a few, as its setting changed; the oldest go past a bound.
struct NamedZones {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<icu::TimeZone>, std::less<>> zones;
    std::deque<std::string> order;
};

constexpr size_t keptZones = 32;

NamedZones& namedZones() {
    static NamedZones named;
    return named;
}

} // namespace

void nameZone(const std::string& id, std::unique_ptr<icu::TimeZone> zone) {
    auto& named = namedZones();
    const std::lock_guard guard(named.lock);
    // An id given again gets its new zone but keeps its old place in the order, so each id stands
    // there once and both containers keep the same ids.
    if (!named.zones.contains(id))
        named.order.push_back(id);
    named.zones[id] = std::move(zone);
    // Naming a 33rd id drops the one named first, which timeZone then looks up in ICU like any
    // other.
    if (named.order.size() > keptZones) {
        named.zones.erase(named.order.front());
        named.order.pop_front();
    }
}

std::unique_ptr<icu::TimeZone> timeZone(std::string_view id) {
    {
        // The lock ends with this block, before ICU is asked. The caller gets a clone, since the
        // stored zone may be replaced or dropped later.
        auto& named = namedZones();
        const std::lock_guard guard(named.lock);
        if (const auto found = named.zones.find(id); found != named.zones.end())
            return std::unique_ptr<icu::TimeZone>(found->second->clone());
    }
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(fromUtf8(id)));
    // "Etc/Unknown" is how ICU names a zone it could not find; it is no zone.
    icu::UnicodeString found;
    if (!zone || *zone == icu::TimeZone::getUnknown() ||
        zone->getID(found) == UNICODE_STRING_SIMPLE("Etc/Unknown")) {
        return nullptr;
    }
    return zone;
}

bool zoneListNames(std::string_view id) {
    const icu::UnicodeString wanted = fromUtf8(id);
    UErrorCode status = U_ZERO_ERROR;
    // ICU calls do nothing once status holds a failure, so a table that does not open leaves hi at
    // 0 and the answer false.
    UResourceBundle* table = ures_openDirect(nullptr, "zoneinfo64", &status);
    UResourceBundle* names = ures_getByKey(table, "Names", nullptr, &status);
    bool found = false;
    // The names are sorted, as ICU's own lookup reads them.
    int32_t lo = 0, hi = U_SUCCESS(status) ? ures_getSize(names) : 0;
    while (lo < hi && U_SUCCESS(status)) {
        const int32_t mid = lo + (hi - lo) / 2;
        int32_t length = 0;
        const UChar* name = ures_getStringByIndex(names, mid, &length, &status);
        if (U_FAILURE(status))
            break;
        const int8_t order = wanted.compare(icu::UnicodeString(false, name, length));
        if (order == 0) {
            found = true;
            break;
        }
        if (order < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    ures_close(names);
    ures_close(table);
    return found;
}

std::unique_ptr<icu::TimeZone> requireTimeZone(std::string_view id) {
    auto zone = timeZone(id);
    if (!zone) {
        throw std::invalid_argument("unknown time zone \"" + std::string(id) + "\"");
    }
    return zone;
}

} // namespace tandro::icu_support
