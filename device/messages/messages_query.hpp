#pragma once

#include "base/time/wall_time.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tandro::device {

/// One read of the Messages database: which messages and how many, in which order. `build()` gives the
/// statement and its values; no value is ever written into the SQL.
struct MessagesQuery {
    /// One bound value.
    struct Binding {
        struct Text {
            std::string value;
            bool operator==(const Text&) const = default;
        };
        struct Int {
            std::int64_t value = 0;
            bool operator==(const Int&) const = default;
        };
        std::variant<Text, Int> value;

        static Binding text(std::string value) { return Binding{Text{std::move(value)}}; }
        static Binding int_(std::int64_t value) { return Binding{Int{value}}; }
        bool operator==(const Binding&) const = default;
    };
    struct Built {
        std::string sql;
        std::vector<Binding> bindings;
        bool operator==(const Built&) const = default;
    };

    /// LIKE patterns matched against the other party's handle; any one may match.
    std::vector<std::string> handlePatterns;
    /// Looked for anywhere in the chat's name or identifier.
    std::optional<std::string> chatLike;
    std::optional<WallTime> since;
    std::optional<std::int64_t> afterRowID;
    /// Also fixes the order: newest row first.
    std::optional<std::int64_t> beforeRowID;
    /// When set, only what the person sent into a one-to-one chat with one of these (notes to self).
    std::vector<std::string> selfHandles;
    /// Below 1 counts as 1.
    int scanLimit = 2000;
    bool ascending = false;
    /// Adds a tenth column: whether the message has attachments.
    bool withAttachments = false;
    bool fromMeOnly = false;
    bool directOnly = false;

    bool operator==(const MessagesQuery&) const = default;

    MessagesQuery() = default;
    MessagesQuery(std::vector<std::string> handlePatterns, std::optional<std::string> chatLike,
                  std::optional<WallTime> since, std::optional<std::int64_t> afterRowID,
                  std::vector<std::string> selfHandles, int scanLimit, bool ascending, bool withAttachments);

    /// The rows of [lower, upper). A lower bound at the smallest integer sets no lower bound at all, which
    /// reads the same rows without the overflow of lower − 1.
    static MessagesQuery rowIDs(std::int64_t lower, std::int64_t upper, int scanLimit);

    Built build() const;

    /// LIKE patterns for a contact: "%" and the last 10 digits of each phone of 7 digits or more, each
    /// address with "@" lower-cased; sorted, without repeats.
    static std::vector<std::string> patterns(const std::vector<std::string>& phones,
                                             const std::vector<std::string>& emails);
    /// The addresses and numbers of the database's "kind:value" account strings; sorted, without repeats.
    static std::vector<std::string> ownHandles(const std::vector<std::string>& accounts);

    /// 1 January 2001 00:00:00 UTC, from which the database counts.
    static constexpr std::int64_t referenceUnixSeconds = 978307200;
    /// Nanoseconds since the reference date; saturates at the ends of the 64-bit range.
    static std::int64_t appleTime(WallTime date);
    /// Up to 1,000,000,000,000 seconds, above that nanoseconds, since the reference date; saturates.
    static WallTime date(std::int64_t fromApple);
};

} // namespace tandro::device
