/*
 * Declares plain records for JSON bodies and answers, with no logic beyond comparison. AiInsight
 * and EmailDigest hold the shared content, and the answer types of the separate calls derive from
 * them without adding a field. A checklist tick or a panel join is therefore answered with the
 * whole insight, and a digest save with the whole digest, just as a read is. Fixed vocabularies
 * are open strings with a list of known names. The BOOST_DESCRIBE_STRUCT lines expose the members
 * to reflection, so a new field has to be entered in its struct and in its describe line.
 */
#pragma once

#include "api/wire/marketing/marketing_shapes.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How the business fares with AI assistants and engines (visits, a readiness checklist and the panel), the
// weekly insights e-mail, and the marketing home. Absent optionals of an answer are written as null unless
// marked as left out.

namespace tandro {

namespace marketing {

/// The AI insight, as its read and both writes answer with it.
struct AiInsight {
    struct State : json::OpenString<State> {
        using OpenString::OpenString;
        // The quoted text is the value in the JSON and the C++ name is local, so `noSite` can be
        // renamed freely but "no_site" cannot.
        static constexpr Constant noSite{"no_site"};
        static constexpr Constant ready{"ready"};
        // Filled by hand, with the size deduced from the initialiser. A new constant that is not
        // added here still compiles but is missing from the list; the same holds for every `known`
        // below.
        static constexpr std::array known{noSite, ready};
    };
    struct Visits {
        struct ByItem {
            // A different vocabulary from the panel's `EngineType`: "perplexity" is in both,
            // "chatgpt" only here and "openai" only there, so visits and panel answers cannot be
            // joined by comparing these strings.
            struct Assistant : json::OpenString<Assistant> {
                using OpenString::OpenString;
                static constexpr Constant chatgpt{"chatgpt"};
                static constexpr Constant perplexity{"perplexity"};
                static constexpr Constant gemini{"gemini"};
                static constexpr Constant copilot{"copilot"};
                static constexpr Constant claude{"claude"};
                static constexpr Constant metaAi{"meta_ai"};
                static constexpr Constant deepseek{"deepseek"};
                static constexpr Constant mistral{"mistral"};
                static constexpr Constant grok{"grok"};
                static constexpr std::array known{chatgpt, perplexity, gemini,  copilot, claude,
                                                  metaAi,  deepseek,   mistral, grok};
            };

            Assistant assistant;
            std::int64_t visits;

            bool operator==(const ByItem&) const = default;
        };

        // Carried as a field of its own; nothing here computes it from `by` or checks that the two
        // agree.
        std::int64_t total;
        std::int64_t days;
        std::vector<ByItem> by;

        bool operator==(const Visits&) const = default;
    };
    struct ReadinessItem {
        struct Item : json::OpenString<Item> {
            using OpenString::OpenString;
            static constexpr Constant profile{"profile"};
            static constexpr Constant consistent{"consistent"};
            static constexpr Constant reviews{"reviews"};
            static constexpr Constant bing{"bing"};
            static constexpr Constant apple{"apple"};
            static constexpr Constant chatgpt{"chatgpt"};
            static constexpr Constant structured{"structured"};
            static constexpr Constant crawlers{"crawlers"};
            static constexpr std::array known{profile, consistent, reviews,    bing,
                                              apple,   chatgpt,    structured, crawlers};
        };
        struct State : json::OpenString<State> {
            using OpenString::OpenString;
            static constexpr Constant done{"done"};
            static constexpr Constant todo{"todo"};
            static constexpr Constant unknown{"unknown"};
            static constexpr std::array known{done, todo, unknown};
        };

        Item item;
        State state;
        /// An item for the owner to do.
        bool owner;
        json::Nullable<std::string> webUrl;

        bool operator==(const ReadinessItem&) const = default;
    };
    struct Panel {
        struct Member {
            std::string category;
            std::string city;
            std::string country;

            bool operator==(const Member&) const = default;
        };
        /// The city and country offered for joining.
        struct Suggest {
            // Either half can be null on its own, since the Suggest record itself is always
            // present in the panel.
            json::Nullable<std::string> city;
            json::Nullable<std::string> country;

