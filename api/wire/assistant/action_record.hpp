#pragma once

#include "base/json/json.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

// An action the assistant proposes, at every stage from proposal to undo. The cards of answers and streams,
// the decision answers and the pending list all carry this one record.

namespace tandro::assistant_wire {

/// `result`, `resultRef` and `decidedAt` are written as null when absent; `source`, `tier`, `undoUntil` and
/// `steps` are left out. The client turns it into its own proposal through this JSON form.
struct ActionRecord {
    /// Dotted, unlike most service values. A kind beginning "invoice." or "payment" moves money.
    struct Kind : json::OpenString<Kind> {
        using OpenString::OpenString;
        static constexpr Constant invoiceCreate{"invoice.create"};
        static constexpr Constant invoiceRemind{"invoice.remind"};
        static constexpr Constant bookingHours{"booking.hours"};
        static constexpr Constant productHidden{"product.hidden"};
        static constexpr Constant plan{"plan"};
        static constexpr Constant bookingCreate{"booking.create"};
        static constexpr Constant bookingMove{"booking.move"};
        static constexpr Constant enquiryReply{"enquiry.reply"};
        static constexpr Constant productStock{"product.stock"};
        static constexpr Constant productPrice{"product.price"};
        static constexpr Constant invoiceDraft{"invoice.draft"};
        static constexpr Constant emailDraft{"email.draft"};
        static constexpr Constant maprankCheck{"maprank.check"};
        static constexpr std::array known{
            invoiceCreate, invoiceRemind, bookingHours, productHidden, plan,       bookingCreate, bookingMove,
            enquiryReply,  productStock,  productPrice, invoiceDraft,  emailDraft, maprankCheck};
    };

    /// Where the action stands; a decision is offered only while "pending".
    struct Status : json::OpenString<Status> {
        using OpenString::OpenString;
        static constexpr Constant pending{"pending"};
        static constexpr Constant running{"running"};
        static constexpr Constant done{"done"};
        static constexpr Constant failed{"failed"};
        static constexpr Constant denied{"denied"};
        static constexpr Constant expired{"expired"};
        static constexpr Constant cancelled{"cancelled"};
        static constexpr Constant undoing{"undoing"};
        static constexpr Constant undone{"undone"};
        static constexpr std::array known{pending, running,   done,    failed, denied,
                                          expired, cancelled, undoing, undone};
    };

    /// The message the action rests on.
    struct Source {
        std::string kind;
        std::string id;
        /// Who wrote it, when known.
        json::Nullable<std::string> name;
        std::string quote;

        bool operator==(const Source&) const = default;
    };

    /// One step of the action with its outcome.
    struct Step {
        struct Status : json::OpenString<Status> {
            using OpenString::OpenString;
            static constexpr Constant done{"done"};
            static constexpr Constant failed{"failed"};
            static constexpr std::array known{done, failed};
        };

        Status status;
        json::Nullable<std::string> result;
        json::Nullable<std::string> ref;

        bool operator==(const Step&) const = default;
    };

    /// Used in the decision and web-link paths.
    std::string id;
    Kind kind;
    std::string title;
    /// Shown before the decision; an "amount" or "total" member marks an action that moves money.
    json::Object preview;
    Status status;
    /// Sent back unchanged with an approval.
    std::string hash;
    /// Written after reading outside content such as a customer's message.
    bool tainted;
    std::optional<Source> source;
    /// What was done, in a sentence.
    json::Nullable<std::string> result;
    json::Nullable<std::string> resultRef;
    // Dates below are carried as text; only `undoUntil` is ever read as an instant, by the client.
    std::string createdAt;
    std::string expiresAt;
    json::Nullable<std::string> decidedAt;
    std::optional<double> tier;
    std::optional<std::string> undoUntil;
    std::optional<std::vector<Step>> steps;

    bool operator==(const ActionRecord&) const = default;
};

BOOST_DESCRIBE_STRUCT(ActionRecord::Source, (), (kind, id, name, quote))
BOOST_DESCRIBE_STRUCT(ActionRecord::Step, (), (status, result, ref))
BOOST_DESCRIBE_STRUCT(ActionRecord, (),
                      (id, kind, title, preview, status, hash, tainted, source, result, resultRef, createdAt,
                       expiresAt, decidedAt, tier, undoUntil, steps))

} // namespace tandro::assistant_wire

// Compiled once, in action_record.cpp, for every card and answer that holds an action.
extern template struct tandro::json::Codec<tandro::assistant_wire::ActionRecord>;
