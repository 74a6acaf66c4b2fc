/*
 * Turns marketing data into the titles, sentences and icon names that the screens show. The
 * functions keep no changing state: locale, current time and time zone come in as arguments, and
 * the lookup tables are constant. Kinds and keys are compared as text, and an unknown one gets a
 * fallback such as an empty optional, a general icon or the key itself. Fractional or absent
 * counts pass through whole, number formats for the locale with a plain-digit fallback, and zoneOr
 * replaces an unknown time zone before a calendar or formatter sees it.
 */
#include "TandroApp/marketing/marketing_words.hpp"

#include "TandroApp/kit/today_words.hpp"
#include "base/text/date_formatter.hpp"
#include "base/text/number_format.hpp"
#include "base/text/unicode.hpp"
#include "base/time/calendar.hpp"
#include "base/time/day.hpp"
#include "base/time/iso8601.hpp"

#include <chrono>
#include <cmath>
#include <limits>
#include <map>

namespace tandro {

namespace {

// Bare digits with no grouping and no locale, so 1234 stays "1234".
std::string plain(std::int64_t n) {
    return std::to_string(n);
}

/// Every "#" of the template replaced by the text.
std::string fill(std::string_view pattern, const std::string& text) {
    // The pattern is walked once, so a "#" inside the inserted text is not replaced again. "#
    // days" with "3" gives "3 days".
    std::string out;
    for (char c : pattern) {
        if (c == '#')
            out += text;
        else
            out += c;
    }
    return out;
}

/// A zone ICU knows, else UTC.
std::string zoneOr(std::string_view zone) {
    // Building the Calendar is the test, and the object is thrown away at once. An exception means
    // the name is unknown, so callers can pass the result on to calendars and formatters.
    try {
        (void)Calendar(zone);
        return std::string(zone);
    } catch (const std::exception&) {
        return "UTC";
    }
}

} // namespace

namespace MarketingWords {

// Cuts towards zero instead of rounding: 2.9 becomes 2 and -2.9 becomes -2. Missing and NaN become
// 0, and the infinities end at the integer limits.
std::int64_t whole(std::optional<double> value) {
    if (!value || std::isnan(*value))
        return 0;
    // 2^63 is exact as a double; the cast is defined only strictly inside the range.
    constexpr double limit = 9223372036854775808.0;
    // Equality belongs here because the largest 64-bit integer is 2^63 - 1, so 2^63 itself does
    // not fit.
    if (*value >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (*value <= -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*value);
}

// The digits argument is a maximum and the minimum is 0, so with one digit 2.5 keeps its fraction
// while 3.0 needs none.
std::string number(double value, int digits, const text::Locale& locale) {
    std::string out;
    try {
        out = text::formatNumber(value, locale,
                                 text::NumberOptions{.minimumFractionDigits = 0,
                                                     .maximumFractionDigits = digits,
                                                     .grouping = true});
    } catch (const std::exception&) {
        out.clear();
    }
    // A formatter that throws or returns nothing still leaves a number to show. This path drops
    // the fraction, so 2.6 reads "2".
    return out.empty() ? plain(whole(value)) : out;
}

std::string ordinal(std::int64_t n) {
    // The C++ remainder takes the sign of n; adding the divisor and reducing again brings it into
    // 0 to 99, so -1 gives 99.
    const std::int64_t hundred = ((n % 100) + 100) % 100;
    const std::int64_t ten = ((n % 10) + 10) % 10;
    // The teens are tested before the last digit: 112 leaves 12 and becomes "112th", while 122
    // leaves 22, passes on and becomes "122nd". Zero and negative numbers end at the final "th".
    if (n > 0 && (hundred == 11 || hundred == 12 || hundred == 13))
        return plain(n) + "th";
    if (n > 0 && ten == 1)
        return plain(n) + "st";
    if (n > 0 && ten == 2)
        return plain(n) + "nd";
    if (n > 0 && ten == 3)
        return plain(n) + "rd";
    return plain(n) + "th";
}

std::string day(std::string_view date, bool long_, const text::Locale& locale) {
    // A day count, read strictly: any year a text names, and no day that does not exist.
    const auto day = calendar_day::parse(date);
    // Text that is not a valid day is shown as it came instead of being dropped.
    if (!day)
        return std::string(date);
    // long_ picks the full month name over the short one; neither pattern asks for the year.
    return text::formatDay(*day, long_ ? "MMMMd" : "MMMd", locale);
}

// Cards use this for a page path. Missing, empty, "/" and "*" share one wording, and other paths
// are shown as they are.
std::string pageName(const std::optional<std::string>& path) {
    if (!path || path->empty() || *path == "/" || *path == "*")
        return "Your home page";
    return *path;
}

// Tries the kinds in turn and returns at the first match. Absent fields get defaults, so a card
// with sparse data still produces text; an unknown kind gives an empty optional, which the caller
// must handle.
std::optional<CardText> card(const Card& item, const text::Locale& locale) {
    const auto& d = item.data;
    const std::string& kind = item.kind.rawValue;
    auto formatted = [&](std::optional<double> x) { return number(x.value_or(0), 0, locale); };
    // Goes through double to reuse number, which is exact for counts up to 2^53.
    auto formattedWhole = [&](std::int64_t n) { return number(static_cast<double>(n), 0, locale); };
    if (kind == "hours_differ")
        return CardText{"Your hours on Google differ from tandro\u2019s",
                        "Google shows other opening hours than the ones in tandro. Choose which are right in "
                        "one tap.",
                        "Choose the right hours"};
    if (kind == "holiday_hours")
        return CardText{"Holiday hours aren\u2019t on Google",
                        d.name.value_or("The holiday") + " is on " + day(d.date.value_or(""), true, locale) +
                            ". Google will show your normal hours unless you send your holiday hours.",
                        "Send to Google"};
    if (kind == "unanswered_reviews") {
        const std::int64_t c = whole(d.count);
        // The sentence has only a plural form, so the age is held at 2 or more; a missing, 0 or 1
        // day age reads "2 days". The template argument is spelled out because the literal 2 is an
        // int and std::max needs both types equal.
        const std::int64_t days = std::max<std::int64_t>(whole(d.days), 2);
        return CardText{
            c == 1 ? fill("Answer # Google review", "1") : fill("Answer # Google reviews", formattedWhole(c)),
            "The oldest is " + fill("# days", formattedWhole(days)) +
                " old. People read your answers before they book. Replies are drafted; you approve "
                "each.",
            "Answer reviews"};
    }
    if (kind == "few_reviews") {
        const std::int64_t c = whole(d.count);
        // A missing count arrives here as 0 and so reads "No new reviews".
        const std::string opening = c == 0   ? "No new reviews"
                                    : c == 1 ? "One new review"
                                             : plain(c) + " new reviews";
        return CardText{
            "Ask your customers for reviews",
            opening + " in the last 30 days. tandro can ask each paying customer, 2 hours after their visit.",
            "Turn on review requests"};
    }
    if (kind == "no_post")
        return CardText{
            "No Google post in 30 days",
            "A short post about what\u2019s new keeps your Google listing fresh and gives people a "
            "reason to call.",
            "Write a post"};
    if (kind == "old_photos") {
        const std::int64_t days = whole(d.days);
        // A negative age stands for a listing without photos; 0 and above are worded as an age in
        // days.
        const std::string opening =
            days < 0 ? std::string("Your Google listing has no photos yet.")
                     : "Your newest photo on Google is " + formattedWhole(days) + " days old.";
        return CardText{"Add new photos to Google", opening + " Fresh photos bring more calls and visits.",
                        "Add photos"};
    }
    if (kind == "almost_win") {
        // The place is cut, not rounded, because ordinal needs an integer: 11.8 reads "11th".
        const std::int64_t place = whole(d.place);
        const std::int64_t seen = whole(d.impressions);
        return CardText{"You almost win \u201c" + d.query.value_or("") + "\u201d",
                        "You\u2019re " + ordinal(place) + " for it on Google, seen " +
                            (seen == 1 ? fill("# time", "1") : fill("# times", formattedWhole(seen))) +
                            " in 4 weeks. A section on the right page that answers it could move you up.",
                        "Fix in your website"};
    }
    if (kind == "not_indexed") {
        const std::int64_t c = whole(d.count);
        return CardText{
            c == 1 ? std::string("Google hasn\u2019t added one of your pages")
                   : "Google hasn\u2019t added " + plain(c) + " of your pages",
            pageName(d.page) +
                " isn\u2019t on Google after 2 weeks. We\u2019ll show you how to ask Google to add it.",
            "See how"};
    }
    if (kind == "site_fix") {
        const std::int64_t c = whole(d.count);
        return CardText{c == 1 ? std::string("Something to fix on your website")
                               : fill("# things to fix on your website", formattedWhole(c)),
                        "They keep people from finding you on Google. Each one comes with its fix.",
                        "See what to fix"};
    }
    if (kind == "slow_page") {
        // An absent device, or one other than "desktop", is worded as phones.
        const bool desktop = d.device && d.device->rawValue == "desktop";
        // lcpSlow alone chooses the sentence, and absent counts as false. The 2.5 in the text is
        // fixed wording and is not compared with the seconds, which are shown with at most one
        // decimal.
        return CardText{
            pageName(d.group) + " is slow on " + (desktop ? "computers" : "phones"),
            d.lcpSlow.value_or(false)
                ? "It takes " + number(d.seconds.value_or(0), 1, locale) +
                      " seconds to show for most visitors. Over 2.5 seconds, people start to leave."
                : std::string("It takes a moment to answer a tap, and people notice."),
            "Fix in your website"};
    }
    if (kind == "products_problems") {
        const std::int64_t c = whole(d.count);
        return CardText{c == 1 ? fill("# product isn\u2019t showing on Google", "1")
                               : fill("# products aren\u2019t showing on Google", formattedWhole(c)),
                        "Google says what\u2019s wrong with each one. Most take a minute to fix.",
                        "See the fixes"};
    }
    if (kind == "shop_not_on_google") {
        const std::int64_t p = whole(d.products);
        // The singular form leaves the number out, so one product reads "Your product" and twelve
        // read "Your 12 products".
        return CardText{"Show your products on Google",
                        (p == 1 ? std::string("Your product") : fill("Your # products", formattedWhole(p))) +
                            " could show in Google\u2019s results and its Shopping tab, at no cost.",
                        "Connect"};
    }
    if (kind == "profile_not_connected")
        return CardText{
            "Connect your Google Business Profile",
            "See your calls, directions and reviews from Google here, and keep your hours in step.",
            "Connect Google"};
    if (kind == "clicks_dropped") {
        std::string body = formatted(d.clicks) + " in the last 4 weeks, against " + formatted(d.before) +
                           " the 4 weeks before.";
        // The check matters because pageName turns a missing page into the home page, which would
        // blame a page the data never named.
        if (d.page)
            body += " Most of the drop was on " + pageName(d.page) + ".";
        // The percentage is cut to a whole number, so 12.9 reads "12%".
        return CardText{"Clicks from Google dropped " + plain(whole(d.pct)) + "%", body, "See where"};
    }
    if (kind == "weak_area") {
        const std::string side = d.side ? d.side->rawValue : "";
        // Only these three sides are used by name; what remains, an absent side included, is
        // worded as west.
        const bool named = side == "north" || side == "east" || side == "south";
        return CardText{"Few people see you to the " + (named ? side : std::string("west")),
                        "For \u201c" + d.search.value_or("") + "\u201d you come up around place " +
                            formatted(d.place) + " there. A post about that part of town can help.",
                        "Write a post"};
    }
    if (kind == "ai_not_mentioned")
        return CardText{
            "AI assistants don\u2019t mention you yet",
            "In 4 weeks of questions about businesses like yours, none named you. A few steps make "
            "your website easier for them to read.",
            "See the steps"};
    return std::nullopt;
}

std::string cardIcon(std::string_view kind) {
    // Built on the first call and kept. Keys and values are views of string literals, which last
    // as long as the program, and a lookup needs no string copy.
    static const std::map<std::string_view, std::string_view> icons{
        {"hours_differ", "calendar"},
        {"holiday_hours", "calendar"},
        {"unanswered_reviews", "star"},
        {"few_reviews", "star"},
        {"no_post", "square.and.pencil"},
        {"weak_area", "square.and.pencil"},
        {"old_photos", "photo"},
        {"almost_win", "magnifyingglass"},
        {"clicks_dropped", "magnifyingglass"},
        {"not_indexed", "globe"},
        {"site_fix", "globe"},
        {"slow_page", "globe"},
        {"products_problems", "bag"},
        {"shop_not_on_google", "bag"},
        {"profile_not_connected", "mappin.and.ellipse"},
        {"ai_not_mentioned", "sparkles"},
    };
    const auto it = icons.find(kind);
    return std::string(it == icons.end() ? std::string_view("lightbulb") : it->second);
}

// An unknown key is returned as the same view that came in, so the result may be valid only as
// long as the caller's text. step copies it into a string at once.
std::string_view stepTitle(std::string_view key) {
    if (key == "website")
        return "Your website is on Google";
    if (key == "reviews")
        return "Ask for reviews after each visit";
    if (key == "google")
        return "Connect your Google Business Profile";
    if (key == "map")
        return "See where you show up on Google Maps";
    if (key == "social")
        return "Connect Facebook and Instagram";
    return key;
}

// The third part of the result is the wording of the action, left empty when there is nothing to
// do. For website and reviews it follows from their state text; the other steps look at the done
// flag.
StepText step(const Step& s, const text::Locale& locale) {
    const std::string& key = s.key.rawValue;
    const std::string title(stepTitle(key));
    if (key == "website") {
        // An absent state becomes empty text, matches none of the cases and ends at the advice to
        // make a website.
        const std::string state = s.website ? s.website->rawValue : "";
        if (state == "on_google")
            return {title, "tandro connected " + s.host.value_or("your website") + " to Google for you.",
                    std::nullopt};
        if (state == "waiting")
            return {title,
                    "tandro is connecting your website to Google. There\u2019s nothing you need to do.",
                    std::nullopt};
        if (state == "draft")
            return {title, "Publish your website so Google can find it.", "Publish"};
        return {title, "Make your website first. It\u2019s how people find you on Google.",
                "Make your website"};
    }
    if (key == "reviews") {
        const std::string state = s.reviews ? s.reviews->rawValue : "";
        if (state == "on") {
            // A missing count is treated as none sent, which selects the sentence about the first
            // request.
            const std::int64_t sent = s.sent.value_or(0);
            if (sent == 0)
                return {title, "On. The first request goes 2 hours after your next paid sale.", std::nullopt};
            return {title,
                    "On. " +
                        (sent == 1 ? fill("# request", "1")
                                   : fill("# requests", number(static_cast<double>(sent), 0, locale))) +
                        " sent so far.",
                    std::nullopt};
        }
        if (state == "link")
            return {title, "Add your Google review link so the requests can go out.", "Add the link"};
        return {title, "Each paying customer gets one friendly request, 2 hours after their visit.",
                "Turn on"};
    }
    // Used by the three steps below, which lose their action once done but keep their title and
    // line.
    auto unlessDone = [&](std::string action) {
        return s.done ? std::nullopt : std::optional<std::string>(std::move(action));
    };
    if (key == "google")
        return {title, "Your hours, photos, reviews and calls from Google, in tandro.",
                unlessDone("Connect Google")};
    if (key == "map")
        return {title,
                s.done ? "Set up. Each search is checked once a month, live."
                       : "We find your listing and check 3 searches around you.",
                unlessDone("Set up")};
    if (key == "social")
        return {title, "tandro drafts a month of posts from your classes and events.", unlessDone("Connect")};
    // For an unknown key the title is the key itself, with no line and no action.
    return {title, "", std::nullopt};
}

std::string week(const Week& w, const text::Locale& locale) {
    // Each figure adds its own sentence, and they are joined at the end, so an absent figure
    // leaves no gap.
    std::vector<std::string> sentences;
    // Enquiries are part of this sentence, so without a visitor count they are not mentioned
    // either.
    if (w.visitors) {
        const std::int64_t visitors = *w.visitors;
        std::string s = visitors == 0 ? std::string("Nobody visited your site")
                        : visitors == 1
                            ? std::string("1 person visited your site")
                            : number(static_cast<double>(visitors), 0, locale) + " people visited your site";
        // Requiring a positive earlier count keeps the division below from dividing by zero.
        if (w.visitorsBefore && *w.visitorsBefore > 0) {
            const double before = static_cast<double>(*w.visitorsBefore);
            // The change in whole percent, negative for a fall: 45 visitors after 60 give -25, and
            // 104 after 100 give 4. Values strictly between -5 and 5 add no comparison.
            const double r = std::round((static_cast<double>(visitors) - before) / before * 100.0);
            if (r >= 5)
                s += ", " + plain(whole(r)) + "% more than the week before";
            else if (r <= -5)
                s += ", " + plain(whole(-r)) + "% fewer than the week before";
        }
        // With 45 visitors after 60 and 2 enquiries the whole sentence reads "45 people visited
        // your site, 25% fewer than the week before, and 2 got in touch or booked."
        s += ", and " +
             (w.enquiries == 0 ? std::string("no one got in touch")
                               : plain(w.enquiries) + " got in touch or booked") +
             ".";
        sentences.push_back(std::move(s));
    }
    if (w.googleClicks) {
        const std::int64_t clicks = *w.googleClicks;
        sentences.push_back(clicks == 0   ? std::string("Nobody came from a Google search.")
                            : clicks == 1 ? std::string("1 person came from a Google search.")
                                          : number(static_cast<double>(clicks), 0, locale) +
                                                " people came from a Google search.");
    }
    // Zero new reviews are left out, unlike zero visitors or clicks, which have sentences of their
    // own.
    if (w.newReviews && *w.newReviews > 0)
        sentences.push_back(*w.newReviews == 1 ? std::string("One new review.")
                                               : plain(*w.newReviews) + " new reviews.");
    std::string out;
    // An absent or other lead adds no opening words, so the text then starts with the first
    // sentence.
    if (w.lead && w.lead->rawValue == "good")
        out = "A good week. ";
    else if (w.lead && w.lead->rawValue == "quiet")
        out = "A quieter week. ";
    for (std::size_t i = 0; i < sentences.size(); ++i)
        out += (i > 0 ? " " : "") + sentences[i];
    return out;
}

std::optional<ChangeText> change(const std::optional<std::string>& kind, std::int64_t pct,
                                 std::optional<double> previous, const text::Locale& locale) {
    // No kind means there is no comparison to show, which differs from "none", where both periods
    // were empty.
    if (!kind)
        return std::nullopt;
    if (*kind == "none")
        return ChangeText{"Nothing in either period", Pill::Tone::neutral};
    if (*kind == "new")
        return ChangeText{"New this period", Pill::Tone::ok};
    const bool up = *kind == "up";
    // The direction comes from kind and pct is only its size, so a pct of 0 or less counts as no
    // change even for "up" or "down". An unknown kind ends here too.
    if ((!up && *kind != "down") || pct <= 0)
        return ChangeText{"About the same", Pill::Tone::neutral};
    const std::string word = up ? "Up" : "Down";
    const Pill::Tone tone = up ? Pill::Tone::ok : Pill::Tone::warn;
    // On a small base a few more or fewer make a huge percentage, so the earlier figure is shown
    // instead: "up" by 150 reads "Up from 4" when previous is 4, but "Up 150%" when it is 40.
    if (previous && *previous < 20)
        return ChangeText{word + " from " + number(*previous, 0, locale), tone};
    return ChangeText{word + " " + plain(pct) + "%", tone};
}

std::string lastChecked(const MapRankResponse::Searche& search, WallTime now, const text::Locale& locale,
                        std::string_view timeZone) {
    const std::string zone = zoneOr(timeZone);
    const auto next = iso8601::parse(search.nextMonthly);
    // Empty both when there was no check and when its time cannot be parsed; the test below treats
    // the two alike.
    const auto at = search.last ? iso8601::parse(search.last->at) : std::nullopt;
    if (!at)
        return search.monthlyDue ? "Not checked yet \u00b7 ready now" : "Not checked yet";
    // The day is judged in the given zone, not in UTC: 23:30 UTC already belongs to the next day
    // in a zone one hour ahead.
    const bool today = Calendar(zone).isSameDay(*at, now);
    // A check made today shows its clock time, an earlier one its month and day.
    const std::string when =
        today ? "today, " + text::DateFormatter::fromStyles(text::DateStyle::none, text::DateStyle::short_,
                                                            locale, zone)
                                .format(*at)
              : text::formatDate(*at, "MMMd", locale, zone);
    std::string line = "Checked " + when;
    // A check that is due takes the place of the next date. A next date that cannot be parsed is
    // left out.
    if (search.monthlyDue)
        line += " \u00b7 this month\u2019s check is ready";
    else if (next)
        line += " \u00b7 next " + text::formatDate(*next, "MMMd", locale, zone);
    return line;
}

std::string headline(const MapCheck::Summary& summary) {
    // The first band holds the top 3 count; testing for empty first keeps front from being called
    // on an empty vector.
    const std::int64_t top = summary.bands.empty() ? 0 : summary.bands.front();
    return "Top 3 at " + plain(top) + " of " + plain(summary.points) + " spots around you";
}

std::string bands(const MapCheck::Summary& summary) {
    // Starts at zero so a short list still fills the sentence: bands of 5 and 3 are read as 5, 3,
    // 0, 0. Entries past the fourth are ignored.
    std::array<std::int64_t, 4> n{0, 0, 0, 0};
    for (std::size_t i = 0; i < n.size() && i < summary.bands.size(); ++i)
        n[i] = summary.bands[i];
    return plain(n[0]) + " in the top 3 \u00b7 " + plain(n[1]) + " at 4 to 10 \u00b7 " + plain(n[2]) +
           " at 11 to 20 \u00b7 " + plain(n[3]) + " not in the top 20";
}

namespace {

// weakest uses positions in this table as indexes into its sums and counts, so its two arrays must
// keep the same size. The order here also decides ties there.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> compassWords{{{"n", "north"},
                                                                                     {"ne", "north-east"},
                                                                                     {"e", "east"},
                                                                                     {"se", "south-east"},
                                                                                     {"s", "south"},
                                                                                     {"sw", "south-west"},
                                                                                     {"w", "west"},
                                                                                     {"nw", "north-west"}}};

} // namespace

// The match is exact and in lower case. The returned view points at a literal, so it stays valid
// after the call.
std::optional<std::string_view> compass(std::string_view code) {
    for (const auto& [c, word] : compassWords)
        if (c == code)
            return word;
    return std::nullopt;
}

// Averages the rank per compass direction and names the direction with the largest average, since
// a higher rank number is a worse place. With no usable spot the result is empty.
std::optional<std::string> weakest(const std::vector<MapCheck::Spot>& spots, const text::Locale& locale) {
    const auto& codes = compassWords;
    std::array<double, 8> sum{};
    std::array<int, 8> count{};
    for (const auto& spot : spots) {
        // Spots that did not land or are not ok are kept out of both sum and count, so they do not
        // pull an average either way.
        if (!spot.landed || !spot.ok)
            continue;
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (codes[i].first == spot.dir) {
                // A spot without a rank counts as 21, one past the top 20, so ranks of 5 and none
                // average 13.
                sum[i] += static_cast<double>(spot.rank.value_or(21));
                ++count[i];
            }
    }
    std::optional<std::size_t> leader;
    double worst = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // Skips directions without spots, which would otherwise divide by zero.
        if (count[i] == 0)
            continue;
        const double average = sum[i] / count[i];
        // The first direction with spots always becomes leader; after that only a strictly larger
        // average replaces it, so a tie stays with the earlier table entry.
        if (!leader || average > worst) {
            leader = i;
            worst = average;
        }
    }
    if (!leader)
        return std::nullopt;
    const std::string word(codes[*leader].second);
    // A direction where no spot has a rank averages exactly 21 and gets this wording. Nine such
    // spots and one at 20 average 20.9, which is below the limit and is worded as an average.
    if (worst > 20.99)
        return "Weakest to the " + word + ": you\u2019re not in the top 20 there.";
    return "Weakest to the " + word + ": you average " + number(worst, 0, locale) + " there.";
}

} // namespace MarketingWords