            bool operator==(const Suggest&) const = default;
        };
        struct Question {
            /// One engine's answer (the record and its open string share the name).
            struct Engine {
                // Cannot be called `Engine`, because C++ forbids a member type with the name of
                // its enclosing class.
                struct EngineType : json::OpenString<EngineType> {
                    using OpenString::OpenString;
                    static constexpr Constant openai{"openai"};
                    static constexpr Constant anthropic{"anthropic"};
                    static constexpr Constant perplexity{"perplexity"};
                    static constexpr std::array known{openai, anthropic, perplexity};
                };

                EngineType engine;
                bool mentioned;
                // Not tied to `mentioned` by the type, so test for null even when `mentioned` is
                // true.
                json::Nullable<std::int64_t> position;
                std::vector<std::string> citations;

                bool operator==(const Engine&) const = default;
            };

            std::string prompt;
            std::vector<Engine> engines;

            bool operator==(const Question&) const = default;
        };

        bool plus;
        /// Absent while the business has not joined.
        json::Nullable<Member> member;
        Suggest suggest;
        json::Nullable<std::string> week;
        std::vector<Question> questions;
        // A number for the whole panel, whereas `Engine::mentioned` is a yes or no for one answer.
        std::int64_t mentioned;

        bool operator==(const Panel&) const = default;
    };

    State state;
    // Null and a Visits whose `total` is 0 are different values, so a reader has to handle both.
    json::Nullable<Visits> visits;
    std::vector<ReadinessItem> readiness;
    Panel panel;
    std::string webUrl;

    bool operator==(const AiInsight&) const = default;
};

/// The weekly e-mail digest, as its read and its save answer with it.
struct EmailDigest {
    struct Week {
        using Lead = marketing::Lead;

        std::string from;
        std::string to;
        json::Nullable<std::int64_t> visitors;
        // Can be null while `visitors` is set, so a comparison needs both: 120 against 100 is 20
        // more, but against null there is nothing to subtract.
        json::Nullable<std::int64_t> visitorsBefore;
        std::int64_t enquiries;
        json::Nullable<std::int64_t> googleClicks;
        json::Nullable<std::int64_t> newReviews;
        // The shared marketing::Lead through the alias above, so a change to that record changes
        // this answer too.
        json::Nullable<Lead> lead;

        bool operator==(const Week&) const = default;
    };
    struct PastItem {
        std::string from;
        std::string to;

        bool operator==(const PastItem&) const = default;
    };

    /// The digest may be switched on for this business.
    bool may;
    // The present setting, where `may` is the permission. The type does not stop `on` from being
    // true while `may` is false.
    bool on;
    std::string email;
    std::string timeZone;
    std::string next;
    Week week;
    std::vector<PastItem> past;
    std::string webUrl;

