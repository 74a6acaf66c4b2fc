/*
 * Pins the exact English wording that the marketing screens show by feeding small JSON answers, or
 * values built by hand, into the word and format functions and comparing whole strings. Most
 * inputs take the same path: a helper wraps a JSON fragment with the required fields, json::decode
 * turns it into a response type, and the function under test returns text, an optional text or a
 * struct of texts. Expected strings include typographic quotes, dashes and narrow spaces, so a
 * wording change has to be made here character for character. Tests share the locale below and the
 * fixed demo data, and the current time is passed in, so results don't depend on the clock.
 */
#include "TandroApp/marketing/marketing_demo.hpp"
#include "TandroApp/marketing/marketing_words.hpp"
#include "base/json/codec.hpp"
#include "base/json/json.hpp"
#include "base/text/date_formatter.hpp"
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

#include <limits>

// The parts of the service's answers these tests write out on their own.
TANDRO_JSON_CODEC(tandro::MarketingListResponse::Page)
TANDRO_JSON_CODEC(tandro::MarketingOverviewResponse::Step)
TANDRO_JSON_CODEC(tandro::MarketingOverviewResponse::Insights::Week)
TANDRO_JSON_CODEC(tandro::MarketingOverviewResponse::Insights::Cards::ShownItem)
TANDRO_JSON_CODEC(tandro::MapRankResponse::Searche)

using namespace tandro;
namespace W = tandro::MarketingWords;
namespace F = tandro::MarketingFormat;

namespace {

// Fixes comma grouping, English month names and the 12-hour clock for the expected strings. Tests
// that need other conventions build their own locale.
const text::Locale en("en_US");

// The parse result is dereferenced without a check, so pass a well-formed instant with its zone,
// such as "2026-12-01T12:00:00Z".
WallTime at(const char* iso) {
    return *iso8601::parse(iso);
}

// Splices both arguments into the text as they are. The kind must need no JSON escaping, and data
// must be a complete JSON object, "{}" at the least, because only the outer brace is added here.
W::Card cardOf(const std::string& kind, const std::string& data) {
    return json::decode<W::Card>(R"({"key":"k","kind":")" + kind +
                                 R"(","action":"owner_task","webUrl":"https://x.example.com","data":)" +
                                 data + "}");
}

