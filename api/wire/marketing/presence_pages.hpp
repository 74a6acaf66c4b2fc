/*
 * Plain value types carry the JSON of the marketing calls, and the descriptors beside them let
 * generic code walk their fields. Types named Response hold answers, while the Body and Query
 * types hold what is sent. A list answer supplies what later calls need: a review's draft id goes
 * into a reply or a redraft, and a tile key goes into a new campaign. Post and campaign actions
 * wrap the same Post or Campaign that the lists carry, so one shape serves both. A field takes
 * part in that walk only if its BOOST_DESCRIBE_STRUCT line names it.
 */
#pragma once

#include "api/wire/inbox/inbox_drafts.hpp"
#include "api/wire/inbox/inbox_reply.hpp"
#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The marketing pages: reviews with replies and reply drafts, social posts and their actions, and e-mail
// campaigns. Answers write an absent optional as null; request bodies and queries leave it out.

namespace tandro {

// The defaulted comparison covers every member in declaration order and the reviews element by
// element, so the same reviews in another order make two unequal answers. The flags and counts
// have no initialisers: build an empty one with {} to get false and 0, since a plain local
// declaration leaves them indeterminate.
struct MarketingReviewsResponse {
    struct Review {
        // The pattern of every OpenString type here. The struct passes itself as the template
        // argument, and its constants have the base's Constant type because a class is still
        // incomplete inside its own body and can't hold a constexpr member of itself. The size of
        // `known` is deduced from its list, so a new value needs both a constant and an entry
        // there; leaving out the entry still compiles.
        struct Source : json::OpenString<Source> {
            using OpenString::OpenString;
            static constexpr Constant google{"google"};
            static constexpr std::array known{google};
        };
        struct State : json::OpenString<State> {
            using OpenString::OpenString;
            static constexpr Constant answered{"answered"};
            static constexpr Constant drafted{"drafted"};
            // The wire spelling is the string, not the identifier: needsYou travels as
            // "needs_you". Renaming the constant is harmless to the JSON, but changing the string
            // is not.
            static constexpr Constant needsYou{"needs_you"};
            static constexpr Constant waiting{"waiting"};
            static constexpr Constant done{"done"};
            static constexpr std::array known{answered, drafted, needsYou, waiting, done};
        };
        struct Reply {
            std::string text;
            std::string at;

            bool operator==(const Reply&) const = default;
        };
        // Not the same type as inbox::Draft, which the redraft answer carries. The two don't
        // convert into each other through anything declared here, so code that puts a fresh draft
        // into a review copies field by field.
        struct Draft {
            /// Sent back as `draftId` and `replaceDraftId`.
            std::string id;
            std::string text;
            /// The assistant wrote it.
            bool tandro;

            bool operator==(const Draft&) const = default;
        };

        std::string id;
        Source source;
        json::Nullable<std::string> author;
        /// Stars out of 5.
        json::Nullable<std::int64_t> rating;
        std::string text;
        std::string at;
        State state;
        // Separate from `reply`, and nothing in the type ties the two together. Test `reply`
        // itself for null before reading its text, rather than relying on this flag.
        bool replied;
        json::Nullable<Reply> reply;
        json::Nullable<Draft> draft;
        bool needsPerson;

        bool operator==(const Review&) const = default;
    };

    /// A Google listing is connected.
    bool google;
    // A double, unlike the whole stars of a single review: 4.6 fits here but not there. Equality
    // on it is exact, so 4.6 and 4.61 make two answers differ.
    json::Nullable<double> rating;
    json::Nullable<std::int64_t> reviewCount;
    std::int64_t recent;
    std::int64_t before;
    std::int64_t waiting;
    json::Nullable<std::string> oldestWaitingAt;
    std::int64_t requestsSent;
    bool canReply;
    bool canDraft;
    std::vector<Review> reviews;
    std::string connectUrl;
    std::string webUrl;

