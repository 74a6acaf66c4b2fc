/*
 * Turns raw studio values into the short English words the website screens show, each function
 * working from its arguments alone, with unparsed dates and missing counts giving an empty result
 * rather than an error.
 */
#include "TandroApp/website/website_format.hpp"

#include "TandroApp/kit/today_words.hpp"
#include "TandroApp/marketing/marketing_words.hpp"
#include "base/time/iso8601.hpp"

namespace tandro::WebsiteFormat {

std::pair<std::string, Pill::Tone> status(const StudioSiteResponse& site) {
    const std::string& raw = site.status.rawValue;
    if (raw == "live" || raw == "live_with_changes")
        return {"Live", Pill::Tone::ok};
    if (raw == "building")
        return {"Being made", Pill::Tone::blue};
    if (raw == "ready")
        return {"Ready to go live", Pill::Tone::blue};
    if (raw == "offline")
        return {"Offline", Pill::Tone::warn};
    return {"Draft", Pill::Tone::neutral};
}

std::string when(std::string_view text, WallTime now, const TimeZone& zone, const text::Locale& locale) {
    const auto moment = iso8601::parse(text);
    if (!moment)
        return "";
    const auto& calendar = zone.calendar();
    // Calendar days in `zone` are compared, not elapsed hours: a save at 23:50 seen at 00:10 is
    // twenty minutes old but no longer "today", so it takes the dated form below.
    if (calendar.startOfDay(*moment) == calendar.startOfDay(now))
        return "today at " + TodayWords::shortTime(*moment, zone, locale);
    return TodayWords::fields(*moment, "MMMdjmm", zone, locale);
}

std::optional<std::string> help(const std::optional<studio::Budget>& budget, const text::Locale& locale) {
    if (!budget || !budget->helpLeft)
        return std::nullopt;
    const std::string suffix =
        budget->renewsOn ? " \u00b7 renews " + MarketingWords::day(*budget->renewsOn, false, locale) : "";
    const std::int64_t left = *budget->helpLeft;
    // A count of 1 takes the singular and 5 gives "About 5 changes left this month"; zero falls
    // through to the sentence below, which carries the same renewal suffix.
    if (left != 0)
        return "About " + (left == 1 ? std::string("1 change") : std::to_string(left) + " changes") +
               " left this month" + suffix;
    return "This month\u2019s help from Studio is used up" + suffix +
           ". Changes you make yourself still work.";
}

} // namespace tandro::WebsiteFormat
