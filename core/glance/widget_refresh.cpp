/*
 * Decides when a glance surface should fetch again, which status word it shows and how a push
 * changes its counts. Results come from the arguments alone, with the present time passed in and
 * nothing kept between calls. badge may give nothing, while counts takes a plain number, so a
 * caller joining them must settle that case first.
 */
#include "core/glance/widget_refresh.hpp"

#include <chrono>

namespace tandro {
namespace {

double secondsBetween(WallTime from, WallTime to) {
    return std::chrono::duration<double>(to - from).count();
}

const std::string* textAt(const JSONObject& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : it->second.ifString();
}

} // namespace

bool WidgetRefresh::due(std::optional<WallTime> lastFetch, std::optional<WallTime> lastAttempt, bool stale,
                        double maxAge, WallTime now) {
    // This comes before the stale test, so even stale content waits out the 60 seconds. An attempt
    // dated after now, as when the clock was set back, holds nothing up.
    if (lastAttempt && now >= *lastAttempt && secondsBetween(*lastAttempt, now) < 60) {
        return false;
    }
    if (stale) {
        return true;
    }
    // A fetch time in the future gives a negative age that would never reach maxAge, hence the
    // last test.
    return !lastFetch || secondsBetween(*lastFetch, now) >= maxAge || *lastFetch > now;
}

double WidgetRefresh::interval(WallTime at, const Calendar& calendar) {
    const int hour = calendar.components(at).hour;
    return hour >= 6 && hour <= 22 ? 1200 : 3600;
}

std::string WidgetRefresh::status(const std::optional<std::string>& current, bool paused, bool holding,
                                  std::optional<WallTime> appWroteAt, WallTime now) {
    if (holding) {
        return "Holding changes";
    }
    if (paused) {
        return "Paused";
    }
    // At 600 seconds the app's word has expired. A write time ahead of now gives a negative age
    // and counts as fresh.
    if (!appWroteAt || secondsBetween(*appWroteAt, now) >= 600 || !current) {
        return "Running";
    }
    if (*current == "Running" || *current == "Working") {
        return *current;
    }
    return "Running";
}

WidgetRefresh::Counts WidgetRefresh::counts(std::int64_t badge, std::int64_t pending,
                                            std::optional<std::int64_t> needsYou) {
    const std::int64_t oldNeedsYou = needsYou.value_or(pending);
    // With badge 5, pending 2 and needsYou 6, the excess is 4 and the result is 5 and 9. Without
    // needsYou the excess is 0.
    const std::int64_t excess = std::max<std::int64_t>(oldNeedsYou - pending, 0);
    const std::int64_t newPending = std::max<std::int64_t>(badge, 0);
    return {newPending, newPending + excess};
}

std::optional<std::int64_t> WidgetRefresh::badge(const JSONObject& payload) {
    const JSONObject* aps = nullptr;
    if (auto it = payload.find("aps"); it != payload.end()) {
        aps = it->second.ifObject();
    }
    const std::string* kind = textAt(payload, "kind");
    const std::string* category = aps != nullptr && !aps->empty() ? textAt(*aps, "category") : nullptr;
    const std::string* refresh = textAt(payload, "refresh");
    const bool counts = (kind != nullptr && *kind == "approval") ||
                        (category != nullptr && *category == "approval") ||
                        (refresh != nullptr && *refresh == "needs-you");
    if (!counts || aps == nullptr) {
        return std::nullopt;
    }
    // The badge is read from "aps" even when "kind" or "refresh" at the top level marked the
    // notification as counting.
    auto it = aps->find("badge");
    if (it == aps->end() || it->second.ifNumber() == nullptr) {
        return std::nullopt;
    }
    return it->second.int_();
}

} // namespace tandro
