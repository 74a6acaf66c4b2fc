#pragma once

#include "base/json/json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Edits applied to one version of the site: text replacements and structured operations; a step of any other
// kind goes back to the service as it came.

namespace tandro {

namespace studio_edit {

/// A text replacement. `kind` is written as stored.
struct Text {
    std::string id;
    std::string kind;
    std::string loc;
    std::string before;
    std::string after;
    std::optional<std::string> path;
    /// Which occurrence of the text is meant.
    std::optional<std::int64_t> nth;
    std::optional<std::string> lang;

    bool operator==(const Text&) const = default;
};

/// A structured operation, with its arguments as the service defines them.
struct Op {
    std::string id;
    std::string kind;
    json::Object op;
    std::string label;

    bool operator==(const Op&) const = default;
};

BOOST_DESCRIBE_STRUCT(Text, (), (id, kind, loc, before, after, path, nth, lang))
BOOST_DESCRIBE_STRUCT(Op, (), (id, kind, op, label))

} // namespace studio_edit

struct StudioEditsBody {
    struct Step : json::TaggedUnion<"kind", json::Case<"text", studio_edit::Text>,
                                    json::Case<"op", studio_edit::Op>> {
        using TaggedUnion::TaggedUnion;
        using Text = studio_edit::Text;
        using Op = studio_edit::Op;
    };

    std::string versionId;
    std::vector<Step> steps;
    std::optional<std::string> message;

    bool operator==(const StudioEditsBody&) const = default;
};

struct StudioEditsResponse {
    json::Nullable<std::string> versionId;

    bool operator==(const StudioEditsResponse&) const = default;
};

BOOST_DESCRIBE_STRUCT(StudioEditsBody, (), (versionId, steps, message))
BOOST_DESCRIBE_STRUCT(StudioEditsResponse, (), (versionId))

} // namespace tandro
