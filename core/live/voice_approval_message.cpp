/*
 * Translates voice approval messages from JSON and answers questions about them. The message
 * readers clear the output and then take each member by itself through `lenient`, so one bad
 * member does not cost the rest. Phases and tap actions map to their wire names through two tables
 * indexed by enum value. bodyChangedRange turns the UTF-16 positions of a change into byte
 * offsets, and needsOwnerCheck tells whether an approval calls for proof of the owner.
 */
#include "core/live/voice_approval_message.hpp"

#include "base/json/codec.hpp"

#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <array>
#include <memory>
#include <utility>

TANDRO_JSON_CODEC(tandro::VoiceApprovalField)
TANDRO_JSON_CODEC(tandro::VoiceApprovalCard::Span)
TANDRO_JSON_CODEC(tandro::VoiceApprovalCard::Quote)
TANDRO_JSON_CODEC(tandro::VoiceApprovalCard::Buttons)
TANDRO_JSON_CODEC(tandro::VoiceApprovalMessage::Reading)
TANDRO_JSON_CODEC(tandro::VoiceApprovalMessage::Change)
TANDRO_JSON_CODEC(tandro::VoiceApprovalBatchMessage::Item)
TANDRO_JSON_CODEC(tandro::VoiceApprovalBatchMessage::Buttons)

namespace tandro {

namespace {

namespace bj = boost::json;
using json::detail::find;

// The position is the enum value: rawValue indexes the table and voiceApprovalPhaseFrom casts the
// index back. A new phase needs its name at the matching place and a larger array size; with too
// few names the last entries would be empty strings.
constexpr std::array<std::string_view, 13> kPhases = {
    "reading", "listening", "confirmed", "sending", "sent", "declined", "waiting",
    "tap",     "editing",   "replaced",  "failed",  "gone", "unknown",
};
// The same rule ties this order to VoiceApprovalTapAction.
constexpr std::array<std::string_view, 7> kTapActions = {"approve", "deny", "edit", "stop",
                                                         "undo",    "read", "later"};

// One lenient member: a missing key, a null or any failure to read it leaves the member at its default.
template <class T> void lenient(const bj::object& object, std::string_view key, T& out) {
    const bj::value* found = find(object, key);
    if (found == nullptr || found->is_null()) {
        return;
    }
    // Reading goes into a copy that is moved over only on success, so a codec that throws midway
    // leaves no half-filled member; a list whose third item throws is dropped whole. Exceptions
    // other than DecodeError reach the caller.
    T value = out;
    try {
        if constexpr (json::detail::IsOptional<T>::value) {
            json::Codec<typename T::value_type>::read(*found, value.emplace());
        } else {
            json::Codec<T>::read(*found, value);
        }
    } catch (const json::DecodeError&) {
        return;
    }
    out = std::move(value);
}

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};

} // namespace

std::string_view rawValue(VoiceApprovalPhase phase) {
    return kPhases[static_cast<std::size_t>(phase)];
}

std::optional<VoiceApprovalPhase> voiceApprovalPhaseFrom(std::string_view raw) {
    for (std::size_t i = 0; i < kPhases.size(); ++i) {
        if (kPhases[i] == raw) {
            return static_cast<VoiceApprovalPhase>(i);
        }
    }
    return std::nullopt;
}

// A declined approval does not count as finished, since it may still offer undo;
// LiveApprovals::others tests for that itself.
bool finished(VoiceApprovalPhase phase) {
    return phase == VoiceApprovalPhase::sent || phase == VoiceApprovalPhase::failed;
}

std::string_view rawValue(VoiceApprovalTapAction action) {
    return kTapActions[static_cast<std::size_t>(action)];
}

std::optional<VoiceApprovalTapAction> voiceApprovalTapActionFrom(std::string_view raw) {
    for (std::size_t i = 0; i < kTapActions.size(); ++i) {
        if (kTapActions[i] == raw) {
            return static_cast<VoiceApprovalTapAction>(i);
        }
    }
    return std::nullopt;
}

std::optional<TextRange> VoiceApprovalCard::bodyChangedRange() const {
    if (!body || !bodyChanged) {
        return std::nullopt;
    }
    const std::int64_t start = bodyChanged->start;
    const std::int64_t end = bodyChanged->end;
    // The range is half-open, so an empty or reversed one has nothing to mark.
    if (start < 0 || start >= end) {
        return std::nullopt;
    }
    // Walk the UTF-8 counting UTF-16 code units, to find the byte offsets of both positions; a position
    // inside a code point (between the halves of a surrogate pair) has none.
    const std::string& text = *body;
    const auto length = static_cast<std::int32_t>(text.size());
    std::optional<std::size_t> from;
    std::optional<std::size_t> to;
    std::int64_t units = 0;
    std::int32_t i = 0;
    // Both positions are tested before the end-of-text check, so an end equal to the body's length
    // is found. In "a", a 4-byte emoji and "b", units 1 to 3 become bytes 1 to 5; a start of 2
    // falls inside the pair, so `from` stays empty.
    while (true) {
        if (units == start) {
            from = static_cast<std::size_t>(i);
        }
        if (units == end) {
            to = static_cast<std::size_t>(i);
            break;
        }
        if (i >= length || units > end) {
            break;
        }
        UChar32 c = 0;
        U8_NEXT(text.data(), i, length, c);
        units += U16_LENGTH(c < 0 ? 0xFFFD : c);
    }
    if (!from || !to) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, UTextCloser> utext(utext_openUTF8(nullptr, text.data(), length, &status));
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // ICU calls do nothing once the status holds a failure, so one check covers both objects.
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // Over a UTF-8 UText the iterator's positions are byte offsets, so both ends can be passed as
    // they are. An edge between a letter and its combining accent is no boundary, and the range is
    // refused.
    breaks->setText(utext.get(), status);
    if (U_FAILURE(status) || !breaks->isBoundary(static_cast<std::int32_t>(*from)) ||
        !breaks->isBoundary(static_cast<std::int32_t>(*to))) {
        return std::nullopt;
    }
    return TextRange{*from, *to};
}

