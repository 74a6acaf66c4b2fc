#include "TandroApp/settings/settings_dates.hpp"

#include "base/text/locale.hpp"
#include "base/time/iso8601.hpp"

namespace tandro::settings_dates {

namespace {

template <class Make> std::optional<std::string> formatted(const std::string& iso, Make make) {
    const auto instant = iso8601::parse(iso);
    if (!instant)
        return std::nullopt;
    try {
        // The formatter has to be built inside the try, which is why callers pass a function that
        // makes it and not a finished one.
        return make().format(*instant);
    } catch (const std::exception&) {
        return std::nullopt; // an unknown zone or locale: treated as unreadable
    }
}

} // namespace

std::optional<std::string> date(const std::string& iso, text::DateStyle style, const std::string& locale,
                                const std::string& timeZone) {
    return formatted(iso, [&] {
        return text::DateFormatter::fromStyles(style, text::DateStyle::none, text::Locale(locale), timeZone);
    });
}

std::optional<std::string> date(const std::string& iso, std::string_view skeleton, const std::string& locale,
                                const std::string& timeZone) {
    return formatted(
        iso, [&] { return text::DateFormatter::fromSkeleton(skeleton, text::Locale(locale), timeZone); });
}

} // namespace tandro::settings_dates
