#pragma once

#include "base/json/json.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The approvals that the voice service reports during a live call: one message per change of an approval,
// and batch offers that cover several. Read with json::decode<VoiceApprovalMessage>(...) (text or a
// json::Value), likewise the card and the batch. Their top level is lenient: each key is read by itself, and
// a missing, null or malformed value takes the default noted at the member (only a value that is not an
// object fails). The nested records are strict: a required key missing or of the wrong kind fails the record,
// and with it only the member (or the whole list) that holds it.
namespace tandro {

/// A stretch of a text as byte offsets into its UTF-8, end exclusive, on character boundaries.
struct TextRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TextRange&) const = default;
};

/// The phase of one approval; the service sets it, the client never advances it.
enum class VoiceApprovalPhase {
    reading,
    listening,
    confirmed,
    sending,
    sent,
    declined,
    waiting,
    tap,
    editing,
    replaced,
    failed,
    gone,
    unknown, // any other text, and a phase that is missing or not text
};

std::string_view rawValue(VoiceApprovalPhase phase);
/// Exact, case-sensitive; none for text that is no raw value ("unknown" itself gives `unknown`).
std::optional<VoiceApprovalPhase> voiceApprovalPhaseFrom(std::string_view raw);
/// True for `sent` and `failed` only.
bool finished(VoiceApprovalPhase phase);

/// The answers a person gives to one approval by tapping; only its raw value goes on the wire.
enum class VoiceApprovalTapAction { approve, deny, edit, stop, undo, read, later };

std::string_view rawValue(VoiceApprovalTapAction action);
std::optional<VoiceApprovalTapAction> voiceApprovalTapActionFrom(std::string_view raw);

/// One label/value row of a card.
struct VoiceApprovalField {
    std::string label;
    std::string value;
    std::optional<bool> mono;
    std::optional<bool> changed;
    std::optional<std::string> note;
    bool operator==(const VoiceApprovalField&) const = default;
};
BOOST_DESCRIBE_STRUCT(VoiceApprovalField, (), (label, value, mono, changed, note))

/// What the card of one approval shows. Every member reads leniently; the default is given at each.
struct VoiceApprovalCard {
    /// UTF-16 code-unit offsets into `body`, end exclusive. (No member initializers in the records held as
    /// optionals here: clang cannot use them before the enclosing type is complete.)
    struct Span {
        std::int64_t start;
        std::int64_t end;
        bool operator==(const Span&) const = default;
    };
    struct Quote {
        std::string label;
        std::string text;
        bool operator==(const Quote&) const = default;
    };
    struct Buttons {
        std::string approve;
        std::string decline;
        bool edit = false;
        bool operator==(const Buttons&) const = default;
    };

    std::string id;                         // empty
    std::string kind;                       // empty
    std::string heading;                    // empty
    std::string risk = "normal";            // "normal"
    std::string tag;                        // empty
    std::vector<VoiceApprovalField> fields; // empty (one bad row empties it)
    std::optional<std::string> body;        // absent
    std::optional<std::int64_t> bodyMore;   // absent
    std::optional<Span> bodyChanged;        // absent
    std::optional<std::string> command;     // absent
    std::optional<std::string> context;     // absent
    std::optional<std::string> riskNote;    // absent
    std::optional<std::string> note;        // absent
    std::optional<Quote> quoted;            // absent
    std::vector<std::string> flags;         // empty
    Buttons buttons;                        // empty captions, edit false
    std::string summary;                    // empty
    std::string hash;                       // empty

    bool operator==(const VoiceApprovalCard&) const = default;

    /// `risk` is "high", exactly.
    bool highRisk() const { return risk == "high"; }
    /// The part of `body` that `bodyChanged` marks; none when either is absent, the span is empty, reversed,
    /// negative or past the body, or an end falls inside a character.
    std::optional<TextRange> bodyChangedRange() const;
};
BOOST_DESCRIBE_STRUCT(VoiceApprovalCard::Span, (), (start, end))
BOOST_DESCRIBE_STRUCT(VoiceApprovalCard::Quote, (), (label, text))
BOOST_DESCRIBE_STRUCT(VoiceApprovalCard::Buttons, (), (approve, decline, edit))

