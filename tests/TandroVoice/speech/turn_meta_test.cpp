/*
 * Covers the data attached to a reply: which sources it drew on, an optional calendar event and
 * optional next steps. One half checks the JSON form and the spoken list of sources built from it;
 * the other checks how an event's raw start and end strings become clock times, ranges and day
 * names. Event times stay as text until a method needs them, so unreadable ones give empty or
 * shortened output instead of an error. Calendars and the current time are passed in, which keeps
 * the results independent of the machine's zone and clock.
 */
#include "TandroVoice/speech/turn_meta.hpp"

#include "base/json/error.hpp"
#include "base/time/iso8601.hpp"

#include <gtest/gtest.h>

namespace tandro::voice {
namespace {

using K = TurnSource::Kind;

// Only the kind differs between rows. The "x" turns up in no expected phrase, so the wording comes
// from the kind alone.
TurnSource source(K kind) {
    return {kind, "x", std::nullopt, std::nullopt};
}

// The strings are taken as they are, without parsing, which lets the tests below pass values such
// as "never".
TurnEvent event(std::string start, std::string end, bool allDay = false) {
    return {"Standup", std::move(start), std::move(end), allDay, std::nullopt, std::nullopt, std::nullopt};
}

TEST(TurnMeta, AnsweredFrom) {
    struct Case {
        std::vector<TurnSource> sources;
        bool withEvent;
        std::optional<std::string> words;
    };
    // Names appear in order of first use, and kinds that share a wording are said once, so notes,
    // memory and promises give a single "notes". An event adds "calendar" at the front, unless a
    // calendar source is already listed, in which case that one keeps its place.
    const std::vector<Case> cases{
        {{}, false, std::nullopt},
        {{}, true, "calendar"},
        {{source(K::web), source(K::email), source(K::web)}, false, "the web and Gmail"},
        {{source(K::notes), source(K::memory), source(K::promises)}, false, "notes"},
        {{source(K::web), source(K::calendar)}, true, "the web and calendar"},
        {{source(K::email), source(K::web)}, true, "calendar, Gmail and the web"},
        {{source(K::files), source(K::contacts), source(K::reminders), source(K::messages)},
         false,
         "your files, contacts, reminders and Messages"},
    };
    for (const auto& c : cases) {
        TurnMeta meta{c.sources, std::nullopt, std::nullopt};
        if (c.withEvent) {
            meta.event = event("2025-04-07", "2025-04-07", true);
        }
        EXPECT_EQ(meta.answeredFrom(), c.words);
    }
}

TEST(TurnMeta, DecodesAndEncodes) {
    // Unknown names are tolerated: the source kind "sms" and the step kind "dance" both decode to
    // other, and the "extra" key is ignored.
    const auto meta = TurnMeta::decode(
        R"({"sources":[{"kind":"sms","label":"Text","extra":1},{"kind":"web","label":"Site","url":"https://a.b/c"}],)"
        R"("event":{"title":"Fitting","start":"2025-04-07","end":"2025-04-07","allDay":true,"where":"Studio"},)"
        R"("nextSteps":[{"label":"Draft a reply","kind":"draft"},{"label":"Other","kind":"dance"}]})");
    ASSERT_EQ(meta.sources.size(), 2u);
    EXPECT_EQ(meta.sources[0].kind, K::other);
    // The event puts calendar first, and a source of kind other is spoken as "notes".
    EXPECT_EQ(meta.answeredFrom(), "calendar, notes and the web");
    EXPECT_EQ(meta.sources[1].link(), "https://a.b/c");
    ASSERT_TRUE(meta.nextSteps);
    EXPECT_EQ((*meta.nextSteps)[1].kind, NextStep::Kind::other);
    // Encoding writes "other" where the input said "sms" or "dance", so the unknown name is not
    // kept. Absent optional fields are left out, not written as null.
    EXPECT_EQ(
        meta.encode(),
        R"({"sources":[{"kind":"other","label":"Text"},{"kind":"web","label":"Site","url":"https://a.b/c"}],)"
        R"("event":{"title":"Fitting","start":"2025-04-07","end":"2025-04-07","allDay":true,"where":"Studio"},)"
        R"("nextSteps":[{"label":"Draft a reply","kind":"draft"},{"label":"Other","kind":"other"}]})");
    // Whatever is lost is lost in the first decode; from then on a round trip changes nothing.
    EXPECT_EQ(TurnMeta::decode(meta.encode()).encode(), meta.encode());

    // A null event equals no event, but an empty nextSteps list stays distinct from an absent one.
    const auto empty = TurnMeta::decode(R"({"sources":[],"event":null,"nextSteps":[]})");
    EXPECT_FALSE(empty.event);
    EXPECT_EQ(empty.nextSteps, std::vector<NextStep>{});
    EXPECT_FALSE(TurnMeta::decode(R"({"sources":[]})").nextSteps);
}

TEST(TurnMeta, DecodingFailsOnMissingOrWrongKeys) {
    // In order: no sources at all, a source without a label, a kind that is not a string, an event
    // without allDay, and a step whose label is a number. An unknown kind is accepted only as long
    // as it is a string.
    for (const char* bad :
         {R"({})", R"({"sources":[{"kind":"web"}]})", R"({"sources":[{"kind":3,"label":"a"}]})",
          R"({"sources":[],"event":{"title":"t","start":"s","end":"e"}})",
          R"({"sources":[],"nextSteps":[{"label":1}]})"}) {
        EXPECT_THROW(TurnMeta::decode(bad), json::DecodeError) << bad;
    }
}

TEST(TurnEvent, Parse) {
    const std::string zone = "America/New_York";
    const Calendar calendar(zone);
    // Midnight in New York, which is 04:00 UTC on this date, so reading the day as UTC would fail
    // the comparisons below.
    const auto midnight = calendar.date(2025, 4, 7);
    EXPECT_EQ(TurnEvent::parse("2025-04-07", false, zone), midnight);
    EXPECT_EQ(TurnEvent::parse("2025-04-07", true, zone), midnight);
    // For an all-day event only the date part counts; the time and its Z are ignored.
    EXPECT_EQ(TurnEvent::parse("2025-04-07T09:30:00Z", true, zone), midnight);
    EXPECT_EQ(TurnEvent::parse("2025-04-07T09:30:00.250Z", false, zone),
              iso8601::parse("2025-04-07T09:30:00.25Z"));
    // The offset is applied: 09:30 at +02:00 is 07:30 UTC.
    EXPECT_EQ(TurnEvent::parse("2025-04-07T09:30:00+02:00", false, zone),
              iso8601::parse("2025-04-07T07:30:00Z"));
    EXPECT_FALSE(TurnEvent::parse("soon", false, zone));
    // Having the shape of a date is not enough, as month 13 is refused.
    EXPECT_FALSE(TurnEvent::parse("2025-13-07", true, zone));
}

TEST(TurnEvent, Clock) {
    const Calendar utc("UTC");
    const auto at = [&](int h, int m) { return *utc.date(2025, 4, 7, h, m); };
    // Hour 0 is shown as 12 a.m. and hour 12 as 12 p.m.; the last argument decides whether the
    // suffix is written.
    EXPECT_EQ(TurnEvent::clock(at(0, 5), utc, true), "12:05 a.m.");
    EXPECT_EQ(TurnEvent::clock(at(12, 0), utc, true), "12:00 p.m.");
    EXPECT_EQ(TurnEvent::clock(at(13, 7), utc, true), "1:07 p.m.");
    EXPECT_EQ(TurnEvent::clock(at(13, 7), utc, false), "1:07");
}

TEST(TurnEvent, TimeRange) {
    const Calendar utc("UTC");
    struct Case {
        const char* start;
        const char* end;
        const char* range;
    };
    // The suffix is written once when both ends fall in the same half of the same day. The row
    // from 9:00 to 10:00 on the next day repeats "a.m." for that reason. An end that equals the
    // start or cannot be read leaves just the start, while an unreadable start leaves nothing.
    const std::vector<Case> cases{
        {"2025-04-07T09:00:00Z", "2025-04-07T10:30:00Z", "9:00–10:30 a.m."},
        {"2025-04-07T11:00:00Z", "2025-04-07T13:00:00Z", "11:00 a.m.–1:00 p.m."},
        {"2025-04-07T14:00:00Z", "2025-04-07T16:00:00Z", "2:00–4:00 p.m."},
        {"2025-04-07T22:00:00Z", "2025-04-08T01:00:00Z", "10:00 p.m.–1:00 a.m."},
        {"2025-04-07T09:00:00Z", "2025-04-08T10:00:00Z", "9:00 a.m.–10:00 a.m."},
        {"2025-04-07T14:00:00Z", "2025-04-07T14:00:00Z", "2:00 p.m."},
        {"2025-04-07T14:00:00Z", "later", "2:00 p.m."},
        {"never", "2025-04-07T14:00:00Z", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(event(c.start, c.end).timeRange(utc), c.range) << c.start;
    }
    EXPECT_EQ(event("2025-04-07", "2025-04-07", true).timeRange(utc), "All day");
}

TEST(TurnEvent, Days) {
    const std::string zone = "Europe/Paris";
    const Calendar calendar(zone);
    const WallTime now = *calendar.date(2025, 3, 7, 8, 0); // a Friday
    const auto on = [&](int month, int day) {
        // The end is deliberately unreadable, since the day methods depend on the start alone.
        return event(iso8601::format(*calendar.date(2025, month, day, 15, 0)), "x");
    };
    EXPECT_EQ(on(3, 7).relativeDay(now, calendar), "today");
    // Calendar days are counted, not spans of 24 hours: 15:00 on the 8th is 31 hours after now and
    // is still tomorrow.
    EXPECT_EQ(on(3, 8).relativeDay(now, calendar), "tomorrow");
    EXPECT_EQ(on(3, 6).relativeDay(now, calendar), "yesterday");
    EXPECT_EQ(on(3, 10).relativeDay(now, calendar), "Monday");
    // Seven days ahead is Friday again, the same weekday as now, so the date is given. Three days
    // ahead is still near enough for "Monday".
    EXPECT_EQ(on(3, 14).relativeDay(now, calendar), "Mar 14");
    // Past days other than yesterday get a date, even when only two days back.
    EXPECT_EQ(on(3, 5).relativeDay(now, calendar), "Mar 5");
    EXPECT_EQ(event("x", "y").relativeDay(now, calendar), "");
    EXPECT_EQ(on(3, 7).weekday(calendar), "Fri");
    EXPECT_EQ(on(3, 7).dayNumber(calendar), "7");
    EXPECT_EQ(event("2025-03-09", "2025-03-09", true).dayNumber(calendar), "9");
}

TEST(TurnEvent, Subtitle) {
    TurnEvent e = event("a", "b");
    e.where = "Studio";
    e.calendar = "Work";
    EXPECT_EQ(e.subtitle(), "Studio · from your Work");
    e.where.reset();
    EXPECT_EQ(e.subtitle(), "from your Work");
    // An empty place counts as no place, so no separator is left hanging.
    e.where = "";
    e.calendar.reset();
    EXPECT_EQ(e.subtitle(), "");
}

TEST(TurnMeta, ListJoinsWithoutSerialComma) {
    // An empty list gives no value, which is how answeredFrom can report that there is nothing to
    // say.
    EXPECT_EQ(TurnMeta::list({}), std::nullopt);
    EXPECT_EQ(TurnMeta::list({"a"}), "a");
    EXPECT_EQ(TurnMeta::list({"a", "b"}), "a and b");
    EXPECT_EQ(TurnMeta::list({"a", "b", "c"}), "a, b and c");
}

} // namespace
} // namespace tandro::voice
