#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>

// The studio runner's state: the run it works on, the requests queued behind it, the open turn, the live
// preview, whether it is paused, and the studio help budget. Every optional is written as null.

namespace tandro {

namespace studio {

/// The business's studio help budget.
struct Budget {
    /// The business's plan on the service: the free plan, then the paid one.
    struct Plan : json::OpenString<Plan> {
        using OpenString::OpenString;
        static constexpr Constant free{"free"};
        static constexpr Constant plus{"plus"};
        static constexpr std::array known{free, plus};
    };

    json::Nullable<Plan> plan;
    json::Nullable<std::int64_t> helpLeft;
    /// A calendar day ("2027-01-01").
    json::Nullable<std::string> renewsOn;

    bool operator==(const Budget&) const = default;
};

/// The job the runner works on and how far it has got.
struct Run {
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant build{"build"};
        static constexpr Constant edit{"edit"};
        static constexpr Constant restore{"restore"};
        static constexpr Constant inline_{"inline"};
        static constexpr std::array known{build, edit, restore, inline_};
    };
    /// Where the run stands; "saved", "failed" and "cancelled" end it.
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

    std::string id;
    Kind kind;
    Phase phase;
    std::string label;
    json::Nullable<std::int64_t> step;
    json::Nullable<std::int64_t> steps;
    json::Nullable<std::int64_t> etaSeconds;
    std::string prompt;
    std::string startedAt;
    json::Nullable<std::string> finishedAt;
    json::Nullable<std::string> versionId;
    json::Nullable<std::string> error;

    bool operator==(const Run&) const = default;
};

/// Whether the message asks for a change to the site (build) or asks a question (chat).
struct Mode : json::OpenString<Mode> {
    using OpenString::OpenString;
    static constexpr Constant build{"build"};
    static constexpr Constant chat{"chat"};
    static constexpr std::array known{build, chat};
};

/// The conversation turn that is open.
struct Turn {
    using Mode = studio::Mode;

    std::string id;
    Mode mode;

    bool operator==(const Turn&) const = default;
};

/// The live preview of the runner's work.
struct Dev {
    std::string url;
    bool ready;

    bool operator==(const Dev&) const = default;
};

/// The runner record.
struct Runner {
    using Run = studio::Run;
    using Turn = studio::Turn;
    using Dev = studio::Dev;
    using Budget = studio::Budget;

    json::Nullable<Run> run;
    std::int64_t queued;
    json::Nullable<Turn> turn;
    json::Nullable<Dev> dev;
    bool paused;
    Budget budget;

    bool operator==(const Runner&) const = default;
};

BOOST_DESCRIBE_STRUCT(Budget, (), (plan, helpLeft, renewsOn))
BOOST_DESCRIBE_STRUCT(Run, (),
                      (id, kind, phase, label, step, steps, etaSeconds, prompt, startedAt, finishedAt,
                       versionId, error))
BOOST_DESCRIBE_STRUCT(Turn, (), (id, mode))
BOOST_DESCRIBE_STRUCT(Dev, (), (url, ready))
BOOST_DESCRIBE_STRUCT(Runner, (), (run, queued, turn, dev, paused, budget))

} // namespace studio

struct StudioStateResponse : studio::Runner {
    bool operator==(const StudioStateResponse&) const = default;
};

struct StudioBudgetResponse : studio::Budget {
    bool operator==(const StudioBudgetResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(StudioStateResponse, (studio::Runner), ())
BOOST_DESCRIBE_STRUCT(StudioBudgetResponse, (studio::Budget), ())

} // namespace tandro
