#pragma once

#include "TandroApp/kit/pill.hpp"
#include "TandroApp/marketing/map_check.hpp"
#include "api/wire/marketing/map_rank.hpp"
#include "api/wire/marketing/marketing_overview.hpp"
#include "base/text/locale.hpp"
#include "base/time/wall_time.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {

/// The texts of the marketing and map-rank screens made from the service's data: suggestion cards, set-up
/// steps, the weekly summary, change lines, numbers, ordinals, days and the map-rank lines. Pure: every
/// input has an answer; days and numbers follow the locale given.
namespace MarketingWords {

using Card = MarketingOverviewResponse::Insights::Cards::ShownItem;
using Step = MarketingOverviewResponse::Step;
using Week = MarketingOverviewResponse::Insights::Week;

struct CardText {
    std::string title;
    std::string body;
    /// The label of the card's action button.
    std::string go;
    bool operator==(const CardText&) const = default;
};
struct StepText {
    std::string title;
    std::string detail;
    /// The label of the step's button; none when it needs none.
    std::optional<std::string> action;
    bool operator==(const StepText&) const = default;
};
struct ChangeText {
    std::string text;
    Pill::Tone tone = Pill::Tone::neutral;
    bool operator==(const ChangeText&) const = default;
};

/// A figure of the service as a whole count, toward zero; absent and not-a-number count as 0, and a figure
/// beyond the 64-bit range stops at its limit.
std::int64_t whole(std::optional<double> value);

/// Decimal text in the locale with at most `digits` fraction digits, rounded half to even.
std::string number(double value, int digits, const text::Locale& locale);
/// "1st", "2nd", "3rd", "4th", "11th"...
std::string ordinal(std::int64_t n);
/// A service day ("yyyy-MM-dd") as "December 25" (long) or "Dec 25" in the locale; the calendar day never
/// shifts. Anything else comes back unchanged.
std::string day(std::string_view date, bool long_, const text::Locale& locale);
/// "Your home page" for no path, "/" or "*"; otherwise the path itself.
std::string pageName(const std::optional<std::string>& path);

/// A suggestion card's words; none for a kind without words.
std::optional<CardText> card(const Card& card, const text::Locale& locale);
/// The symbol of a card kind.
std::string cardIcon(std::string_view kind);
std::string_view stepTitle(std::string_view key);
StepText step(const Step& step, const text::Locale& locale);
/// The weekly summary with its lead; empty when there is nothing to say.
std::string week(const Week& week, const text::Locale& locale);
/// The change of one headline figure against the period before; none without a kind.
std::optional<ChangeText> change(const std::optional<std::string>& kind, std::int64_t pct,
                                 std::optional<double> previous, const text::Locale& locale);

/// The status line of one tracked search, in the locale and time zone given.
std::string lastChecked(const MapRankResponse::Searche& search, WallTime now, const text::Locale& locale,
                        std::string_view timeZone);
/// "Top 3 at 8 of 25 spots around you".
std::string headline(const MapCheck::Summary& summary);
/// "3 in the top 3 · 1 at 4 to 10 · 0 at 11 to 20 · 0 not in the top 20".
std::string bands(const MapCheck::Summary& summary);
inline const std::array<std::string_view, 4> bandTitles{"Top 3", "4\u201310", "11\u201320",
                                                        "Not in the top 20"};
/// The word of one of the eight compass codes in their order ("n", "ne", "e" ... "nw"); none for another.
std::optional<std::string_view> compass(std::string_view code);
/// The compass direction where the business ranks worst (a tie names the first in compass order); none
/// without an answered spot.
std::optional<std::string> weakest(const std::vector<MapCheck::Spot>& spots, const text::Locale& locale);

} // namespace MarketingWords

/// The marketing page list's titles, symbols and one-line summaries, the period line of the numbers, and the
/// day and time of a planned post.
namespace MarketingFormat {

std::string pageTitle(std::string_view key);
std::string pageIcon(std::string_view key);
std::string pageLine(const MarketingListResponse::Page& page);
/// "Last 4 weeks · Nov 13 – Dec 10".
std::string rangeLine(const MarketingOverviewResponse::Insights& insights, const text::Locale& locale);
/// "Today", "Tomorrow" or the weekday of a day ("yyyy-MM-dd") in the time zone given.
std::string postDay(std::string_view date, WallTime today, const text::Locale& locale,
                    std::string_view timeZone);
/// A time of day ("HH:mm") in the locale's short time.
std::string postTime(std::string_view time, const text::Locale& locale);

} // namespace MarketingFormat

} // namespace tandro