    bool operator==(const EmailDigest&) const = default;
};

// Boost.Describe looks a description up through the type's namespace, so these lines stand inside
// `marketing` and those of the answer types outside it. A member left out of its list still takes
// part in operator== but is unseen by reflection.
BOOST_DESCRIBE_STRUCT(AiInsight::Visits::ByItem, (), (assistant, visits))
BOOST_DESCRIBE_STRUCT(AiInsight::Visits, (), (total, days, by))
BOOST_DESCRIBE_STRUCT(AiInsight::ReadinessItem, (), (item, state, owner, webUrl))
BOOST_DESCRIBE_STRUCT(AiInsight::Panel::Member, (), (category, city, country))
BOOST_DESCRIBE_STRUCT(AiInsight::Panel::Suggest, (), (city, country))
BOOST_DESCRIBE_STRUCT(AiInsight::Panel::Question::Engine, (), (engine, mentioned, position, citations))
BOOST_DESCRIBE_STRUCT(AiInsight::Panel::Question, (), (prompt, engines))
BOOST_DESCRIBE_STRUCT(AiInsight::Panel, (), (plus, member, suggest, week, questions, mentioned))
BOOST_DESCRIBE_STRUCT(AiInsight, (), (state, visits, readiness, panel, webUrl))
BOOST_DESCRIBE_STRUCT(EmailDigest::Week, (),
                      (from, to, visitors, visitorsBefore, enquiries, googleClicks, newReviews, lead))
BOOST_DESCRIBE_STRUCT(EmailDigest::PastItem, (), (from, to))
BOOST_DESCRIBE_STRUCT(EmailDigest, (), (may, on, email, timeZone, next, week, past, webUrl))

} // namespace marketing

// Each call has its own answer type, yet all three convert to `const marketing::AiInsight&`, so
// one function can handle the insight whichever call returned it.
struct InsightsAiResponse : marketing::AiInsight {
    // Compares the AiInsight base, there being no members of its own. It also hides the base's
    // operator==, so answers of two different calls do not compare with each other.
    bool operator==(const InsightsAiResponse&) const = default;
};
struct ReadinessTickResponse : marketing::AiInsight {
    bool operator==(const ReadinessTickResponse&) const = default;
};
struct AiPanelJoinResponse : marketing::AiInsight {
    bool operator==(const AiPanelJoinResponse&) const = default;
};

/// Reports one checklist item done or not done.
struct ReadinessTickBody {
    // Names only three of the eight checklist items. It is a separate type from
    // `AiInsight::ReadinessItem::Item`, so a new item that can be ticked has to be added in both.
    struct Item : json::OpenString<Item> {
        using OpenString::OpenString;
        static constexpr Constant bing{"bing"};
        static constexpr Constant apple{"apple"};
        static constexpr Constant chatgpt{"chatgpt"};
        static constexpr std::array known{bing, apple, chatgpt};
    };

    Item item;
    // A bool can say done or not done, but not the `unknown` that an answer may hold.
    bool done;

    bool operator==(const ReadinessTickBody&) const = default;
};

// The same three strings as `AiInsight::Panel::Member`, but none can be null, unlike the suggested
// city and country, so a null suggestion has to be filled in before joining.
struct AiPanelJoinBody {
    std::string category;
    std::string city;
    std::string country;

    bool operator==(const AiPanelJoinBody&) const = default;
};

struct InsightsEmailsResponse : marketing::EmailDigest {
    bool operator==(const InsightsEmailsResponse&) const = default;
};
struct InsightsEmailsSaveResponse : marketing::EmailDigest {
    bool operator==(const InsightsEmailsSaveResponse&) const = default;
};

// Carries the switch alone; the digest's `email` and `timeZone` appear in the answer but cannot be
// changed through this body.
struct InsightsEmailsSaveBody {
    bool on;

    bool operator==(const InsightsEmailsSaveBody&) const = default;
};

struct MarketingHomeResponse {
    /// This week's item; `title`, `networks`, `by`, `people` and `count` are left out when absent.
    struct WeekItem {
        struct Kind : json::OpenString<Kind> {
            using OpenString::OpenString;
            static constexpr Constant post{"post"};
            static constexpr Constant email{"email"};
            static constexpr Constant asks{"asks"};
            static constexpr std::array known{post, email, asks};
        };
        struct State : json::OpenString<State> {
            using OpenString::OpenString;
            static constexpr Constant out{"out"};
            static constexpr Constant scheduled{"scheduled"};
            static constexpr Constant approve{"approve"};
            static constexpr Constant bad{"bad"};
            static constexpr Constant sending{"sending"};
            static constexpr std::array known{out, scheduled, approve, bad, sending};
        };

        Kind kind;
        std::string id;
        std::string date;
        // A Nullable is written as null when empty, while the std::optional members below drop
        // their key. Swapping one wrapper for the other changes the JSON, not just the C++ type.
        json::Nullable<std::string> time;
        json::Nullable<std::string> at;
        State state;
        std::optional<std::string> title;
        // Absent and empty differ: with no value the key is left out, while an empty vector is
        // still a value.
        std::optional<std::vector<std::string>> networks;
        std::optional<std::string> by;
        std::optional<std::int64_t> people;
        std::optional<std::int64_t> count;
        std::string webUrl;