    bool operator==(const MarketingReviewsResponse&) const = default;
};

// `text` is required even when `draftId` is set, so sending a draft unchanged means filling in
// both its text and its id. Once the text has been edited, the id must be left empty.
struct MarketingReviewReplyBody {
    std::string text;
    /// The draft sent unchanged, left out otherwise.
    std::optional<std::string> draftId;

    bool operator==(const MarketingReviewReplyBody&) const = default;
};

/// The inbox's reply answer, declared under its own name.
struct MarketingReviewReplyResponse {
    using Outcome = inbox::Outcome;
    using Guard = inbox::Guard;

    // These fields are spelled out here and not inherited; only the types of `outcome` and `guard`
    // are shared with the inbox. A field added to the inbox's answer has to be added here and to
    // the descriptor below as well.
    Outcome outcome;
    json::Nullable<std::string> messageId;
    json::Nullable<std::string> sendAfter;
    std::string message;
    json::Nullable<Guard> guard;

    bool operator==(const MarketingReviewReplyResponse&) const = default;
};

/// Without a draft to replace it is {}.
struct MarketingReviewDraftBody {
    std::optional<std::string> replaceDraftId;

    bool operator==(const MarketingReviewDraftBody&) const = default;
};

// The draft is wrapped in an object under the key `draft`, not answered bare. The alias makes the
// inbox's type reachable as MarketingReviewDraftResponse::Draft.
struct MarketingReviewDraftResponse {
    using Draft = inbox::Draft;

    Draft draft;

    bool operator==(const MarketingReviewDraftResponse&) const = default;
};

namespace social {

/// The state of a post, or of a post on one network.
struct Shown : json::OpenString<Shown> {
    using OpenString::OpenString;
    static constexpr Constant draft{"draft"};
    static constexpr Constant waiting{"waiting"};
    static constexpr Constant scheduled{"scheduled"};
    static constexpr Constant posting{"posting"};
    static constexpr Constant out{"out"};
    static constexpr Constant bad{"bad"};
    static constexpr Constant skipped{"skipped"};
    static constexpr Constant paused{"paused"};
    static constexpr std::array known{draft, waiting, scheduled, posting, out, bad, skipped, paused};
};

/// One post, as the list and each action answer with it. Every field is written, absent ones as null.
struct Post {
    using Shown = social::Shown;
    // The approval step, kept apart from `shown`. Both have a "draft", but they are distinct types
    // with their own lists: "waiting_approval" belongs here, while "waiting" and "scheduled"
    // belong to Shown.
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant draft{"draft"};
        static constexpr Constant waitingApproval{"waiting_approval"};
        static constexpr Constant approved{"approved"};
        static constexpr Constant done{"done"};
        static constexpr std::array known{draft, waitingApproval, approved, done};
    };
    /// The post on one network.
    struct Network {
        using Shown = social::Shown;

        std::string network;
        // Can be null for one network, whereas the post's own `shown` is always a value. Code that
        // handles both must check for null only here.
        json::Nullable<Shown> shown;
        json::Nullable<std::string> url;
        json::Nullable<std::string> publishedAt;
        json::Nullable<std::string> reason;

        bool operator==(const Network&) const = default;
    };

    std::string id;
    std::string text;
    std::string title;
    // The state of the post as a whole; each entry in `networks` has its own. A post can therefore
    // carry one overall state and, say, "out" on one network and "bad" on another, with the reason
    // kept in that network's entry.
    Shown shown;
    Status status;
    json::Nullable<std::string> date;
    json::Nullable<std::string> time;
    json::Nullable<std::string> dueAt;
    std::vector<Network> networks;
    json::Nullable<std::string> createdBy;
    json::Nullable<std::string> approvedBy;
    std::string origin;
    json::Nullable<std::string> link;
    std::int64_t photos;
    /// Gone out; no action is offered on it.
    bool out;
    std::string webUrl;

