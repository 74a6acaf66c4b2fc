#include "device/messages/messages_query.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tandro::device {
namespace {

using B = MessagesQuery::Binding;

const std::string kSelect = "SELECT m.ROWID, m.text, m.attributedBody, m.date, m.is_from_me, h.id, "
                            "c.chat_identifier, c.display_name, c.style";
const std::string kFrom = "\nFROM message m\nLEFT JOIN handle h ON h.ROWID = m.handle_id\nLEFT JOIN "
                          "chat_message_join cmj ON cmj.message_id = m.ROWID\nLEFT JOIN chat c ON c.ROWID = "
                          "cmj.chat_id\nWHERE m.associated_message_type = 0";

WallTime reference(std::int64_t seconds) {
    return WallTime(std::chrono::seconds(MessagesQuery::referenceUnixSeconds + seconds));
}

struct BuildCase {
    const char* name;
    MessagesQuery query;
    std::string sql;
    std::vector<B> bindings;
};

MessagesQuery with(auto change) {
    MessagesQuery query;
    change(query);
    return query;
}

TEST(MessagesQuery, BuildsEachStatementByteForByte) {
    const std::vector<BuildCase> cases{
        {"defaults",
         MessagesQuery{},
         kSelect + kFrom + "\nORDER BY m.date DESC, m.ROWID DESC\nLIMIT ?",
         {B::int_(2000)}},
        {"a limit below one binds one",
         with([](auto& q) { q.scanLimit = -5; }),
         kSelect + kFrom + "\nORDER BY m.date DESC, m.ROWID DESC\nLIMIT ?",
         {B::int_(1)}},
        {"an empty chat text adds nothing",
         with([](auto& q) {
             q.chatLike = "";
             q.ascending = true;
         }),
         kSelect + kFrom + "\nORDER BY m.date ASC, m.ROWID ASC\nLIMIT ?",
         {B::int_(2000)}},
        {"the importer's read of notes to self",
         MessagesQuery({}, std::nullopt, std::nullopt, 41, {"Ada@Example.com", "+442079460958"}, 500, true,
                       false),
         kSelect + kFrom +
             "\n  AND m.ROWID > ?\n  AND m.is_from_me = 1 AND c.style = 45 AND lower(c.chat_identifier) IN "
             "(?, "
             "?)\nORDER BY m.date ASC, m.ROWID ASC\nLIMIT ?",
         {B::int_(41), B::text("ada@example.com"), B::text("+442079460958"), B::int_(500)}},
        {"every filter, in placeholder order",
         with([](auto& q) {
             q.handlePatterns = {"%5550001111", "bo@example.com"};
             q.chatLike = "Fam";
             q.since = reference(1);
             q.afterRowID = 3;
             q.selfHandles = {"ME@x.io"};
             q.withAttachments = true;
             q.fromMeOnly = true;
             q.directOnly = true;
             q.scanLimit = 20;
         }),
         kSelect + ",\n  EXISTS (SELECT 1 FROM message_attachment_join maj WHERE maj.message_id = m.ROWID)" +
             kFrom +
             "\n  AND m.date >= ?\n  AND m.ROWID > ?\n  AND m.is_from_me = 1 AND c.style = 45 AND "
             "lower(c.chat_identifier) IN (?)\n  AND m.is_from_me = 1\n  AND c.style = 45\n  AND (h.id LIKE "
             "? OR "
             "h.id LIKE ? OR c.display_name LIKE ? OR c.chat_identifier LIKE ?)\nORDER BY m.date DESC, "
             "m.ROWID "
             "DESC\nLIMIT ?",
         {B::int_(1'000'000'000), B::int_(3), B::text("me@x.io"), B::text("%5550001111"),
          B::text("bo@example.com"), B::text("%Fam%"), B::text("%Fam%"), B::int_(20)}},
        {"a range orders by row, newest first, whatever ascending says",
         with([](auto& q) {
             q = MessagesQuery::rowIDs(10, 20, 5);
             q.ascending = true;
         }),
         kSelect + kFrom + "\n  AND m.ROWID > ?\n  AND m.ROWID < ?\nORDER BY m.ROWID DESC\nLIMIT ?",
         {B::int_(9), B::int_(20), B::int_(5)}},
        {"a range from the smallest row id has no lower bound",
         MessagesQuery::rowIDs(std::numeric_limits<std::int64_t>::min(), 4, 1),
         kSelect + kFrom + "\n  AND m.ROWID < ?\nORDER BY m.ROWID DESC\nLIMIT ?",
         {B::int_(4), B::int_(1)}},
    };
    for (const auto& c : cases) {
        const auto built = c.query.build();
        EXPECT_EQ(built.sql, c.sql) << c.name;
        EXPECT_EQ(built.bindings, c.bindings) << c.name;
    }
}

TEST(MessagesQuery, AppleTimesCountFromTwoThousandOneAndSaturate) {
    EXPECT_EQ(MessagesQuery::appleTime(reference(0)), 0);
    EXPECT_EQ(MessagesQuery::appleTime(reference(1)), 1'000'000'000);
    EXPECT_EQ(MessagesQuery::appleTime(
                  WallTime(std::chrono::nanoseconds(std::numeric_limits<std::int64_t>::min()))),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(MessagesQuery::date(700'000'000), reference(700'000'000));
    EXPECT_EQ(MessagesQuery::date(1'000'000'000'000).time_since_epoch().count(),
              std::numeric_limits<std::int64_t>::max())
        << "seconds up to 10^12, beyond what a date here holds: saturated";
    EXPECT_EQ(MessagesQuery::date(1'000'000'000'001), reference(1000) + std::chrono::nanoseconds(1));
    EXPECT_EQ(MessagesQuery::date(-60), reference(-60)) << "negative values are seconds";
    EXPECT_EQ(MessagesQuery::date(std::numeric_limits<std::int64_t>::min()).time_since_epoch().count(),
              std::numeric_limits<std::int64_t>::min() + MessagesQuery::referenceUnixSeconds * 1'000'000'000);
    EXPECT_EQ(MessagesQuery::date(std::numeric_limits<std::int64_t>::max()).time_since_epoch().count(),
              std::numeric_limits<std::int64_t>::max());
}

TEST(MessagesQuery, PatternsOfAContact) {
    EXPECT_EQ(MessagesQuery::patterns({"123456", "555 0100", "+44 (20) 7946-0958", "+44 20 7946 0958"},
                                      {"Bo@Example.COM", "no-at-sign"}),
              (std::vector<std::string>{"%2079460958", "%5550100", "bo@example.com"}));
    EXPECT_EQ(MessagesQuery::patterns({"\u0661\u0662\u0663\u0664\u0665\u0666\u0667"}, {}),
              std::vector<std::string>{"%\u0661\u0662\u0663\u0664\u0665\u0666\u0667"})
        << "any numeric characters count";
}

TEST(MessagesQuery, OwnHandlesOfTheAccounts) {
    EXPECT_EQ(MessagesQuery::ownHandles({"no colon", "P:123456", "E:Ada@Example.com", "e: ada@example.com\t",
                                         "P:+44 20 7946 0958"}),
              (std::vector<std::string>{"+44 20 7946 0958", "ada@example.com"}));
}

} // namespace
} // namespace tandro::device
