// The live approval messages of the voice service: any JSON object decodes (leniently), anything else is
// refused; text and value decode alike; what is derived from a message stays inside it; folding it into the
// live state follows the sequence rules.
#include "core/live/live_approvals.hpp"
#include "core/live/voice_approval_message.hpp"
#include "fuzz/support/target.hpp"

using namespace tandro;

namespace {

// Only a DecodeError counts as a refusal; any other exception passes through and fails the target.
template <class T> std::optional<T> decoded(const json::Value& value) {
    try {
        return json::decode<T>(value);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

template <class T> void decodesLikeItsText(const json::Value& value, std::string_view input) {
    const auto fromValue = decoded<T>(value);
    fuzz::require(fromValue.has_value() == (value.ifObject() != nullptr),
                  "only an object decodes, and every one");
    if (fromValue) {
        // Decoding the text is left unguarded: the value has already decoded, so a DecodeError
        // here is itself a failure.
        fuzz::require(json::decode<T>(input) == *fromValue, "text and value decode alike");
    }
}

// Offsets are half-open and never empty: in a text of 5 bytes, 0 to 5 passes, while 2 to 2 or 3 to
// 6 fails. A range without a text fails as well.
void rangeInside(const std::optional<TextRange>& range, const std::optional<std::string>& text) {
    if (range) {
        fuzz::require(text && range->begin < range->end && range->end <= text->size(),
                      "a range lies inside its text");
    }
}

} // namespace

TANDRO_FUZZ_TARGET(voice_approval) {
    json::Value value;
    try {
        value = json::Value::parse(input);
    } catch (const json::DecodeError&) {
        return;
    }
    decodesLikeItsText<VoiceApprovalMessage>(value, input);
    decodesLikeItsText<VoiceApprovalCard>(value, input);
    decodesLikeItsText<VoiceApprovalBatchMessage>(value, input);
    const auto message = decoded<VoiceApprovalMessage>(value);
    const auto batch = decoded<VoiceApprovalBatchMessage>(value);
    // JSON that is not an object, such as `[1]`, stops here, after its refusal by all three types
    // has been checked.
    if (!message || !batch) {
        return;
    }

    (void)message->needsOwnerCheck();
    if (const auto total = message->countdownTotal(); total && message->ms) {
        fuzz::require(*total >= *message->ms / 1000, "a countdown is never shorter than stated");
    }
    if (message->card) {
        rangeInside(message->card->bodyChangedRange(), message->card->body);
        if (message->card->body && message->reading) {
            for (const auto& line : message->reading->lines) {
                rangeInside(LiveApprovals::bodyHighlight(line, *message->card->body), message->card->body);
            }
        }
    }

    LiveApprovals live;
    // One fixed time serves every call below, so no outcome can come from time passing between
    // them.
    const WallTime now{};
    // This includes a `gone` message that has no entry to remove.
    fuzz::require(live.apply(*message, now), "an empty state takes any message");
    const bool gone = message->phase == VoiceApprovalPhase::gone;
    fuzz::require(live.entries.count(message->id) == (gone ? 0u : 1u),
                  "a message adds its entry unless it removes it");
    // Sent again, a `gone` message must be refused although the entries are as empty as at the
    // first call, so the state has to remember more than its entries.
    fuzz::require(live.apply(*message, now) == !gone,
                  "the same message again is taken unless it removed its entry");
    fuzz::require(live.applyBatch(*batch, now), "a first batch message is taken");
    // Any other phase, even in the first batch message, must leave no batch behind.
    fuzz::require(live.batch.has_value() == (batch->phase == "offer"), "only an offer stays");
    if (const auto current = live.current()) {
        fuzz::require(current->id() == message->id, "the only entry is the current one");
    }
    // Holds after a `gone` message too, when there is no entry at all.
    fuzz::require(live.others().empty(), "one entry has no others");
}
