#pragma once

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <string>

// The business's plan and what it has used of it in one month; the service's figures, carried as they come.

namespace tandro {

namespace plan_allowance {

/// A plan tier as the service names it: the one without charge, then the two paid ones.
struct Tier : json::OpenString<Tier> {
    using OpenString::OpenString;
    static constexpr Constant free{"free"};
    static constexpr Constant plus{"plus"};
    static constexpr Constant pro{"pro"};
    static constexpr std::array known{free, plus, pro};
};

/// An amount used in the month against the monthly allowance.
struct Usage {
    std::int64_t used;
    /// Written as null when the service gives no number.
    json::Nullable<std::int64_t> limit;

    bool operator==(const Usage&) const = default;
};

/// How many the business has and the most it may have.
struct Holding {
    std::int64_t have;
    std::int64_t limit;

    bool operator==(const Holding&) const = default;
};

BOOST_DESCRIBE_STRUCT(Usage, (), (used, limit))
BOOST_DESCRIBE_STRUCT(Holding, (), (have, limit))

} // namespace plan_allowance

struct PlanResponse {
    using Plan = plan_allowance::Tier;
    using Texts = plan_allowance::Usage;
    using CallMinutes = plan_allowance::Usage;
    using AiCalls = plan_allowance::Usage;
    using PhoneNumbers = plan_allowance::Holding;
    using Mailboxes = plan_allowance::Holding;

    /// The share of the month's help from the assistant already used.
    struct AiHelp {
        /// Whole percent.
        std::int64_t usedPercent;

        bool operator==(const AiHelp&) const = default;
    };

    Plan plan;
    /// As the service writes it.
    std::string month;
    Texts texts;
    CallMinutes callMinutes;
    /// Calls answered by the assistant.
    AiCalls aiCalls;
    PhoneNumbers phoneNumbers;
    Mailboxes mailboxes;
    std::int64_t phonePacks;
    AiHelp aiHelp;

    bool operator==(const PlanResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(PlanResponse::AiHelp, (), (usedPercent))
BOOST_DESCRIBE_STRUCT(PlanResponse, (),
                      (plan, month, texts, callMinutes, aiCalls, phoneNumbers, mailboxes, phonePacks, aiHelp))

} // namespace tandro