/// The current state of one approval. All messages about one approval carry its `id`; `seq` orders them.
struct VoiceApprovalMessage {
    /// What is being read aloud.
    struct Reading {
        std::vector<std::string> lines;
        std::int64_t line;
        std::string utterance;
        bool operator==(const Reading&) const = default;
    };
    /// One change made to the proposal.
    struct Change {
        std::string field;
        std::string from;
        std::string to;
        bool operator==(const Change&) const = default;
    };

    VoiceApprovalPhase phase = VoiceApprovalPhase::unknown; // unknown
    std::string id;                                         // empty
    std::int64_t seq = 0;                                   // 0
    /// Absent when the message leaves it out; the live state then keeps the previous card.
    std::optional<VoiceApprovalCard> card;
    std::string label;               // empty
    std::optional<std::string> help; // absent, as every member below
    std::optional<Reading> reading;
    std::optional<double> until;
    /// The countdown's length in milliseconds.
    std::optional<double> ms;
    std::optional<std::string> say;
    std::optional<std::string> purpose;
    std::optional<std::string> heard;
    std::optional<double> at;
    std::optional<std::string> result;
    std::optional<std::string> why;
    std::optional<std::string> replaces;
    std::optional<std::vector<Change>> changes; // one bad change leaves it absent
    std::optional<bool> undo;
    std::optional<bool> stop;
    std::optional<std::int64_t> more;

    bool operator==(const VoiceApprovalMessage&) const = default;

    /// Whether approving needs the owner check: `why` is "face-id", or the card is flagged "money" or its
    /// kind begins with "money.".
    bool needsOwnerCheck() const;
    /// The countdown's length in seconds: `ms` / 1000, at least 15 while listening and 10 while sending or
    /// declined; none without `ms`.
    std::optional<double> countdownTotal() const;
};
BOOST_DESCRIBE_STRUCT(VoiceApprovalMessage::Reading, (), (lines, line, utterance))
BOOST_DESCRIBE_STRUCT(VoiceApprovalMessage::Change, (), (field, from, to))

/// An offer that covers several approvals. Its phase is plain text: "offer" is an open offer, anything else
/// ends the batch.
struct VoiceApprovalBatchMessage {
    /// One approval the batch covers; identified by `id`, the approval's id.
    struct Item {
        std::string id;
        std::string summary;
        std::string status;
        std::optional<std::string> why;
        bool operator==(const Item&) const = default;

        /// `status` is not "not-included".
        bool included() const { return status != "not-included"; }
    };
    /// The captions of "approve all" and "one at a time".
    struct Buttons {
        std::string all;
        std::string one;
        bool operator==(const Buttons&) const = default;
    };

    std::string phase = "gone";      // "gone"
    std::int64_t seq = 0;            // 0
    std::string label;               // empty
    std::vector<Item> items;         // empty (one bad item empties it)
    std::vector<std::string> covers; // empty
    std::optional<double> until;     // absent, as every member below
    /// The offer's countdown in milliseconds.
    std::optional<double> ms;
    std::optional<std::string> say;
    std::optional<std::string> purpose;
    std::optional<std::string> help;
    std::optional<Buttons> buttons;

    bool operator==(const VoiceApprovalBatchMessage&) const = default;
};
BOOST_DESCRIBE_STRUCT(VoiceApprovalBatchMessage::Item, (), (id, summary, status, why))
BOOST_DESCRIBE_STRUCT(VoiceApprovalBatchMessage::Buttons, (), (all, one))

} // namespace tandro

// The lenient readers of the three top-level types. They have no written form.
template <>
void tandro::json::Codec<tandro::VoiceApprovalCard>::read(const boost::json::value&, VoiceApprovalCard&);
template <>
void tandro::json::Codec<tandro::VoiceApprovalMessage>::read(const boost::json::value&,
                                                             VoiceApprovalMessage&);
template <>
void tandro::json::Codec<tandro::VoiceApprovalBatchMessage>::read(const boost::json::value&,
                                                                  VoiceApprovalBatchMessage&);
/// A phase is read from text only ("unknown" for text that is no raw value); other values fail.
template <>
void tandro::json::Codec<tandro::VoiceApprovalPhase>::read(const boost::json::value&, VoiceApprovalPhase&);
template <> void tandro::json::Codec<tandro::VoiceApprovalPhase>::write(Writer&, const VoiceApprovalPhase&);

template <> struct std::hash<tandro::VoiceApprovalField> {
    std::size_t operator()(const tandro::VoiceApprovalField& field) const noexcept;
};
