#pragma once

#include "base/json/json.hpp"
#include "base/time/wall_time.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandro {

/// An action the assistant proposes and the owner approves, denies or undoes. Every wire form of the action
/// reaches it through JSON (`from`), matched by key, so unknown keys of those forms are dropped.
struct Proposal {
    /// What the action was based on.
    struct Source {
        std::string kind;
        std::string id;
        /// The sender's name, when known.
        std::optional<std::string> name;
        std::string quote;

        bool operator==(const Source&) const = default;
    };

    /// The `actionId` of the decision calls.
    std::string id;
    /// Dotted, as the service names it ("invoice.create"); any text.
    std::string kind;
    std::string title;
    json::Object preview;
    /// "pending" while it waits; other states are carried unchanged.
    std::string status;
    /// Sent back unchanged with an approval.
    std::string hash;
    /// Written after reading outside content; the card warns while it waits.
    bool tainted = false;
    std::optional<Source> source;
    std::optional<std::string> result;
    std::optional<std::string> resultRef;
    std::string createdAt;
    std::optional<std::string> expiresAt;
    std::optional<double> tier;
    /// ISO 8601; a done action may be undone until then.
    std::optional<std::string> undoUntil;

    bool operator==(const Proposal&) const = default;

    [[nodiscard]] bool isPending() const { return status == "pending"; }
    /// Approving it asks the device owner first.
    [[nodiscard]] bool isMoney() const;
    [[nodiscard]] bool canUndo(WallTime now) const;
    /// At most four summary lines for the card.
    [[nodiscard]] std::vector<std::string> previewLines() const;

    /// "dueDate" → "Due date", "customer_name" → "Customer name".
    static std::string label(std::string_view key);

    /// The proposal read back from any wire form's JSON, or none.
    template <class T> static std::optional<Proposal> from(const T& value) {
        try {
            return fromJSON(json::encode(value));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    static std::optional<Proposal> fromJSON(std::string_view json);

    /// The (id, name) of an upload answer's `attachment` member, or none.
    template <class T>
    static std::optional<std::pair<std::string, std::string>> fromAttachment(const T& value) {
        try {
            return attachmentFromJSON(json::encode(value));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    static std::optional<std::pair<std::string, std::string>> attachmentFromJSON(std::string_view json);

    /// A number as a preview line writes it: whole numbers without a point (when they fit 64 bits), others in
    /// the shortest form that reads back.
    static std::string number(double value);
};

BOOST_DESCRIBE_STRUCT(Proposal::Source, (), (kind, id, name, quote))
BOOST_DESCRIBE_STRUCT(Proposal, (),
                      (id, kind, title, preview, status, hash, tainted, source, result, resultRef, createdAt,
                       expiresAt, tier, undoUntil))

} // namespace tandro

extern template struct tandro::json::Codec<tandro::Proposal>;
