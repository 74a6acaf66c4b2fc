/*
 * Turns the text of one service message into typed values in two independent ways. One parser
 * picks a case by the "type" string and reads each key on its own, so a bad key costs only its own
 * field. The other decodes the side fields as one struct, so a single ill-typed key discards them
 * all. Text that does not parse ends as no message in the first and as the default detail in the
 * second.
 */
#include "TandroVoice/live/live_server_message.hpp"

#include "base/json/codec.hpp"
#include "base/text/trim.hpp"
#include "core/kit_brand.hpp"

namespace tandro::voice {

namespace {

namespace bj = boost::json;
using json::detail::find;

// One key read on its own: missing, null or of another kind keeps the default.
struct Reader {
    // Borrowed from the parsed root, which has to outlive the reader.
    const bj::object& object;

    template <class T> std::optional<T> get(std::string_view key) const {
        const bj::value* found = find(object, key);
        if (found == nullptr || found->is_null()) {
            return std::nullopt;
        }
        T out{};
        try {
            json::Codec<T>::read(*found, out);
        } catch (const json::DecodeError&) {
            // Swallowed here, so callers cannot tell an ill-typed key from an absent one.
            return std::nullopt;
        }
        return out;
    }
    std::string string(std::string_view key) const { return get<std::string>(key).value_or(""); }
    bool flag(std::string_view key) const { return get<bool>(key).value_or(false); }
};

// Needs an object as root, since the result of ifObject is dereferenced unchecked. That holds
// because parse turns away other roots before read runs.
json::Object whole(const bj::value& root) {
    json::Value value;
    json::detail::readValue(root, value);
    return std::move(*value.ifObject());
}

// The tests run in order and `assistantWord` is compared fourth. A word equal to "ready", "state"
// or "user" would never reach the assistant case, while one equal to a later type such as "cut"
// would hide that type.
LiveServerMessage read(const bj::value& root, std::string_view type, std::string_view assistantWord) {
    using M = LiveServerMessage;
    const bj::object& object = root.get_object();
    const Reader r{object};
    if (type == "ready") {
        return M::Ready{r.string("session"), r.string("voice"), r.get<std::string>("frameToken")};
    }
    if (type == "state") {
        const auto word = r.get<std::string>("state");
        const auto state = word ? from<LiveServerState>(*word) : std::nullopt;
        // A missing or unrecognised word must not fall back to the default `connecting`, which
        // would report a state the service never sent.
        if (!state) {
            return M::Unknown{"state"};
        }
        return M::State{*state};
    }
    if (type == "user") {
        return M::User{r.string("text"), r.flag("final")};
    }
    if (type == assistantWord) {
        std::optional<std::string> reason;
        // A blank reason such as "  " trims to nothing and becomes none, so a reason that is
        // present has text in it.
        if (const auto given = r.get<std::string>("reason")) {
            if (auto trimmed = text::trimWhitespaceAndNewlines(*given); !trimmed.empty()) {
                reason = std::move(trimmed);
            }
        }
        return M::Assistant{r.string("id"), r.string("text"), r.flag("remark"), std::move(reason)};
    }
    if (type == "cut") {
        return M::Cut{r.string("id"), r.string("heard")};
    }
    if (type == "mark") {
        return M::Mark{r.string("mark")};
    }
    if (type == "clear") {
        return M::Clear{};
    }
    if (type == "frame.request") {
        return M::FrameRequest{};
    }
    if (type == "vision") {
        // `used` stays optional, so a missing count is not mistaken for 0.
        return M::Vision{r.get<std::int64_t>("used"), r.flag("off"), r.get<std::string>("reason")};
    }
    if (type == "timing") {
        if (auto timing = r.get<LiveTiming>("timing")) {
            return M::Timing{*timing};
        }
        return M::Unknown{"timing"};
    }
    if (type == "error") {
        return M::Error{r.string("message"), r.flag("fatal")};
    }
    if (type == "approval") {
        return M::Approval{whole(root)};
    }
    if (type == "approval.line") {
        return M::ApprovalLine{r.string("id"), r.get<std::int64_t>("line").value_or(0)};
    }
    if (type == "approval.batch") {
        return M::ApprovalBatch{whole(root)};
    }
    if (type == "ended") {
        const auto word = r.get<std::string>("reason");
        const auto reason = word ? from<LiveEndReason>(*word) : std::nullopt;
        // The end itself is never lost: a missing or unrecognised reason becomes `error`, and the
        // two counts fall back to 0.
        return M::Ended{LiveEndInfo{reason.value_or(LiveEndReason::error),
                                    r.get<double>("minutes").value_or(0),
                                    r.get<std::int64_t>("turns").value_or(0)}};
    }
    if (type == "spend") {
        return M::Spend{r.get<double>("usedUsd").value_or(0), r.get<double>("capUsd").value_or(2.0)};
    }
    if (type == "pong") {
        return M::Pong{};
    }
    if (type == "stt") {
        // An absent "state" compares unequal to "open", so it ends as Unknown like any other word.
        if (r.get<std::string>("state") == "open") {
            return M::SttOpen{};
        }
        return M::Unknown{"stt"};
    }
    if (type == "aec") {
        if (r.get<std::string>("mode") == "guard") {
            return M::AecGuard{};
        }
        return M::Unknown{"aec"};
    }
    return M::Unknown{std::string(type)};
}

} // namespace

std::optional<LiveServerMessage> LiveServerMessage::parse(std::string_view text,
                                                          std::optional<std::string_view> assistantWord) {
    bj::value root;
    try {
        root = json::detail::parseText(text);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
    const bj::object* object = root.if_object();
    if (object == nullptr) {
        return std::nullopt;
    }
    const bj::value* type = find(*object, "type");
    // The kind is tested first because get_string below requires a string.
    if (type == nullptr || !type->is_string()) {
        return std::nullopt;
    }
    const std::string_view word = assistantWord ? *assistantWord : KitBrand::current().voiceAssistantMessage;
    const bj::string& name = type->get_string();
    // The type is passed as a view into `root`, which lives until read returns. Unknown copies it
    // into a string of its own.
    return read(root, std::string_view(name.data(), name.size()), word);
}

LiveMessageDetail LiveMessageDetail::parse(std::string_view text) {
    Raw raw;
    try {
        // With "resume" good but "quiet" holding a string, the decode throws and the resume value
        // is lost too.
        raw = json::decode<Raw>(text);
    } catch (const json::DecodeError&) {
        return {};
    }
    LiveMessageDetail out;
    out.resume = std::move(raw.resume);
    out.resumed = raw.resumed.value_or(false);
    out.limits = raw.limits;
    out.ms = raw.ms;
    out.turn = std::move(raw.turn);
    out.quiet = raw.quiet.value_or(false);
    out.aside = raw.aside.value_or(false);
    out.accepting = raw.accepting.value_or(false);
    out.sttOpen = raw.stt == "open";
    out.capabilities = raw.capabilities.value_or(std::vector<std::string>{});
    out.ack = raw.ack.value_or(false);
    return out;
}

} // namespace tandro::voice
