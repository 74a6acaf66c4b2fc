#include "device/messages/messages_query.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "device/messages/message_text.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

namespace tandro::device {

namespace {

using Limits = std::numeric_limits<std::int64_t>;

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return b > 0 ? Limits::max() : Limits::min();
    return out;
}

std::int64_t saturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return (a < 0) != (b < 0) ? Limits::min() : Limits::max();
    return out;
}

constexpr std::int64_t kNano = 1'000'000'000;
constexpr std::int64_t kReferenceNanos = MessagesQuery::referenceUnixSeconds * kNano;

/// The characters of `text` that are numbers, in order.
std::vector<std::string> numerals(const std::string& text) {
    return scalarsIn(text, U_GC_N_MASK);
}

void sortUnique(std::vector<std::string>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

} // namespace

MessagesQuery::MessagesQuery(std::vector<std::string> handlePatterns, std::optional<std::string> chatLike,
                             std::optional<WallTime> since, std::optional<std::int64_t> afterRowID,
                             std::vector<std::string> selfHandles, int scanLimit, bool ascending,
                             bool withAttachments)
    : handlePatterns(std::move(handlePatterns)), chatLike(std::move(chatLike)), since(since),
      afterRowID(afterRowID), selfHandles(std::move(selfHandles)), scanLimit(scanLimit), ascending(ascending),
      withAttachments(withAttachments) {}

MessagesQuery MessagesQuery::rowIDs(std::int64_t lower, std::int64_t upper, int scanLimit) {
    MessagesQuery query;
    if (lower != Limits::min())
        query.afterRowID = lower - 1;
    query.beforeRowID = upper;
    query.scanLimit = scanLimit;
    return query;
}

MessagesQuery::Built MessagesQuery::build() const {
    Built out;
    std::string& sql = out.sql;
    auto& bindings = out.bindings;
    sql = "SELECT m.ROWID, m.text, m.attributedBody, m.date, m.is_from_me, h.id, c.chat_identifier, "
          "c.display_name, c.style";
    if (withAttachments)
        sql += ",\n  EXISTS (SELECT 1 FROM message_attachment_join maj WHERE maj.message_id = m.ROWID)";
    sql +=
        "\nFROM message m\nLEFT JOIN handle h ON h.ROWID = m.handle_id\nLEFT JOIN chat_message_join cmj ON "
        "cmj.message_id = m.ROWID\nLEFT JOIN chat c ON c.ROWID = cmj.chat_id\nWHERE "
        "m.associated_message_type = 0";
    if (since) {
        sql += "\n  AND m.date >= ?";
        bindings.push_back(Binding::int_(appleTime(*since)));
    }
    if (afterRowID) {
        sql += "\n  AND m.ROWID > ?";
        bindings.push_back(Binding::int_(*afterRowID));
    }
    if (beforeRowID) {
        sql += "\n  AND m.ROWID < ?";
        bindings.push_back(Binding::int_(*beforeRowID));
    }
    if (!selfHandles.empty()) {
        sql += "\n  AND m.is_from_me = 1 AND c.style = 45 AND lower(c.chat_identifier) IN (";
        for (std::size_t i = 0; i < selfHandles.size(); ++i) {
            sql += i == 0 ? "?" : ", ?";
            bindings.push_back(Binding::text(text::lowercased(selfHandles[i])));
        }
        sql += ")";
    }
    if (fromMeOnly)
        sql += "\n  AND m.is_from_me = 1";
    if (directOnly)
        sql += "\n  AND c.style = 45";
    std::vector<std::string> alternatives;
    for (const auto& pattern : handlePatterns) {
        alternatives.emplace_back("h.id LIKE ?");
        bindings.push_back(Binding::text(pattern));
    }
    if (chatLike && !chatLike->empty()) {
        alternatives.emplace_back("c.display_name LIKE ?");
        bindings.push_back(Binding::text("%" + *chatLike + "%"));
        alternatives.emplace_back("c.chat_identifier LIKE ?");
        bindings.push_back(Binding::text("%" + *chatLike + "%"));
    }
    if (!alternatives.empty()) {
        sql += "\n  AND (";
        for (std::size_t i = 0; i < alternatives.size(); ++i)
            sql += (i == 0 ? "" : " OR ") + alternatives[i];
        sql += ")";
    }
    if (beforeRowID) {
        sql += "\nORDER BY m.ROWID DESC\nLIMIT ?";
    } else {
        const char* direction = ascending ? "ASC" : "DESC";
        sql += std::string("\nORDER BY m.date ") + direction + ", m.ROWID " + direction + "\nLIMIT ?";
    }
    bindings.push_back(Binding::int_(std::max(scanLimit, 1)));
    return out;
}

std::vector<std::string> MessagesQuery::patterns(const std::vector<std::string>& phones,
                                                 const std::vector<std::string>& emails) {
    std::vector<std::string> out;
    for (const auto& phone : phones) {
        const auto digits = numerals(phone);
        if (digits.size() < 7)
            continue;
        std::string pattern = "%";
        for (std::size_t i = digits.size() > 10 ? digits.size() - 10 : 0; i < digits.size(); ++i)
            pattern += digits[i];
        out.push_back(std::move(pattern));
    }
    for (const auto& email : emails)
        if (email.find('@') != std::string::npos)
            out.push_back(text::lowercased(email));
    sortUnique(out);
    return out;
}

std::vector<std::string> MessagesQuery::ownHandles(const std::vector<std::string>& accounts) {
    std::vector<std::string> out;
    for (const auto& account : accounts) {
        const auto colon = account.find(':');
        if (colon == std::string::npos)
            continue;
        std::string value = text::lowercased(text::trimSpacesAndTabs(account.substr(colon + 1)));
        if (value.find('@') != std::string::npos || numerals(value).size() >= 7)
            out.push_back(std::move(value));
    }
    sortUnique(out);
    return out;
}

std::int64_t MessagesQuery::appleTime(WallTime date) {
    const std::int64_t sinceEpoch = date.time_since_epoch().count();
    std::int64_t out = 0;
    if (__builtin_sub_overflow(sinceEpoch, kReferenceNanos, &out))
        return Limits::min();
    return out;
}

WallTime MessagesQuery::date(std::int64_t fromApple) {
    const std::int64_t nanos = fromApple <= 1'000'000'000'000 ? saturatingMul(fromApple, kNano) : fromApple;
    return WallTime(std::chrono::nanoseconds(saturatingAdd(kReferenceNanos, nanos)));
}

} // namespace tandro::device