namespace MarketingFormat {

std::string pageTitle(std::string_view key) {
    static const std::array<std::pair<std::string_view, std::string_view>, 7> titles{
        {{"overview", "Overview"},
         {"found", "Get found"},
         {"social", "Social"},
         {"email", "Email"},
         {"reviews", "Reviews"},
         {"insights", "Insights"},
         {"texts", "Texts"}}};
    for (const auto& [k, title] : titles)
        if (k == key)
            return std::string(title);
    // A key without an entry still gets a readable title made from the key itself.
    return text::capitalized(key);
}

std::string pageIcon(std::string_view key) {
    if (key == "found")
        return "mappin.and.ellipse";
    if (key == "social")
        return "bubble.left.and.text.bubble.right";
    if (key == "email")
        return "envelope";
    if (key == "reviews")
        return "star";
    if (key == "insights")
        return "chart.bar";
    // Keys without an icon of their own, overview among them, share this one.
    return "megaphone";
}

std::string pageLine(const MarketingListResponse::Page& page) {
    const std::string& key = page.key.rawValue;
    if (key == "found") {
        // The count appears only when checks are due; without map rank data, or with none due, the
        // general line is used.
        if (page.mapRank && page.mapRank->due > 0)
            return "Map rank: " + TodayWords::plural(page.mapRank->due, "check", "checks") + " ready";
        return "Map rank, searches and your site check";
    }
    if (key == "social")
        return "Posts for Facebook, Instagram and Google";
    if (key == "email") {
        // An absent subscriber count reads the same as an empty list.
        const std::int64_t n = page.subscribers.value_or(0);
        if (n == 0)
            return "No one on your email list yet";
        if (n == 1)
            return "1 person on your email list";
        return plain(n) + " people on your email list";
    }
    if (key == "reviews") {
        // Missing review data counts as switched off, and this return also guards the dereference
        // below.
        if (!page.reviews || !page.reviews->on)
            return "Review requests are off";
        const std::int64_t sent = page.reviews->sent;
        if (sent == 0)
            return "No review requests sent yet";
        if (sent == 1)
            return "1 review request sent";
        return plain(sent) + " review requests sent";
    }
    if (key == "insights")
        return "Website, Google search and local";
    return "";
}

std::string rangeLine(const MarketingOverviewResponse::Insights& insights, const text::Locale& locale) {
    const std::string& p = insights.period.rawValue;
    // The last choice has no test of its own, so "12 months" also covers a period code not named
    // here.
    const std::string words = p == "7d"   ? "7 days"
                              : p == "4w" ? "4 weeks"
                              : p == "3m" ? "3 months"
                                          : "12 months";
    return "Last " + words + " \u00b7 " + MarketingWords::day(insights.range.from, false, locale) +
           " \u2013 " + MarketingWords::day(insights.range.to, false, locale);
}

std::string postDay(std::string_view date, WallTime today, const text::Locale& locale,
                    std::string_view timeZone) {
    // The zone decides which calendar day today falls on, and so what counts as today and
    // tomorrow.
    const std::string zone = zoneOr(timeZone);
    // Compared as "yyyy-MM-dd" text, so a locale's own calendar or digits never hide today; tomorrow is the
    // next calendar day, not 24 hours on (the night clocks spring forward is shorter).
    const Day here = Calendar(zone).day(today);
    if (date == calendar_day::format(here))
        return "Today";
    if (date == calendar_day::format(here + std::chrono::days(1)))
        return "Tomorrow";
    // Other days, past ones included, show only the short weekday. Text that is not a valid day is
    // returned unchanged.
    const auto day = calendar_day::parse(date);
    if (!day)
        return std::string(date);
    return text::formatDay(*day, "EEE", locale);
}

std::string postTime(std::string_view time, const text::Locale& locale) {
    // Reads two digits at the given position, or gives nothing if either is not 0 to 9. It does
    // not check the length, so it may be called only after the size test below.
    auto two = [&](std::size_t at) -> std::optional<int> {
        if (time[at] < '0' || time[at] > '9' || time[at + 1] < '0' || time[at + 1] > '9')
            return std::nullopt;
        return (time[at] - '0') * 10 + (time[at + 1] - '0');
    };
    // Exactly five characters with a colon in the middle make positions 0 and 3 valid for two.
    // "7:30" has four, so it is returned as it came.
    if (time.size() != 5 || time[2] != ':')
        return std::string(time);
    const auto h = two(0);
    const auto m = two(3);
    // Checks the clock range as well as the digits, so "24:00" and "12:60" are returned unchanged.
    if (!h || !m || *h > 23 || *m > 59)
        return std::string(time);
    // The clock time is placed on the epoch day and formatted in UTC, so no zone offset shifts it:
    // "18:30" stays half past six in the evening, written in the locale's style.
    const WallTime at{std::chrono::hours(*h) + std::chrono::minutes(*m)};
    return text::DateFormatter::fromStyles(text::DateStyle::none, text::DateStyle::short_, locale, "UTC")
        .format(at);
}

} // namespace MarketingFormat

} // namespace tandro
