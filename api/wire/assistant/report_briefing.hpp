#pragma once

#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

// Reporting one assistant message, and the service's briefing on the current business.

namespace tandro {

namespace assistant_wire {

/// Why a message is reported.
struct ReportReason : json::OpenString<ReportReason> {
    using OpenString::OpenString;
    static constexpr Constant offensive{"offensive"};
    static constexpr Constant harmful{"harmful"};
    static constexpr Constant wrong{"wrong"};
    static constexpr Constant other{"other"};
    static constexpr std::array known{offensive, harmful, wrong, other};
};

} // namespace assistant_wire

struct AssistantReportBody {
    using Reason = assistant_wire::ReportReason;

    Reason reason;
    /// Left out when absent; the client sends no blank note.
    std::optional<std::string> note;

    bool operator==(const AssistantReportBody&) const = default;
};

/// The service's receipt.
struct AssistantReportResponse {
    using Reason = assistant_wire::ReportReason;

    bool reported;
    std::string messageId;
    Reason reason;
    std::string reportedAt;

    bool operator==(const AssistantReportResponse&) const = default;
};

struct AssistantBriefingResponse {
    struct Briefing {
        /// The value now and, when there is one, before. The optionals are written as null when absent.
        struct Fact {
            std::string key;
            std::string label;
            std::string now;
            json::Nullable<std::string> before;
            json::Nullable<std::string> href;

            bool operator==(const Fact&) const = default;
        };

        std::string type;
        std::string title;
        std::vector<Fact> facts;
        /// Suggested questions.
        std::vector<std::string> prompts;

        bool operator==(const Briefing&) const = default;
    };

    Briefing briefing;

    bool operator==(const AssistantBriefingResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(AssistantReportBody, (), (reason, note))
BOOST_DESCRIBE_STRUCT(AssistantReportResponse, (), (reported, messageId, reason, reportedAt))
BOOST_DESCRIBE_STRUCT(AssistantBriefingResponse::Briefing::Fact, (), (key, label, now, before, href))
BOOST_DESCRIBE_STRUCT(AssistantBriefingResponse::Briefing, (), (type, title, facts, prompts))
BOOST_DESCRIBE_STRUCT(AssistantBriefingResponse, (), (briefing))

} // namespace tandro
