/*
 * Declares plain structs, unions and an open string whose C++ types state the rules the codec
 * follows. A plain member is required, a std::optional one is left out when empty, and a Nullable
 * one is written as null. The Boost.Describe lists give the keys and the order in which they are
 * written, while the unions name their cases as template arguments. Defaulted operator== lets the
 * tests compare decoded objects whole.
 */
#pragma once

// Small wire types the codec tests are built around, declared the way the wire models declare theirs.

#include "base/json/json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tandro::json::test {

struct Role : OpenString<Role> {
    using OpenString::OpenString;
    static constexpr Constant owner{"owner"};
    static constexpr Constant moneyTrouble{"money_trouble"};
    // union is a C++ keyword, hence the underscore in the name; the text is plain "union".
    static constexpr Constant union_{"union"};
    static constexpr Constant draft{"draft"};
    // A second name for the text of draft, so the two constants compare equal.
    static constexpr Constant draft_{"draft"};
    // The tests read this list by index, with draft at 3 and draft_ at 4, so its order and the
    // repeated text matter.
    static constexpr std::array known{owner, moneyTrouble, union_, draft, draft_};
};

struct Member {
    struct Org {
        std::string id;
        Role role;
        bool operator==(const Org&) const = default;
    };

    std::string name;
    std::int64_t count;
    double score;
    bool active;
    std::optional<std::string> note;
    Nullable<std::int64_t> limit;
    std::vector<Org> orgs;
    // default is a C++ keyword; the key on the wire is "default", without the underscore.
    std::string default_;
    bool operator==(const Member&) const = default;
};

struct Empty {
    bool operator==(const Empty&) const = default;
};

struct Numbers {
    std::vector<Nullable<double>> values;
    // Two levels of optional with different meanings: an empty outer one leaves the key out, an
    // empty element is written as null in its place.
    std::optional<std::vector<std::optional<std::int64_t>>> counts;
    bool operator==(const Numbers&) const = default;
};

struct FreeForm {
    // Required, yet null is a valid value here; decoding fails just when the key is missing.
    Value any;
    std::optional<Value> maybe;
    std::map<std::string, Value> preview;
    std::optional<std::map<std::string, std::string>> labels;
    bool operator==(const FreeForm&) const = default;
};

namespace card {
struct Text {
    // Holds the tag as a normal field, listed first so that it is written first.
    std::string type;
    std::string text;
    bool operator==(const Text&) const = default;
};
struct Proposal {
    struct ProposalType {
        std::string id;
        std::int64_t amount;
        bool operator==(const ProposalType&) const = default;
    };
    std::string type;
    ProposalType proposal;
    bool operator==(const Proposal&) const = default;
};
// Boost.Describe finds a description through the type's own namespace, so these lines stay inside
// card, after the structs they describe.
BOOST_DESCRIBE_STRUCT(Text, (), (type, text))
BOOST_DESCRIBE_STRUCT(Proposal::ProposalType, (), (id, amount))
BOOST_DESCRIBE_STRUCT(Proposal, (), (type, proposal))
} // namespace card

struct Card : TaggedUnion<"type", Case<"text", card::Text>, Case<"proposal", card::Proposal>> {
    using TaggedUnion::TaggedUnion;
    using Text = card::Text;
    using Proposal = card::Proposal;
};

struct Message {
    std::vector<Card> cards;
    // A null here decodes to the Unknown case, unlike in extra, where null means absent.
    Card main;
    std::optional<Card> extra;
    bool operator==(const Message&) const = default;
};

namespace space {
struct Variant1 {
    bool open;
    std::optional<std::string> personalEmail;
    bool operator==(const Variant1&) const = default;
};
struct Variant2 {
    bool open;
    std::string reason;
    bool hasPasskey;
    std::optional<std::string> personalEmail;
    bool operator==(const Variant2&) const = default;
};
BOOST_DESCRIBE_STRUCT(Variant1, (), (open, personalEmail))
BOOST_DESCRIBE_STRUCT(Variant2, (), (open, reason, hasPasskey, personalEmail))
} // namespace space

struct Space : UntaggedUnion<space::Variant1, space::Variant2> {
    using UntaggedUnion::UntaggedUnion;
    using Variant1 = space::Variant1;
    using Variant2 = space::Variant2;
    // Positions in the template argument list, in the order to try: 1 is Variant2, then 0 is
    // Variant1. An object that fits Variant2 also fits Variant1, so the stricter one has to go
    // first or reason and hasPasskey would be lost.
    static constexpr std::array<std::size_t, 2> tryOrder{1, 0};
};

// A JSON string and a JSON array can't be mistaken for one another, so no tryOrder is needed.
struct Recipient : UntaggedUnion<std::string, std::vector<std::string>> {
    using UntaggedUnion::UntaggedUnion;
};

struct Query {
    std::optional<std::string> q;
    std::optional<std::vector<std::int64_t>> a;
    std::optional<bool> b;
    Nullable<std::string> c;
    std::optional<double> ratio;
    std::optional<std::map<std::string, std::string>> nested;
    std::optional<Role> role;
    bool operator==(const Query&) const = default;
};

/// Fields from a class template on the type itself: two types of one shape that stay apart.
template <class Self> struct Head {
    std::string id;
    std::optional<std::string> note;
    bool operator==(const Head&) const = default;
    // Head is a template, so it is described from inside the class; the struct macro used below
    // takes a finished type.
    BOOST_DESCRIBE_CLASS(Head, (), (id, note), (), ())
};

struct Short : Head<Short> {
    bool operator==(const Short&) const = default;
};

/// The head's fields first, then its own; a second base after the first.
struct Long : Head<Long>, Query {
    std::int64_t count;
    bool operator==(const Long&) const = default;
};

// The second argument lists the bases. Without Head<Short> there, id and note would not be seen as
// fields of Short, whose own list is empty.
BOOST_DESCRIBE_STRUCT(Member::Org, (), (id, role))
BOOST_DESCRIBE_STRUCT(Member, (), (name, count, score, active, note, limit, orgs, default_))
BOOST_DESCRIBE_STRUCT(Empty, (), ())
BOOST_DESCRIBE_STRUCT(Numbers, (), (values, counts))
BOOST_DESCRIBE_STRUCT(FreeForm, (), (any, maybe, preview, labels))
BOOST_DESCRIBE_STRUCT(Message, (), (cards, main, extra))
BOOST_DESCRIBE_STRUCT(Query, (), (q, a, b, c, ratio, nested, role))
BOOST_DESCRIBE_STRUCT(Short, (Head<Short>), ())
BOOST_DESCRIBE_STRUCT(Long, (Head<Long>, Query), (count))

} // namespace tandro::json::test
