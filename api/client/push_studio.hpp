/*
 * Describes a run's progress as one flat struct, with its kind, priority and phase held as strings
 * that have named constants. The field names stand in four places that have to agree: the members,
 * CodingKeys, the describe list and the table in rawValue. The first three are tied together only
 * by spelling, the last by position as well.
 */
#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// Remote-notification payload: progress of a website-studio run. Every key is written, absent ones as null.
struct PushStudio {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant progress{"progress"};
        static constexpr Constant ready{"ready"};
        static constexpr Constant failed{"failed"};
        static constexpr Constant question{"question"};
        static constexpr Constant published{"published"};
        // Nothing derives this array from the constants above, so a new constant has to be added
        // here by hand.
        static constexpr std::array known{progress, ready, failed, question, published};
    };
    struct Priority : json::OpenString<Priority> {
        using OpenString::OpenString;
        static constexpr Constant high{"high"};
        static constexpr Constant normal{"normal"};
        static constexpr std::array known{high, normal};
    };
    struct Phase : json::OpenString<Phase> {
        using OpenString::OpenString;
        static constexpr Constant queued{"queued"};
        static constexpr Constant starting{"starting"};
        static constexpr Constant working{"working"};
        static constexpr Constant exporting{"exporting"};
        static constexpr Constant verifying{"verifying"};
        static constexpr Constant fixing{"fixing"};
        static constexpr Constant saved{"saved"};
        static constexpr Constant failed{"failed"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr std::array known{queued, starting, working, exporting, verifying,
                                          fixing, saved,    failed,  cancelled};
    };

    /// The JSON keys, equal to the field names.
    enum class CodingKeys {
        // Enumerators count from 0 here to 13 for `sentAt`, and rawValue uses them as indexes.
        // Inserting or moving one means doing the same in its table, or the later names shift.
        v,
        seq,
        kind,
        orgId,
        siteId,
        runId,
        collapseKey,
        priority,
        phase,
        step,
        steps,
        etaSeconds,
        byName,
        sentAt
    };

    double v = 0;
    std::int64_t seq = 0;
    Kind kind;
    std::string orgId;
    std::string siteId;
    json::Nullable<std::string> runId;
    std::string collapseKey;
    Priority priority;
    json::Nullable<Phase> phase;
    json::Nullable<std::int64_t> step;
    json::Nullable<std::int64_t> steps;
    json::Nullable<std::int64_t> etaSeconds;
    json::Nullable<std::string> byName;
    std::string sentAt;

    bool operator==(const PushStudio&) const = default;
};

// Boost.Describe reports only the members named here. A field left out stays invisible to code
// that reads the description, though the defaulted comparison still covers it.
BOOST_DESCRIBE_STRUCT(PushStudio, (),
                      (v, seq, kind, orgId, siteId, runId, collapseKey, priority, phase, step, steps,
                       etaSeconds, byName, sentAt))

[[nodiscard]] constexpr std::string_view rawValue(PushStudio::CodingKeys key) {
    // A name's position is its enumerator's value: `kind` is 2, so names[2] is "kind". A fifteenth
    // name would not compile until the size is raised, but a missing one compiles and leaves an
    // empty view at the end.
    constexpr std::array<std::string_view, 14> names{"v",     "seq",         "kind",     "orgId", "siteId",
                                                     "runId", "collapseKey", "priority", "phase", "step",
                                                     "steps", "etaSeconds",  "byName",   "sentAt"};
    // The index is not range-checked, so `key` has to be one of the declared enumerators.
    return names[static_cast<std::size_t>(key)];
}

} // namespace tandro