    bool operator==(const Post&) const = default;
};

// The macro declares functions that are found through the type's namespace, so it must stand in
// the namespace of the struct, here `social`, before that closes. A nested type such as
// Post::Network needs its own line; describing Post doesn't describe it.
BOOST_DESCRIBE_STRUCT(Post::Network, (), (network, shown, url, publishedAt, reason))
BOOST_DESCRIBE_STRUCT(Post, (),
                      (id, text, title, shown, status, date, time, dueAt, networks, createdBy, approvedBy,
                       origin, link, photos, out, webUrl))

// When a new post goes out; each payload keeps its "kind" as stored.
struct Next {
    // Nothing here fills this in: Next{} holds an empty string. Code that builds a payload by hand
    // sets it to the tag of its case, "next" for this one, "at" for At and "none" for None.
    std::string kind;

    bool operator==(const Next&) const = default;
};
// Date and time are both plain strings, so the type has no way to say that one of them is missing.
// A post without a fixed time uses Next or None instead.
struct At {
    std::string kind;
    std::string date;
    std::string time;

    bool operator==(const At&) const = default;
};
struct None {
    std::string kind;

    bool operator==(const None&) const = default;
};

BOOST_DESCRIBE_STRUCT(Next, (), (kind))
BOOST_DESCRIBE_STRUCT(At, (), (kind, date, time))
BOOST_DESCRIBE_STRUCT(None, (), (kind))

/// The answer of a post action.
struct PostAnswer {
    using Post = social::Post;

    Post post;

    bool operator==(const PostAnswer&) const = default;
};

// PostAnswer is described once here, and the action responses further down name it as their base
// instead of listing `post` again.
BOOST_DESCRIBE_STRUCT(PostAnswer, (), (post))

} // namespace social

struct MarketingSocialPostsQuery {
    struct Show : json::OpenString<Show> {
        using OpenString::OpenString;
        static constexpr Constant all{"all"};
        static constexpr Constant drafts{"drafts"};
        static constexpr Constant scheduled{"scheduled"};
        static constexpr Constant out{"out"};
        static constexpr Constant failed{"failed"};
        static constexpr std::array known{all, drafts, scheduled, out, failed};
    };

    // Leaving this empty and setting it to Show::all are different values: the first drops the
    // parameter from the query, the second sends "all". They also compare unequal.
    std::optional<Show> show;

    bool operator==(const MarketingSocialPostsQuery&) const = default;
};

struct MarketingSocialPostsResponse {
    // The e-mail campaigns answer declares its own Plan with the same two values. They are
    // unrelated types, so a new plan has to be added in both places.
    struct Plan : json::OpenString<Plan> {
        using OpenString::OpenString;
        static constexpr Constant free{"free"};
        static constexpr Constant plus{"plus"};
        static constexpr std::array known{free, plus};
    };
    struct Account {
        std::string id;
        /// A plain network name ("facebook", "instagram"...).
        std::string network;
        std::string name;
        json::Nullable<std::string> handle;
        std::string state;

        bool operator==(const Account&) const = default;
    };
    // Two separate permissions: being able to draft doesn't imply being able to publish, so check
    // the one that fits the action.
    struct Can {
        bool draft;
        bool publish;

        bool operator==(const Can&) const = default;
    };
    using Post = social::Post;

    std::string timeZone;
    std::string today;
    Plan plan;
    std::string month;
    std::int64_t used;
    /// The month's allowance of posts; none when there is no cap.
    json::Nullable<std::int64_t> limit;
    std::vector<Account> accounts;
    Can can;
    std::vector<Post> posts;
    std::string webUrl;

    bool operator==(const MarketingSocialPostsResponse&) const = default;
};