TEST(MarketingWords, NumbersOrdinalsAndPageNames) {
    // The second argument is the number of decimals kept, and grouping comes from the locale.
    EXPECT_EQ(W::number(3912, 0, en), "3,912");
    EXPECT_EQ(W::number(11.75, 0, en), "12");
    EXPECT_EQ(W::number(2.5, 0, en), "2");    // half to even
    EXPECT_EQ(W::number(4.85, 1, en), "4.8"); // the double below 4.85
    EXPECT_EQ(W::number(6.1, 1, en), "6.1");
    // The last two digits decide before the last one does: 11, 12 and 13 take "th", and so do 111
    // to 113, while 101 ends in 01 and takes "st". Negative numbers take "th" whatever their last
    // digit, so -1 doesn't become "-1st".
    const std::vector<std::pair<std::int64_t, std::string>> ordinals{
        {0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},   {11, "11th"},
        {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"}, {23, "23rd"}, {101, "101st"},
        {111, "111th"}, {112, "112th"}, {113, "113th"}, {-1, "-1th"}, {-2, "-2th"}};
    for (const auto& [n, text] : ordinals)
        EXPECT_EQ(W::ordinal(n), text) << n;
    for (const char* home : {"", "/", "*"})
        EXPECT_EQ(W::pageName(std::string(home)), "Your home page");
    // A missing page reads the same as "/" or "*", so callers can pass the optional field straight
    // through. Other paths are printed as sent.
    EXPECT_EQ(W::pageName(std::nullopt), "Your home page");
    EXPECT_EQ(W::pageName("/classes"), "/classes");
}

// Converting a double outside the 64-bit range to an integer is undefined in C++, so whole() has
// to clamp before it casts.
TEST(MarketingWords, WholeCountsStopAtTheLimits) {
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    constexpr auto bottom = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(W::whole(1e300), top);
    // This is 2 to the 63rd, one more than the largest int64. That maximum has no exact double and
    // rounds up to this value, so a "greater than max" test done in doubles would let it through
    // to the cast.
    EXPECT_EQ(W::whole(9223372036854775808.0), top);
    EXPECT_EQ(W::whole(-1e300), bottom);
    EXPECT_EQ(W::whole(std::numeric_limits<double>::infinity()), top);
    // NaN compares false with everything, so range checks alone don't catch it. It counts as 0, as
    // a missing value does.
    EXPECT_EQ(W::whole(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(W::whole(std::nullopt), 0);
    // Fractions are cut toward zero; rounding down would give -3.
    EXPECT_EQ(W::whole(-2.9), -2);
    // The same limit holds inside a card's title. The percentage is printed without group
    // separators, unlike the counts in card texts.
    EXPECT_EQ(W::card(cardOf("clicks_dropped", R"({"pct":1e300})"), en)->title,
              "Clicks from Google dropped 9223372036854775807%");
}

TEST(MarketingWords, DaysAreReadInPosixAndPrintedInTheLocale) {
    // The flag picks the full month name when true and the short one when false.
    EXPECT_EQ(W::day("2026-12-25", true, en), "December 25");
    EXPECT_EQ(W::day("2026-12-25", false, en), "Dec 25");
    // Text that isn't a strict four-two-two digit date comes back unchanged instead of failing.
    // The samples are a one-digit month part, a day February doesn't have, a trailing time, a
    // plain word, and a year in Arabic-Indic digits, which a locale-aware parser might accept.
    for (const char* sent :
         {"2026-2-25", "2026-02-30", "2026-12-25T10:00", "soon", "\u0662\u0660\u0662\u0666-12-25"})
        EXPECT_EQ(W::day(sent, false, en), sent);
    // A day is the same day in every zone.
    EXPECT_EQ(F::postDay("2026-12-25", at("2026-12-01T12:00:00Z"), en, "Pacific/Kiritimati"), "Fri");
    // Kiritimati is 14 hours ahead of UTC and Pago Pago 11 behind. Formatting the day as an
    // instant in the viewer's zone would shift the weekday in at least one of them.
    EXPECT_EQ(F::postDay("2026-12-25", at("2026-12-01T12:00:00Z"), en, "Pacific/Pago_Pago"), "Fri");
    // Half an hour before midnight in UTC is already 00:30 on the 12th in Berlin. The zone
    // therefore decides which date counts as today, and the same post day reads "Tomorrow" in UTC
    // and "Today" in Berlin.
    const WallTime now = at("2026-12-11T23:30:00Z");
    EXPECT_EQ(F::postDay("2026-12-11", now, en, "UTC"), "Today");
    EXPECT_EQ(F::postDay("2026-12-12", now, en, "UTC"), "Tomorrow");
    EXPECT_EQ(F::postDay("2026-12-12", now, en, "Europe/Berlin"), "Today");
    // From the day after tomorrow on, the short weekday name takes over.
    EXPECT_EQ(F::postDay("2026-12-14", now, en, "UTC"), "Mon");
    // The night before clocks spring forward, tomorrow is less than 24 hours away.
    EXPECT_EQ(F::postDay("2026-03-29", at("2026-03-28T22:30:00Z"), en, "Europe/Berlin"), "Tomorrow");
    // Days beyond the years of a nanosecond instant are days too.
    EXPECT_EQ(W::day("0999-12-31", false, en), "Dec 31");
    // A signed 64-bit count of nanoseconds from 1970 runs out in April 2262, so day arithmetic
    // must not pass through one.
    EXPECT_EQ(F::postDay("2263-01-01", now, en, "UTC"), "Thu");
    EXPECT_EQ(F::postDay("later", now, en, "UTC"), "later");
    // The character before AM is a narrow no-break space, U+202F; an ordinary space would fail the
    // comparison.
    EXPECT_EQ(F::postTime("09:30", en), "9:30\u202fAM");
    EXPECT_EQ(F::postTime("17:05", text::Locale("en_GB")), "17:05");
    // Times need two digits for the hour and two for the minute, within 00:00 to 23:59 and with no
    // seconds. Anything else is echoed as sent.
    for (const char* sent : {"later", "9:30", "24:00", "09:60", "09:30:00"})
        EXPECT_EQ(F::postTime(sent, en), sent);
}

// A locale with its own calendar or digits still reads the service's days and times the POSIX way.
TEST(MarketingWords, ABuddhistOrArabicDigitLocaleKeepsTheWeekdayAndToday) {
    const WallTime now = at("2026-12-11T10:00:00Z");
    // Noon UTC on the day used below, which gives the reference weekday and date for each locale.
    const WallTime friday = at("2026-12-25T12:00:00Z");
    // Thai locales default to the Buddhist calendar, 543 years ahead. Reading "2026" in it would
    // mean the Gregorian year 1483, and the weekday and the match with today would both be wrong.
    // Parsing must therefore ignore the locale, while printing follows it.
    for (const char* id : {"th_TH", "ar_EG", "th_TH@calendar=buddhist"}) {
        const text::Locale locale(id);
        EXPECT_EQ(F::postDay("2026-12-11", now, locale, "UTC"), "Today") << id;
        EXPECT_EQ(F::postDay("2026-12-12", now, locale, "UTC"), "Tomorrow") << id;
        // The expected text comes from the formatter in the same locale rather than from a
        // literal, so the check doesn't depend on the wording of the platform's locale data.
        EXPECT_EQ(F::postDay("2026-12-25", now, locale, "UTC"),
                  text::formatDate(friday, "EEE", locale, "UTC"))
            << id;
        EXPECT_EQ(W::day("2026-12-25", true, locale), text::formatDate(friday, "MMMMd", locale, "UTC")) << id;
        // A post time has no date or zone of its own. Placing it on 1970-01-01 in UTC and printing
        // it in UTC keeps the hour from moving.
        EXPECT_EQ(
            F::postTime("09:30", locale),
            text::DateFormatter::fromStyles(text::DateStyle::none, text::DateStyle::short_, locale, "UTC")
                .format(at("1970-01-01T09:30:00Z")))
            << id;
    }
    // Unreadable times are echoed, so a result equal to the input could mean that parsing failed.
    // This shows the time was really reformatted for the locale.
    EXPECT_NE(F::postTime("09:30", text::Locale("ar_EG")), "09:30");
}

TEST(MarketingWords, PageTitlesIconsAndLines) {
    // "found" has a title of its own; the other keys here are shown with each word capitalised.
    EXPECT_EQ(F::pageTitle("found"), "Get found");
    EXPECT_EQ(F::pageTitle("texts"), "Texts");
    EXPECT_EQ(F::pageTitle("gift cards"), "Gift Cards");
    EXPECT_EQ(F::pageIcon("found"), "mappin.and.ellipse");
    EXPECT_EQ(F::pageIcon("overview"), "megaphone");
    EXPECT_EQ(F::pageIcon("texts"), "megaphone");
    struct Case {
        std::string page;
        std::string line;
    };
    // Missing counts and objects read as zero or off: no subscribers field gives the "No one"
    // line, and a missing reviews object matches one with "on" false, where the 4 sent are
    // ignored. For the map, the due count picks the line and the 3 searches don't appear. Numbers
    // aren't grouped, since pageLine takes no locale: 2500 stays "2500". A key without a line
    // gives empty text.
    const std::vector<Case> cases{
        {R"({"key":"email","native":false,"webUrl":""})", "No one on your email list yet"},
        {R"({"key":"email","native":false,"webUrl":"","subscribers":1})", "1 person on your email list"},
        {R"({"key":"email","native":false,"webUrl":"","subscribers":2500})",
         "2500 people on your email list"},
        {R"({"key":"found","native":true,"webUrl":"","mapRank":{"searches":3,"due":0}})",
         "Map rank, searches and your site check"},
        {R"({"key":"found","native":true,"webUrl":"","mapRank":{"searches":3,"due":1}})",
         "Map rank: 1 check ready"},
        {R"({"key":"found","native":true,"webUrl":"","mapRank":{"searches":3,"due":2}})",
         "Map rank: 2 checks ready"},
        {R"({"key":"reviews","native":false,"webUrl":""})", "Review requests are off"},
        {R"({"key":"reviews","native":false,"webUrl":"","reviews":{"on":false,"sent":4}})",
         "Review requests are off"},
        {R"({"key":"reviews","native":false,"webUrl":"","reviews":{"on":true,"sent":0}})",
         "No review requests sent yet"},
        {R"({"key":"reviews","native":false,"webUrl":"","reviews":{"on":true,"sent":1}})",
         "1 review request sent"},
        {R"({"key":"reviews","native":false,"webUrl":"","reviews":{"on":true,"sent":41}})",
         "41 review requests sent"},
        {R"({"key":"social","native":false,"webUrl":""})", "Posts for Facebook, Instagram and Google"},
        {R"({"key":"insights","native":false,"webUrl":""})", "Website, Google search and local"},
        {R"({"key":"overview","native":true,"webUrl":""})", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(F::pageLine(json::decode<MarketingListResponse::Page>(c.page)), c.line) << c.page;
    // This is a copy of the demo's insights, so the edits below don't reach other callers of the
    // demo.
    auto insights = *MarketingDemo::overview()->insights;
    EXPECT_EQ(F::rangeLine(insights, en), "Last 4 weeks \u00b7 Nov 13 \u2013 Dec 10");
    // A period the app doesn't know, such as "5y", gets the same label as "12m". An unreadable end
    // of the range is printed as sent, while the start is still formatted.
    for (const char* period : {"12m", "5y"}) {
        insights.period = MarketingOverviewQuery::Period(period);
        insights.range.to = "soon";
        EXPECT_EQ(F::rangeLine(insights, en), "Last 12 months \u00b7 Nov 13 \u2013 soon");
    }
}

TEST(MarketingWords, Cards) {
    struct Case {
        std::string kind;
        std::string data;
        W::CardText text;
    };
    // Rows pair full data with sparse or odd data. Values are cut, not rounded, for days and
    // percentages: 9.9 days gives 9 and 23.9 gives 23%. Seconds keep one decimal with half to
    // even, so 3.25 prints as 3.2. Zero days reads as 2 days old, -1 days means there are no
    // photos, and a missing side falls back to west. An empty holiday object still gives a
    // sentence, with "The holiday" as the name and a blank date.
    const std::vector<Case> cases{
        {"holiday_hours",
         R"({"name":"Christmas Day","date":"2026-12-25"})",
         {"Holiday hours aren\u2019t on Google",
          "Christmas Day is on December 25. Google will show your normal hours unless you send your holiday "
          "hours.",
          "Send to Google"}},
        {"holiday_hours",
         "{}",
         {"Holiday hours aren\u2019t on Google",
          "The holiday is on . Google will show your normal hours unless you send your holiday hours.",
          "Send to Google"}},
        {"unanswered_reviews",
         R"({"count":1,"days":0})",
         {"Answer 1 Google review",
          "The oldest is 2 days old. People read your answers before they book. Replies are drafted; you "
          "approve "
          "each.",
          "Answer reviews"}},
        {"unanswered_reviews",
         R"({"count":1200,"days":9.9})",
         {"Answer 1,200 Google reviews",
          "The oldest is 9 days old. People read your answers before they book. Replies are drafted; you "
          "approve "
          "each.",
          "Answer reviews"}},
        {"few_reviews",
         R"({"count":1})",
         {"Ask your customers for reviews",
          "One new review in the last 30 days. tandro can ask each paying customer, 2 hours after their "
          "visit.",
          "Turn on review requests"}},
        {"old_photos",
         R"({"days":-1})",
         {"Add new photos to Google",
          "Your Google listing has no photos yet. Fresh photos bring more calls and visits.", "Add photos"}},
        {"almost_win",
         R"({"query":"yoga","place":1,"impressions":1})",
         {"You almost win \u201cyoga\u201d",
          "You\u2019re 1st for it on Google, seen 1 time in 4 weeks. A section on the right page that "
          "answers it "
          "could move you up.",
          "Fix in your website"}},
        {"not_indexed",
         R"({"count":3,"page":"/"})",
         {"Google hasn\u2019t added 3 of your pages",
          "Your home page isn\u2019t on Google after 2 weeks. We\u2019ll show you how to ask Google to add "
          "it.",
          "See how"}},
        {"slow_page",
         R"({"device":"phone"})",
         {"Your home page is slow on phones", "It takes a moment to answer a tap, and people notice.",
          "Fix in your website"}},
        {"slow_page",
         R"({"device":"desktop","group":"/shop","lcpSlow":true,"seconds":3.25})",
         {"/shop is slow on computers",
          "It takes 3.2 seconds to show for most visitors. Over 2.5 seconds, people start to leave.",
          "Fix in your website"}},
        {"clicks_dropped",
         R"({"pct":23.9,"clicks":1200,"before":1560})",
         {"Clicks from Google dropped 23%", "1,200 in the last 4 weeks, against 1,560 the 4 weeks before.",
          "See where"}},
        {"clicks_dropped",
         R"({"pct":23,"clicks":1,"before":2,"page":"/"})",
         {"Clicks from Google dropped 23%",
          "1 in the last 4 weeks, against 2 the 4 weeks before. Most of the drop was on Your home page.",
          "See where"}},
        {"weak_area",
         R"({"search":"yoga","place":14})",
         {"Few people see you to the west",
          "For \u201cyoga\u201d you come up around place 14 there. A post about that part of town can help.",
          "Write a post"}},
        {"weak_area",
         R"({"side":"north","search":"yoga","place":14})",
         {"Few people see you to the north",
          "For \u201cyoga\u201d you come up around place 14 there. A post about that part of town can help.",
          "Write a post"}},
        {"shop_not_on_google",
         R"({"products":1})",
         {"Show your products on Google",
          "Your product could show in Google\u2019s results and its Shopping tab, at no cost.", "Connect"}},
        {"products_problems",
         R"({"count":2})",
         {"2 products aren\u2019t showing on Google",
          "Google says what\u2019s wrong with each one. Most take a minute to fix.", "See the fixes"}},
        {"site_fix",
         R"({"count":1})",
         {"Something to fix on your website",
          "They keep people from finding you on Google. Each one comes with its fix.", "See what to fix"}},
    };
    for (const auto& c : cases) {
        const auto text = W::card(cardOf(c.kind, c.data), en);
        // The assertion leaves the test on an empty result, which the next line would otherwise
        // dereference.
        ASSERT_TRUE(text) << c.kind;
        EXPECT_EQ(*text, c.text) << c.kind << " " << c.data;
    }
    // An unknown kind yields no card text, so a caller can leave the card out. The icon lookup
    // below still answers for that kind, with a lightbulb.
    EXPECT_FALSE(W::card(cardOf("coupon_idea", "{}"), en));
    EXPECT_EQ(W::cardIcon("weak_area"), "square.and.pencil");
    EXPECT_EQ(W::cardIcon("ai_not_mentioned"), "sparkles");
    EXPECT_EQ(W::cardIcon("coupon_idea"), "lightbulb");
}

TEST(MarketingWords, Steps) {
    // The expected text is a title, a line below it and an optional button label; nullopt means
    // the step offers no button.
    struct Case {
        std::string step;
        W::StepText text;
    };
    // For the website and reviews steps, the state field decides the text and "done" doesn't: a
    // website step marked done but without a state still asks for a website. For the map and
    // social steps, "done" decides, and it removes the button. With reviews on, a missing sent
    // count gives the line about the first request. An unknown key becomes its own title, with no
    // text and no button.
    const std::vector<Case> cases{
        {R"({"key":"website","done":true,"website":"on_google","host":"flow.example"})",
         {"Your website is on Google", "tandro connected flow.example to Google for you.", std::nullopt}},
        {R"({"key":"website","done":true})",
         {"Your website is on Google", "Make your website first. It\u2019s how people find you on Google.",
          "Make your website"}},
        {R"({"key":"website","done":false,"website":"draft"})",
         {"Your website is on Google", "Publish your website so Google can find it.", "Publish"}},
        {R"({"key":"reviews","done":false,"reviews":"on","sent":1})",
         {"Ask for reviews after each visit", "On. 1 request sent so far.", std::nullopt}},
        {R"({"key":"reviews","done":false,"reviews":"on","sent":1500})",
         {"Ask for reviews after each visit", "On. 1,500 requests sent so far.", std::nullopt}},
        {R"({"key":"reviews","done":true,"reviews":"on"})",
         {"Ask for reviews after each visit", "On. The first request goes 2 hours after your next paid sale.",
          std::nullopt}},
        {R"({"key":"reviews","done":true,"reviews":"link"})",
         {"Ask for reviews after each visit", "Add your Google review link so the requests can go out.",
          "Add the link"}},
        {R"({"key":"reviews","done":true})",
         {"Ask for reviews after each visit",
          "Each paying customer gets one friendly request, 2 hours after their visit.", "Turn on"}},
        {R"({"key":"map","done":false})",
         {"See where you show up on Google Maps", "We find your listing and check 3 searches around you.",
          "Set up"}},
        {R"({"key":"map","done":true})",
         {"See where you show up on Google Maps", "Set up. Each search is checked once a month, live.",
          std::nullopt}},
        {R"({"key":"google","done":false})",
         {"Connect your Google Business Profile",
          "Your hours, photos, reviews and calls from Google, in tandro.", "Connect Google"}},
        {R"({"key":"social","done":true})",
         {"Connect Facebook and Instagram", "tandro drafts a month of posts from your classes and events.",
          std::nullopt}},
        {R"({"key":"newsletter","done":false})", {"newsletter", "", std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W::step(json::decode<W::Step>(c.step), en), c.text) << c.step;
}

TEST(MarketingWords, TheWeekAndChanges) {
    // The fragment follows a trailing comma, so it must hold at least one member or the JSON won't
    // parse.
    auto weekOf = [](const std::string& fields) {
        return json::decode<W::Week>(R"({"from":"a","to":"b","emailUrl":"","pastUrl":"",)" + fields + "}");
    };
    struct Case {
        std::string fields;
        std::string text;
    };
    // Without a visitors field the visit sentence is dropped, enquiries included. The comparison
    // needs a change of about 5%: 209 against 200 is 4.5% and prints as 5%, while 208 is 4% and is
    // left out. A previous count of 0 gives no comparison, as there is nothing to divide by. Zero
    // Google clicks are reported but a missing field is not, and zero new reviews add nothing. An
    // unknown lead is skipped.
    const std::vector<Case> weeks{
        {R"("enquiries":0)", ""},
        {R"("enquiries":5,"lead":"soon")", ""},
        {R"("enquiries":5,"lead":"quiet","newReviews":1)", "A quieter week. One new review."},
        {R"("visitors":209,"visitorsBefore":200,"enquiries":3)",
         "209 people visited your site, 5% more than the week before, and 3 got in touch or booked."},
        {R"("visitors":191,"visitorsBefore":200,"enquiries":0)",
         "191 people visited your site, 5% fewer than the week before, and no one got in touch."},
        {R"("visitors":208,"visitorsBefore":200,"enquiries":0)",
         "208 people visited your site, and no one got in touch."},
        {R"("visitors":1,"visitorsBefore":0,"enquiries":1)",
         "1 person visited your site, and 1 got in touch or booked."},
        {R"("visitors":0,"enquiries":1,"googleClicks":0,"newReviews":0)",
         "Nobody visited your site, and 1 got in touch or booked. Nobody came from a Google search."},
        {R"("visitors":1240,"visitorsBefore":1050,"enquiries":12,"googleClicks":310,"newReviews":3,"lead":"good")",
         "A good week. 1,240 people visited your site, 18% more than the week before, and 12 got in touch or "
         "booked. 310 people came from a Google search. 3 new reviews."},
    };
    for (const auto& c : weeks)
        EXPECT_EQ(W::week(weekOf(c.fields), en), c.text) << c.fields;

    struct Change {
        std::optional<std::string> kind;
        std::int64_t pct;
        std::optional<double> previous;
        std::optional<W::ChangeText> text;
    };
    using T = Pill::Tone;
    // A missing kind gives no text at all, while an unknown kind, or a zero percentage going up or
    // down, reads as about the same. Below a previous value of 20 a percentage would exaggerate,
    // so the old number is named instead: 12 gives "Down from 12". The limit is tested before
    // rounding, so 19.5 prints as "Up from 20" while 20.0 gives "Up 40%". Without a previous value
    // the percentage is used.
    const std::vector<Change> changes{
        {std::nullopt, 14, 3431.0, std::nullopt},
        {"none", 0, std::nullopt, W::ChangeText{"Nothing in either period", T::neutral}},
        {"new", 0, std::nullopt, W::ChangeText{"New this period", T::ok}},
        {"same", 14, 3431.0, W::ChangeText{"About the same", T::neutral}},
        {"sideways", 14, 3431.0, W::ChangeText{"About the same", T::neutral}},
        {"up", 0, 3431.0, W::ChangeText{"About the same", T::neutral}},
        {"down", 0, 3431.0, W::ChangeText{"About the same", T::neutral}},
        {"up", 14, 3431.0, W::ChangeText{"Up 14%", T::ok}},
        {"down", 4, 12.0, W::ChangeText{"Down from 12", T::warn}},
        {"up", 40, 19.5, W::ChangeText{"Up from 20", T::ok}},
        {"up", 40, 20.0, W::ChangeText{"Up 40%", T::ok}},
        {"down", 4, std::nullopt, W::ChangeText{"Down 4%", T::warn}},
    };
    for (const auto& c : changes)
        EXPECT_EQ(W::change(c.kind, c.pct, c.previous, en), c.text) << c.kind.value_or("-") << " " << c.pct;
}

TEST(MarketingWords, MapRankLines) {
    // Every search here shares the next monthly day, January 5, and needs at least one more field
    // after the comma.
    const auto search = [](const std::string& fields) {
        return json::decode<MapRankResponse::Searche>(
            R"({"words":"yoga","checkNowLeft":1,"nextMonthly":"2027-01-05T10:00:00.000Z",)" + fields + "}");
    };
    const WallTime now = at("2026-12-11T18:00:00Z");
    struct Case {
        std::string fields;
        std::string line;
    };
    // A last check with an unreadable time counts as no check. A check on the current day shows
    // its time, an earlier one its date. The ending depends on monthlyDue: when true, the ready
    // notice replaces the next day. Times parse with or without milliseconds.
    const std::vector<Case> cases{
        {R"("monthlyDue":true)", "Not checked yet \u00b7 ready now"},
        {R"("monthlyDue":false)", "Not checked yet"},
        {R"("monthlyDue":false,"last":{"at":"yesterday","size":5,"radiusKm":4})", "Not checked yet"},
        {R"("monthlyDue":false,"last":{"at":"2026-12-11T15:38:00.000Z","size":5,"radiusKm":4})",
         "Checked today, 3:38\u202fPM \u00b7 next Jan 5"},
        {R"("monthlyDue":false,"last":{"at":"2026-12-04T15:38:00Z","size":5,"radiusKm":4})",
         "Checked Dec 4 \u00b7 next Jan 5"},
        {R"("monthlyDue":true,"last":{"at":"2026-12-04T15:38:00Z","size":5,"radiusKm":4})",
         "Checked Dec 4 \u00b7 this month\u2019s check is ready"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(W::lastChecked(search(c.fields), now, en, "UTC"), c.line) << c.fields;
    // An unreadable next day drops the whole ending, where W::day would have printed the word as
    // sent.
    auto broken = search(R"("monthlyDue":false,"last":{"at":"2026-12-04T15:38:00Z","size":5,"radiusKm":4})");
    broken.nextMonthly = "soon";
    EXPECT_EQ(W::lastChecked(broken, now, en, "UTC"), "Checked Dec 4");
    // The check at 15:38 UTC falls on the 12th in Auckland, the next morning there.
    EXPECT_EQ(W::lastChecked(
                  search(R"("monthlyDue":false,"last":{"at":"2026-12-11T15:38:00Z","size":5,"radiusKm":4})"),
                  now, en, "Pacific/Auckland"),
              "Checked today, 4:38\u202fAM \u00b7 next Jan 5");

    // The demo's own check.
    const auto demo = MarketingDemo::check("yoga");
    // The demo's four bands, 8, 11, 3 and 3, add up to the 25 spots named in the headline.
    EXPECT_EQ(W::headline(*demo.summary), "Top 3 at 8 of 25 spots around you");
    EXPECT_EQ(W::bands(*demo.summary),
              "8 in the top 3 \u00b7 11 at 4 to 10 \u00b7 3 at 11 to 20 \u00b7 3 not in the top 20");
    // The band counts may be an empty or short list. Positions that aren't there count as 0, so
    // the texts below must not index past the end.
    EXPECT_EQ(W::headline({25, std::nullopt, {}}), "Top 3 at 0 of 25 spots around you");
    EXPECT_EQ(W::bands({4, std::nullopt, {3, 1}}),
              "3 in the top 3 \u00b7 1 at 4 to 10 \u00b7 0 at 11 to 20 \u00b7 0 not in the top 20");
    EXPECT_EQ(W::weakest(demo.points, en), "Weakest to the south-west: you average 12 there.");
}

TEST(MarketingWords, TheWeakestDirection) {
    // Fills the struct by position, so a change in the field order of MapCheck::Spot has to be
    // carried over here. A rank of nullopt stands for a spot where the business isn't in the top
    // 20.
    auto spot = [](std::string dir, std::optional<std::int64_t> rank, bool landed = true, bool ok = true) {
        return MapCheck::Spot{0, 0, 0, 1, std::move(dir), landed, ok, rank, {}, {}};
    };
    using Spots = std::vector<MapCheck::Spot>;
    EXPECT_FALSE(W::weakest({}, en));
    // Each spot is left out for a different reason: one didn't land, one isn't ok, one is the
    // centre "here", and one has an unknown direction. With nothing left to average there is no
    // sentence, even though "here" has the worst rank, 40.
    EXPECT_FALSE(W::weakest(
        Spots{spot("n", 3, false), spot("e", 3, true, false), spot("here", 40), spot("up", 9)}, en));
    // Ranks are averaged per direction and the highest average is the weakest: (10 + 18) / 2 is
    // 14, against 2 in the north.
    EXPECT_EQ(W::weakest(Spots{spot("ne", 10), spot("ne", 18), spot("n", 2)}, en),
              "Weakest to the north-east: you average 14 there.");
    // An unranked spot counts as 21, so north loses to the 20 in the south. An average of 21 gets
    // the "not in the top 20" wording instead of a number.
    EXPECT_EQ(W::weakest(Spots{spot("n", std::nullopt), spot("s", 20)}, en),
              "Weakest to the north: you\u2019re not in the top 20 there.");
    // A tie names the first in compass order, whatever order the spots came in.
    EXPECT_EQ(W::weakest(Spots{spot("w", 7), spot("se", 7), spot("e", 7)}, en),
              "Weakest to the east: you average 7 there.");
    // Exactly 20.99 is still a place in the top 20.
    Spots close{spot("s", 20)};
    // One spot at 20 and 99 unranked ones counted as 21 average (20 + 2079) / 100, or 20.99.
    for (int i = 0; i < 99; ++i)
        close.push_back(spot("s", std::nullopt));
    // The choice of wording has to use the unrounded average. Rounding first would give 21 and
    // wrongly claim that no spot is in the top 20.
    EXPECT_EQ(W::weakest(close, en), "Weakest to the south: you average 21 there.");
}

} // namespace