// The reason "face-id" is enough without a card. Otherwise the card decides, by the flag "money"
// or a kind that starts with "money."; the dot counts, so a kind of just "money" does not match.
// For a message that came without its card, LiveApprovals::apply copies the earlier card into the
// entry, whose message can then answer.
bool VoiceApprovalMessage::needsOwnerCheck() const {
    if (why && *why == "face-id") {
        return true;
    }
    if (!card) {
        return false;
    }
    for (const auto& flag : card->flags) {
        if (flag == "money") {
            return true;
        }
    }
    return card->kind.starts_with("money.");
}

// An `ms` of 8000 gives 15 while listening, 10 while sending or declined, and 8 otherwise; 12000
// while sending gives 12.
std::optional<double> VoiceApprovalMessage::countdownTotal() const {
    if (!ms) {
        return std::nullopt;
    }
    const double seconds = *ms / 1000;
    switch (phase) {
    case VoiceApprovalPhase::listening:
        return std::max(seconds, 15.0);
    case VoiceApprovalPhase::sending:
    case VoiceApprovalPhase::declined:
        return std::max(seconds, 10.0);
    default:
        return seconds;
    }
}

} // namespace tandro

using namespace tandro;

template <>
void json::Codec<VoiceApprovalPhase>::read(const boost::json::value& in, VoiceApprovalPhase& out) {
    std::string text;
    json::detail::readString(in, text);
    // A name outside the table becomes `unknown` instead of an error, so the message can still be
    // used; writing it back gives "unknown", not the original text.
    out = voiceApprovalPhaseFrom(text).value_or(VoiceApprovalPhase::unknown);
}

template <> void json::Codec<VoiceApprovalPhase>::write(Writer& out, const VoiceApprovalPhase& value) {
    out.string(rawValue(value));
}

template <> void json::Codec<VoiceApprovalCard>::read(const boost::json::value& in, VoiceApprovalCard& out) {
    const auto& o = json::detail::expectObject(in);
    // Clearing comes first because lenient leaves a member alone on failure, and a reused object
    // would keep its old values.
    out = VoiceApprovalCard{};
    lenient(o, "id", out.id);
    lenient(o, "kind", out.kind);
    lenient(o, "heading", out.heading);
    lenient(o, "risk", out.risk);
    lenient(o, "tag", out.tag);
    lenient(o, "fields", out.fields);
    lenient(o, "body", out.body);
    lenient(o, "bodyMore", out.bodyMore);
    lenient(o, "bodyChanged", out.bodyChanged);
    lenient(o, "command", out.command);
    lenient(o, "context", out.context);
    lenient(o, "riskNote", out.riskNote);
    lenient(o, "note", out.note);
    lenient(o, "quoted", out.quoted);
    lenient(o, "flags", out.flags);
    lenient(o, "buttons", out.buttons);
    lenient(o, "summary", out.summary);
    lenient(o, "hash", out.hash);
}

template <>
void json::Codec<VoiceApprovalMessage>::read(const boost::json::value& in, VoiceApprovalMessage& out) {
    const auto& o = json::detail::expectObject(in);
    out = VoiceApprovalMessage{};
    lenient(o, "phase", out.phase);
    lenient(o, "id", out.id);
    lenient(o, "seq", out.seq);
    lenient(o, "card", out.card);
    lenient(o, "label", out.label);
    lenient(o, "help", out.help);
    lenient(o, "reading", out.reading);
    lenient(o, "until", out.until);
    lenient(o, "ms", out.ms);
    lenient(o, "say", out.say);
    lenient(o, "purpose", out.purpose);
    lenient(o, "heard", out.heard);
    lenient(o, "at", out.at);
    lenient(o, "result", out.result);
    lenient(o, "why", out.why);
    lenient(o, "replaces", out.replaces);
    lenient(o, "changes", out.changes);
    lenient(o, "undo", out.undo);
    lenient(o, "stop", out.stop);
    lenient(o, "more", out.more);
}

template <>
void json::Codec<VoiceApprovalBatchMessage>::read(const boost::json::value& in,
                                                  VoiceApprovalBatchMessage& out) {
    const auto& o = json::detail::expectObject(in);
    out = VoiceApprovalBatchMessage{};
    // The phase stays text here; LiveApprovals::applyBatch compares it with "offer" and clears the
    // batch on anything else.
    lenient(o, "phase", out.phase);
    lenient(o, "seq", out.seq);
    lenient(o, "label", out.label);
    lenient(o, "items", out.items);
    lenient(o, "covers", out.covers);
    lenient(o, "until", out.until);
    lenient(o, "ms", out.ms);
    lenient(o, "say", out.say);
    lenient(o, "purpose", out.purpose);
    lenient(o, "help", out.help);
    lenient(o, "buttons", out.buttons);
}

std::size_t std::hash<VoiceApprovalField>::operator()(const VoiceApprovalField& field) const noexcept {
    std::size_t seed = 0;
    // Each step depends on the seed so far, so the order of the members matters. Fields that
    // compare equal must hash equal, so mix in only members that equality looks at.
    auto mix = [&seed](std::size_t h) { seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    mix(std::hash<std::string>{}(field.label));
    mix(std::hash<std::string>{}(field.value));
    mix(std::hash<std::optional<bool>>{}(field.mono));
    mix(std::hash<std::optional<bool>>{}(field.changed));
    mix(std::hash<std::optional<std::string>>{}(field.note));
    return seed;
}