struct MarketingSocialPostNewBody {
    // The value of "kind" picks the payload: "at" selects social::At with its date and time, while
    // "next" and "none" select payloads that hold nothing but the kind. The aliases let callers
    // write When::At without naming the social namespace. A new case needs a payload struct, its
    // descriptor and a Case entry with a unique tag.
    struct When : json::TaggedUnion<"kind", json::Case<"next", social::Next>, json::Case<"at", social::At>,
                                    json::Case<"none", social::None>> {
        using TaggedUnion::TaggedUnion;
        using Next = social::Next;
        using At = social::At;
        using None = social::None;
    };
    struct Intent : json::OpenString<Intent> {
        using OpenString::OpenString;
        static constexpr Constant draft{"draft"};
        static constexpr Constant approval{"approval"};
        static constexpr Constant schedule{"schedule"};
        static constexpr std::array known{draft, approval, schedule};
    };

    std::string text;
    // The one field that may be left out. An empty string still counts as set and is not the same
    // as no link.
    std::optional<std::string> link;
    std::vector<std::string> accountIds;
    When when;
    Intent intent;

    bool operator==(const MarketingSocialPostNewBody&) const = default;
};

// This and the next two add no fields; they give each call its own type while code written for
// PostAnswer accepts them all. The defaulted comparison compares the base part, which is the post.
// As aggregates with a base they take an extra pair of braces: {{post}}.
struct MarketingSocialPostNewResponse : social::PostAnswer {
    bool operator==(const MarketingSocialPostNewResponse&) const = default;
};
struct MarketingSocialPostApproveResponse : social::PostAnswer {
    bool operator==(const MarketingSocialPostApproveResponse&) const = default;
};
struct MarketingSocialPostEditResponse : social::PostAnswer {
    bool operator==(const MarketingSocialPostEditResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct MarketingSocialPostApproveBody {
    bool operator==(const MarketingSocialPostApproveBody&) const = default;
};

/// Only what changes; absent fields are left out.
struct MarketingSocialPostEditBody {
    // An empty string is a value, not an absence: setting this to "" sends an empty text, while
    // leaving it unset sends no text key. `date` and `time` are independent, so a new time can go
    // alone. Link and accounts have no field here, so an edit can't carry them.
    std::optional<std::string> text;
    std::optional<std::string> date;
    std::optional<std::string> time;

    bool operator==(const MarketingSocialPostEditBody&) const = default;
};

// Unlike the other post actions this answers with no post, so it doesn't derive from PostAnswer,
// and a caller must drop its own copy by the id it asked for.
struct MarketingSocialPostDeleteResponse {
    bool deleted;

    bool operator==(const MarketingSocialPostDeleteResponse&) const = default;
};

namespace email_campaign {

/// One campaign, as the list and every campaign answer carry it.
struct Campaign {
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant draft{"draft"};
        static constexpr Constant review{"review"};
        static constexpr Constant scheduled{"scheduled"};
        static constexpr Constant sending{"sending"};
        static constexpr Constant paused{"paused"};
        static constexpr Constant sent{"sent"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr Constant held{"held"};
        static constexpr Constant waiting{"waiting"};
        static constexpr std::array known{draft, review,    scheduled, sending, paused,
                                          sent,  cancelled, held,      waiting};
    };
    // Held as one nullable group in the campaign, so the four counts are present or absent
    // together. A present group full of zeros is different from null.
    struct Numbers {
        std::int64_t sent;
        std::int64_t total;
        std::int64_t clicked;
        std::int64_t unsubscribed;

        bool operator==(const Numbers&) const = default;
    };
    /// What the service allows on the campaign now.
    struct Action : json::OpenString<Action> {
        using OpenString::OpenString;
        static constexpr Constant edit{"edit"};
        static constexpr Constant schedule{"schedule"};
        static constexpr Constant unschedule{"unschedule"};
        static constexpr Constant pause{"pause"};
        static constexpr Constant resume{"resume"};
        static constexpr Constant cancel{"cancel"};
        // `delete` is a C++ keyword, hence the underscore; the wire value is plain "delete".
        static constexpr Constant delete_{"delete"};
        static constexpr Constant duplicate{"duplicate"};
        static constexpr std::array known{edit,   schedule, unschedule, pause,
                                          resume, cancel,   delete_,    duplicate};
    };

    std::string id;
    std::string name;
    Status status;
    json::Nullable<std::string> holdReason;
    json::Nullable<std::string> sendAt;
    json::Nullable<std::string> date;
    json::Nullable<std::string> time;
    std::int64_t reserved;
    json::Nullable<Numbers> numbers;
    json::Nullable<std::string> subject;
    // Look for the action in this list before offering it, rather than working it out from
    // `status`. An empty list means nothing is offered.
    std::vector<Action> actions;
    std::string createdAt;
    std::string updatedAt;
    json::Nullable<std::string> startedAt;
    json::Nullable<std::string> finishedAt;
    std::string webUrl;

    bool operator==(const Campaign&) const = default;
};

/// A campaign in full, with its language versions, audience and checks.
struct Detail {
    using Campaign = email_campaign::Campaign;
    struct Version {
        std::string language;
        std::string subject;
        std::string preheader;

        bool operator==(const Version&) const = default;
    };
    // Null checks on the detail and a Checks with two empty lists are different values: the first
    // has no result to read, the second has a result with nothing listed.
    struct Checks {
        /// Must be fixed before sending.
        std::vector<std::string> fix;
        std::vector<std::string> look;

        bool operator==(const Checks&) const = default;
    };
    struct Suggested {
        std::string date;
        std::string time;

        bool operator==(const Suggested&) const = default;
    };

    Campaign campaign;
    std::vector<Version> versions;
    json::Nullable<std::int64_t> people;
    json::Nullable<Checks> checks;
    std::int64_t left;
    // Never null, unlike `people` and `checks`, so its date and time can be read without a test.
    Suggested suggested;

    bool operator==(const Detail&) const = default;
};

/// The campaign after a send or a cancel.
struct CampaignAnswer {
    using Campaign = email_campaign::Campaign;

    Campaign campaign;

    bool operator==(const CampaignAnswer&) const = default;
};

// Described inside `email_campaign` for the same lookup reason as the social types. The nested
// structs get their own lines, while Status and Action get none, as they are OpenString types and
// have no fields of their own.
BOOST_DESCRIBE_STRUCT(Campaign::Numbers, (), (sent, total, clicked, unsubscribed))
BOOST_DESCRIBE_STRUCT(Campaign, (),
                      (id, name, status, holdReason, sendAt, date, time, reserved, numbers, subject, actions,
                       createdAt, updatedAt, startedAt, finishedAt, webUrl))
BOOST_DESCRIBE_STRUCT(Detail::Version, (), (language, subject, preheader))
BOOST_DESCRIBE_STRUCT(Detail::Checks, (), (fix, look))
BOOST_DESCRIBE_STRUCT(Detail::Suggested, (), (date, time))
BOOST_DESCRIBE_STRUCT(Detail, (), (campaign, versions, people, checks, left, suggested))
BOOST_DESCRIBE_STRUCT(CampaignAnswer, (), (campaign))

/// The kinds of e-mail a new campaign can be.
struct TileKey : json::OpenString<TileKey> {
    using OpenString::OpenString;
    static constexpr Constant offer{"offer"};
    static constexpr Constant products{"products"};
    static constexpr Constant newsletter{"newsletter"};
    static constexpr Constant blank{"blank"};
    static constexpr std::array known{offer, products, newsletter, blank};
};

} // namespace email_campaign

struct MarketingEmailCampaignsResponse {
    struct Plan : json::OpenString<Plan> {
        using OpenString::OpenString;
        static constexpr Constant free{"free"};
        static constexpr Constant plus{"plus"};
        static constexpr std::array known{free, plus};
    };
    struct Can {
        bool draft;
        bool send;

        bool operator==(const Can&) const = default;
    };
    using Campaign = email_campaign::Campaign;

    std::string timeZone;
    Plan plan;
    std::string month;
    std::int64_t used;
    // A plain number with no null form, unlike the social posts' `limit`, so "no cap" can't be
    // expressed here.
    std::int64_t limit;
    bool paused;
    Can can;
    std::vector<Campaign> campaigns;
    std::string newUrl;
    std::string webUrl;

    bool operator==(const MarketingEmailCampaignsResponse&) const = default;
};

struct MarketingEmailNewResponse {
    // One choice offered for a new campaign. `key` says which kind it is, and the other fields are
    // its content; `offer` and `month` can be null, while `products` has only an empty list for
    // having none.
    struct Tile {
        using Key = email_campaign::TileKey;
        struct Offer {
            std::string title;
            json::Nullable<std::string> code;
            json::Nullable<std::string> endsOn;

            bool operator==(const Offer&) const = default;
        };

        Key key;
        json::Nullable<Offer> offer;
        std::vector<std::string> products;
        /// 1 is January.
        json::Nullable<std::int64_t> month;

        bool operator==(const Tile&) const = default;
    };
    struct Language {
        std::string value;
        bool checked;

        bool operator==(const Language&) const = default;
    };
    /// The assistant's writing help.
    struct Tandro {
        bool on;
        bool used;
        bool held;

        bool operator==(const Tandro&) const = default;
    };

    std::vector<Tile> tiles;
    std::vector<Language> languages;
    Tandro tandro;

    bool operator==(const MarketingEmailNewResponse&) const = default;
};

// `Tile` means just the key here, not the full MarketingEmailNewResponse::Tile. The offer,
// products and month shown on the tile are not sent back, only which kind was picked. Languages
// are likewise bare strings without the `checked` flag.
struct MarketingEmailCampaignNewBody {
    using Tile = email_campaign::TileKey;
    struct Writer : json::OpenString<Writer> {
        using OpenString::OpenString;
        // `template` is a keyword, so the constant carries an underscore while the wire value
        // stays "template".
        static constexpr Constant template_{"template"};
        static constexpr Constant tandro{"tandro"};
        static constexpr std::array known{template_, tandro};
    };

    Tile tile;
    std::vector<std::string> languages;
    Writer writer;

    bool operator==(const MarketingEmailCampaignNewBody&) const = default;
};

// A new campaign and an opened one answer with the same full detail but remain separate types, so
// neither can be passed where the other is expected. Shared code can take an
// email_campaign::Detail reference.
struct MarketingEmailCampaignNewResponse : email_campaign::Detail {
    bool operator==(const MarketingEmailCampaignNewResponse&) const = default;
};
struct MarketingEmailCampaignResponse : email_campaign::Detail {
    bool operator==(const MarketingEmailCampaignResponse&) const = default;
};

/// Without `at` it is {} and the campaign goes out now.
struct MarketingEmailCampaignSendBody {
    struct At {
        std::string date;
        std::string time;

        bool operator==(const At&) const = default;
    };

    // Date and time sit in one optional, so a send can't carry one without the other. A caller
    // that means to plan a send must make sure this is set, since forgetting it yields {} and an
    // immediate send. Its At has no `kind`, unlike social::At.
    std::optional<At> at;

    bool operator==(const MarketingEmailCampaignSendBody&) const = default;
};

struct MarketingEmailCampaignSendResponse : email_campaign::CampaignAnswer {
    bool operator==(const MarketingEmailCampaignSendResponse&) const = default;
};

/// Writes {} and reads from any JSON.
struct MarketingEmailCampaignCancelBody {
    bool operator==(const MarketingEmailCampaignCancelBody&) const = default;
};

struct MarketingEmailCampaignCancelResponse : email_campaign::CampaignAnswer {
    bool operator==(const MarketingEmailCampaignCancelResponse&) const = default;
};

// Each list must follow its struct: a misspelt or removed member fails to compile, but a newly
// added one that isn't listed goes unnoticed by code that walks the descriptors. For the derived
// responses the first list names the base and the second is empty, so their fields are reached
// through that base. The empty bodies are described too, which marks them as types with no members
// rather than undescribed ones.
BOOST_DESCRIBE_STRUCT(MarketingReviewsResponse::Review::Reply, (), (text, at))
BOOST_DESCRIBE_STRUCT(MarketingReviewsResponse::Review::Draft, (), (id, text, tandro))
BOOST_DESCRIBE_STRUCT(MarketingReviewsResponse::Review, (),
                      (id, source, author, rating, text, at, state, replied, reply, draft, needsPerson))
BOOST_DESCRIBE_STRUCT(MarketingReviewsResponse, (),
                      (google, rating, reviewCount, recent, before, waiting, oldestWaitingAt, requestsSent,
                       canReply, canDraft, reviews, connectUrl, webUrl))
BOOST_DESCRIBE_STRUCT(MarketingReviewReplyBody, (), (text, draftId))
BOOST_DESCRIBE_STRUCT(MarketingReviewReplyResponse, (), (outcome, messageId, sendAfter, message, guard))
BOOST_DESCRIBE_STRUCT(MarketingReviewDraftBody, (), (replaceDraftId))
BOOST_DESCRIBE_STRUCT(MarketingReviewDraftResponse, (), (draft))
BOOST_DESCRIBE_STRUCT(MarketingSocialPostsQuery, (), (show))
BOOST_DESCRIBE_STRUCT(MarketingSocialPostsResponse::Account, (), (id, network, name, handle, state))
BOOST_DESCRIBE_STRUCT(MarketingSocialPostsResponse::Can, (), (draft, publish))
BOOST_DESCRIBE_STRUCT(MarketingSocialPostsResponse, (),
                      (timeZone, today, plan, month, used, limit, accounts, can, posts, webUrl))
BOOST_DESCRIBE_STRUCT(MarketingSocialPostNewBody, (), (text, link, accountIds, when, intent))
BOOST_DESCRIBE_STRUCT(MarketingSocialPostNewResponse, (social::PostAnswer), ())
BOOST_DESCRIBE_STRUCT(MarketingSocialPostApproveResponse, (social::PostAnswer), ())
BOOST_DESCRIBE_STRUCT(MarketingSocialPostEditResponse, (social::PostAnswer), ())
BOOST_DESCRIBE_STRUCT(MarketingSocialPostApproveBody, (), ())
BOOST_DESCRIBE_STRUCT(MarketingSocialPostEditBody, (), (text, date, time))
BOOST_DESCRIBE_STRUCT(MarketingSocialPostDeleteResponse, (), (deleted))
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignsResponse::Can, (), (draft, send))
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignsResponse, (),
                      (timeZone, plan, month, used, limit, paused, can, campaigns, newUrl, webUrl))
BOOST_DESCRIBE_STRUCT(MarketingEmailNewResponse::Tile::Offer, (), (title, code, endsOn))
BOOST_DESCRIBE_STRUCT(MarketingEmailNewResponse::Tile, (), (key, offer, products, month))
BOOST_DESCRIBE_STRUCT(MarketingEmailNewResponse::Language, (), (value, checked))
BOOST_DESCRIBE_STRUCT(MarketingEmailNewResponse::Tandro, (), (on, used, held))
BOOST_DESCRIBE_STRUCT(MarketingEmailNewResponse, (), (tiles, languages, tandro))
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignNewBody, (), (tile, languages, writer))
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignNewResponse, (email_campaign::Detail), ())
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignResponse, (email_campaign::Detail), ())
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignSendBody::At, (), (date, time))
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignSendBody, (), (at))
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignSendResponse, (email_campaign::CampaignAnswer), ())
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignCancelBody, (), ())
BOOST_DESCRIBE_STRUCT(MarketingEmailCampaignCancelResponse, (email_campaign::CampaignAnswer), ())

} // namespace tandro