        bool operator==(const WeekItem&) const = default;
    };
    struct Results {
        struct Emails {
            // Can be null even when the Emails record is present, so two checks come before any
            // arithmetic on it.
            json::Nullable<double> rate;
            std::int64_t sent;

            bool operator==(const Emails&) const = default;
        };
        struct Social {
            std::int64_t reach;
            std::int64_t posts;

            bool operator==(const Social&) const = default;
        };
        struct Reviews {
            std::int64_t count;

            bool operator==(const Reviews&) const = default;
        };
        /// Money, minor units of `currency`.
        struct Sales {
            // With a currency of two decimals, 1250 means 12.50; with one that has none it means
            // 1250. Read `currency` before formatting. `emails` and `posts` are amounts in the
            // same unit, not counts.
            std::int64_t total;
            std::int64_t emails;
            std::int64_t posts;
            std::string currency;

            bool operator==(const Sales&) const = default;
        };

        /// Not necessarily whole.
        double days;
        json::Nullable<Emails> emails;
        json::Nullable<Social> social;
        // The only one of the four result groups that cannot be null.
        Reviews reviews;
        json::Nullable<Sales> sales;

        // Compares `days` exactly, with no tolerance: 0.1 + 0.2 and 0.3 count as different.
        bool operator==(const Results&) const = default;
    };
    // The counts have no default initialiser: `Waiting w;` in a function leaves them
    // indeterminate, while `Waiting w{};` sets them to 0.
    struct Waiting {
        std::int64_t reviews;
        std::int64_t posts;
        std::int64_t textYes;

        bool operator==(const Waiting&) const = default;
    };

    std::string timeZone;
    std::string today;
    // Posts, e-mails and asks share this one list, so look at `kind` before relying on the
    // optional members.
    std::vector<WeekItem> week;
    Results results;
    Waiting waiting;
    std::string allResultsUrl;
    json::Nullable<std::string> calendarUrl;

    bool operator==(const MarketingHomeResponse&) const = default;
};

// The first list names the base, the second the type's own members. A field added to AiInsight
// needs no change here, but one added to a single answer type must go into its second list.
BOOST_DESCRIBE_STRUCT(InsightsAiResponse, (marketing::AiInsight), ())
BOOST_DESCRIBE_STRUCT(ReadinessTickResponse, (marketing::AiInsight), ())
BOOST_DESCRIBE_STRUCT(AiPanelJoinResponse, (marketing::AiInsight), ())
BOOST_DESCRIBE_STRUCT(ReadinessTickBody, (), (item, done))
BOOST_DESCRIBE_STRUCT(AiPanelJoinBody, (), (category, city, country))
BOOST_DESCRIBE_STRUCT(InsightsEmailsResponse, (marketing::EmailDigest), ())
BOOST_DESCRIBE_STRUCT(InsightsEmailsSaveResponse, (marketing::EmailDigest), ())
BOOST_DESCRIBE_STRUCT(InsightsEmailsSaveBody, (), (on))
BOOST_DESCRIBE_STRUCT(MarketingHomeResponse::WeekItem, (),
                      (kind, id, date, time, at, state, title, networks, by, people, count, webUrl))
BOOST_DESCRIBE_STRUCT(MarketingHomeResponse::Results::Emails, (), (rate, sent))
BOOST_DESCRIBE_STRUCT(MarketingHomeResponse::Results::Social, (), (reach, posts))
BOOST_DESCRIBE_STRUCT(MarketingHomeResponse::Results::Reviews, (), (count))
BOOST_DESCRIBE_STRUCT(MarketingHomeResponse::Results::Sales, (), (total, emails, posts, currency))
BOOST_DESCRIBE_STRUCT(MarketingHomeResponse::Results, (), (days, emails, social, reviews, sales))
BOOST_DESCRIBE_STRUCT(MarketingHomeResponse::Waiting, (), (reviews, posts, textYes))
BOOST_DESCRIBE_STRUCT(MarketingHomeResponse, (),
                      (timeZone, today, week, results, waiting, allResultsUrl, calendarUrl))

} // namespace tandro
