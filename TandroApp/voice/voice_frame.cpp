/*
 * Turns one text message into at most one typed frame, and rewrites card JSON so that the card
 * decoder can read its times. VoiceFrame::parse reads the text as a JSON object, picks a builder
 * by its "type" string and returns none when a field that the frame depends on is missing or of
 * the wrong type. Optional fields fall back to the defaults of the frame structs instead. Cards
 * from "reply" and "card" frames take the same path through isoTimes and AskCard::decode. The
 * functions keep no state between messages; the one shared object is the constant table of end
 * codes.
 */
#include "TandroApp/voice/voice_frame.hpp"

#include "base/time/iso8601.hpp"
#include "core/ms_date.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace tandro {

namespace {

// The returned pointer refers into `object`, so it is good only while that object lives unchanged.
// The builders copy what they keep, since the parsed JSON is a local of VoiceFrame::parse.
const JSONValue* member(const JSONObject& object, std::string_view key) {
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &found->second;
}

const std::string* stringMember(const JSONObject& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    return value ? value->ifString() : nullptr;
}

// A missing key, a number or a string such as "true" all read as false; only a JSON true counts.
bool isTrue(const JSONObject& object, std::string_view key) {
    const JSONValue* value = member(object, key);
    const bool* flag = value ? value->ifBool() : nullptr;
    return flag && *flag;
}

/// A number cut toward zero, when it fits 64 bits.
std::optional<std::int64_t> truncated(double number) {
    if (!std::isfinite(number))
        return std::nullopt;
    const double cut = std::trunc(number);
    // Both bounds are 2^63 as a double. The lower one is itself a valid 64-bit value, so it is
    // allowed, while the upper one is one too large and is refused. Without the check the cast
    // below would be undefined for such numbers.
    if (cut < -9.2233720368547758e18 || cut >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(cut);
}

std::optional<AskCard> shownCard(const JSONValue& value) {
    // isoTimes has to run first because the decoder takes times as ISO text. A card that decodes
    // to AskCard::other is dropped just like one that does not decode.
    auto card = AskCard::decode(isoTimes(value));
    if (!card || card->is<AskCard::other>())
        return std::nullopt;
    return card;
}

std::optional<VoiceFrame> caption(const JSONObject& object) {
    const std::string* who = stringMember(object, "who");
    const std::string* id = stringMember(object, "id");
    const std::string* text = stringMember(object, "text");
    // All three strings must be present, but an empty text is accepted here; VoiceState::upsert
    // decides what a blank caption means.
    if (!who || !id || !text)
        return std::nullopt;
    const auto speaker = voiceWho(*who);
    if (!speaker)
        return std::nullopt;
    return VoiceFrame{
        VoiceFrame::caption{*speaker, *id, *text, isTrue(object, "final"), isTrue(object, "cut")}};
}

std::optional<VoiceFrame> state(const JSONObject& object) {
    const std::string* name = stringMember(object, "state");
    if (!name)
        return std::nullopt;
    if (*name == "listening")
        return VoiceFrame{VoiceFrame::state{VoicePhase::listening}};
    if (*name == "thinking")
        return VoiceFrame{VoiceFrame::state{VoicePhase::thinking}};
    if (*name == "speaking")
        return VoiceFrame{VoiceFrame::state{VoicePhase::speaking}};
    // Any other state name yields no frame, so the current phase stays as it is.
    return std::nullopt;
}

// Always gives a frame: a missing or unusable field leaves the struct's default, so a bare "ready"
// still gets language "en" and rate 24000.
VoiceFrame ready(const JSONObject& object) {
    VoiceFrame::ready frame;
    if (const JSONValue* audio = member(object, "audio"); audio && audio->ifObject()) {
        if (const JSONValue* rate = member(*audio->ifObject(), "sampleRate"); rate && rate->ifNumber()) {
            const auto cut = truncated(*rate->ifNumber());
            // The range is tested after cutting, so 96000.7 becomes 96000 and is taken, while
            // 7999.9 becomes 7999 and the default rate stays.
            if (cut && *cut >= 8000 && *cut <= 96000)
                frame.sampleRate = *cut;
        }
    }
    if (const std::string* id = stringMember(object, "conversationId"))
        frame.conversationId = *id;
    if (const std::string* lang = stringMember(object, "lang"))
        frame.lang = *lang;
    return VoiceFrame{std::move(frame)};
}

std::optional<VoiceFrame> reply(const JSONObject& object) {
    const std::string* id = stringMember(object, "conversationId");
    if (!id)
        return std::nullopt;
    VoiceFrame::reply frame{*id, {}, std::nullopt};
    if (const JSONValue* inner = member(object, "reply"); inner && inner->ifObject()) {
        if (const JSONValue* cards = member(*inner->ifObject(), "cards"); cards && cards->ifArray()) {
            // Cards are judged one by one: of three cards with one undecodable, the other two are
            // kept in order. With no usable "cards" array the list stays empty, and
            // VoiceState::apply then empties the shown cards too.
            for (const JSONValue& element : *cards->ifArray())
                if (auto card = shownCard(element))
                    frame.cards.push_back(std::move(*card));
        }
    }
    // An absent key leaves the allowance none, which VoiceState::apply takes as "keep the last
    // known one".
    if (const JSONValue* allowance = member(object, "allowance"))
        frame.allowance = VoiceFrame::allowance(*allowance);
    return VoiceFrame{std::move(frame)};
}

VoiceFrame end(const JSONObject& object) {
    // Starts from `failed`, so a missing or unknown code still ends the conversation instead of
    // losing the frame.
    VoiceFrame::end frame{VoiceEndCode::failed, std::nullopt};
    if (const std::string* code = stringMember(object, "code")) {
        const auto& table = serverEndCodes();
        if (const auto found = table.find(*code); found != table.end())
            frame.code = found->second;
    }
    if (const std::string* message = stringMember(object, "message"))
        frame.message = *message;
    return VoiceFrame{std::move(frame)};
}

/// "2025-03-01T00:00:00Z" (with or without a fraction) as milliseconds since 1970.
std::optional<double> isoMilliseconds(const std::string& text) {
    const auto date = iso8601::parse(text);
    if (!date)
        return std::nullopt;
    return millisecondsSince1970(*date);
}

} // namespace

std::string_view rawValue(VoiceWho who) {
    return who == VoiceWho::you ? "you" : "tandro";
}

std::optional<VoiceWho> voiceWho(std::string_view raw) {
    if (raw == "you")
        return VoiceWho::you;
    if (raw == "tandro")
        return VoiceWho::tandro;
    return std::nullopt;
}

const std::unordered_map<std::string, VoiceEndCode>& serverEndCodes() {
    static const std::unordered_map<std::string, VoiceEndCode> table{
        {"bye", VoiceEndCode::bye},           {"idle", VoiceEndCode::idle},
        {"time", VoiceEndCode::time},         {"allowance_used", VoiceEndCode::allowanceUsed},
        {"replaced", VoiceEndCode::replaced}, {"failed", VoiceEndCode::failed},
    };
    return table;
}

bool worthSaying(VoiceEndCode code) {
    return code != VoiceEndCode::bye && code != VoiceEndCode::notice && code != VoiceEndCode::firstNotice;
}

std::optional<VoiceFrame> VoiceFrame::parse(std::string_view text) {
    JSONValue value;
    try {
        value = JSONValue::parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const JSONObject* object = value.ifObject();
    if (!object)
        return std::nullopt;
    const std::string* type = stringMember(*object, "type");
    if (!type)
        return std::nullopt;
    // The builders are called as tandro:: functions because, inside VoiceFrame, the plain names
    // caption, state, ready, reply and end mean its nested structs.
    if (*type == "caption")
        return tandro::caption(*object);
    if (*type == "mark") {
        const std::string* name = stringMember(*object, "name");
        if (!name)
            return std::nullopt;
        return VoiceFrame{mark{*name}};
    }
    if (*type == "clear")
        return VoiceFrame{clear{}};
    if (*type == "state")
        return tandro::state(*object);
    if (*type == "ready")
        return tandro::ready(*object);
    if (*type == "reply")
        return tandro::reply(*object);
    if (*type == "card") {
        const JSONValue* inner = member(*object, "card");
        if (!inner)
            return std::nullopt;
        // Unlike in a reply, where a bad card is skipped, here it is the whole content, so the
        // frame itself is dropped.
        auto shown = shownCard(*inner);
        if (!shown)
            return std::nullopt;
        return VoiceFrame{card{std::move(*shown)}};
    }
    if (*type == "end")
        return tandro::end(*object);
    return std::nullopt;
}

std::optional<VoiceReplyAllowance> VoiceFrame::allowance(const std::optional<JSONValue>& value) {
    if (!value)
        return std::nullopt;
    const JSONObject* object = value->ifObject();
    if (!object)
        return std::nullopt;
    const JSONValue* share = member(*object, "usedShare");
    if (!share || !share->ifNumber())
        return std::nullopt;
    VoiceReplyAllowance out;
    const double rounded = std::round(*share->ifNumber()); // halves away from zero
    // Rounds first, then clamps: 79.5 gives 80 and 130 gives 100. NaN is caught apart because
    // clamping would pass it through and casting it to an integer is undefined.
    out.usedShare = std::isnan(rounded) ? 0 : static_cast<std::int64_t>(std::clamp(rounded, 0.0, 100.0));
    if (const JSONValue* resets = member(*object, "resetsAt")) {
        // The reset time may come as milliseconds or as ISO text; text that does not parse leaves
        // it none without rejecting the allowance.
        if (const double* ms = resets->ifNumber())
            out.resetsAt = *ms;
        else if (const std::string* text = resets->ifString())
            out.resetsAt = isoMilliseconds(*text);
    }
    out.reached = isTrue(*object, "reached");
    if (const JSONValue* left = member(*object, "left"); left && left->ifNumber())
        out.left = truncated(*left->ifNumber());
    return out;
}

// Returns a rewritten copy and leaves the input alone; a value that is not an object comes back as
// it is.
JSONValue isoTimes(const JSONValue& value) {
    const JSONObject* object = value.ifObject();
    if (!object)
        return value;
    static constexpr std::array<std::string_view, 5> times{"createdAt", "expiresAt", "decidedAt", "undoUntil",
                                                           "resetsAt"};
    JSONObject out;
    for (const auto& [key, member] : *object) {
        // Only these two nested objects are descended into, so times inside other objects or
        // arrays stay as numbers.
        if ((key == "proposal" || key == "action") && member.ifObject()) {
            out.emplace(key, isoTimes(member));
        } else if (const double* ms = member.ifNumber();
                   ms && std::find(times.begin(), times.end(), key) != times.end()) {
            // A number is rewritten only under one of the listed keys. A time that is already text
            // falls to the branch below and is copied unchanged, so applying the function twice
            // does no harm.
            out.emplace(key, iso8601::format(msDate(*ms)));
        } else {
            out.emplace(key, member);
        }
    }
    return JSONValue(std::move(out));
}

} // namespace tandro
