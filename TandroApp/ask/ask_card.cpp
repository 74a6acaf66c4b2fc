/*
 * Reads card JSON into the typed variant and gives a card its identity. `decode` picks the
 * alternative by the "type" member, then decodes the same whole object into the struct for that
 * kind: a small box that pulls out one nested member, or the Draft or Handoff shape itself. `id`
 * and `heldProposal` then read the variant, and the answer's card list uses them to find the card
 * that a newer version replaces.
 */
#include "TandroApp/ask/ask_card.hpp"

#include "base/json/codec.hpp"

#include <functional>

namespace tandro::card_detail {

struct ProposalBox {
    Proposal proposal;
};
// Result and plan cards both nest their proposal under "action", so they share this box; only the
// card's type tells them apart.
struct ActionBox {
    Proposal action;
};
struct AllowanceBox {
    std::string resetsAt;
};
BOOST_DESCRIBE_STRUCT(ProposalBox, (), (proposal))
BOOST_DESCRIBE_STRUCT(ActionBox, (), (action))
BOOST_DESCRIBE_STRUCT(AllowanceBox, (), (resetsAt))

} // namespace tandro::card_detail

TANDRO_JSON_CODEC(tandro::AskCard::Draft)
TANDRO_JSON_CODEC(tandro::AskCard::Handoff)
TANDRO_JSON_CODEC(tandro::card_detail::ProposalBox)
TANDRO_JSON_CODEC(tandro::card_detail::ActionBox)
TANDRO_JSON_CODEC(tandro::card_detail::AllowanceBox)

namespace tandro {

using namespace card_detail;

std::optional<AskCard> AskCard::decode(const JSONValue& value) {
    const JSONObject* object = value.ifObject();
    if (!object || object->empty())
        return std::nullopt;
    auto typeMember = object->find("type");
    if (typeMember == object->end())
        return std::nullopt;
    const std::string* type = typeMember->second.ifString();
    if (!type || type->empty())
        return std::nullopt;
    // Decoding throws when a member is missing or has the wrong shape. The catch turns that into
    // "no card", so one malformed card is dropped and the rest of its answer stays.
    try {
        const std::string bytes = value.dump();
        if (*type == "proposal")
            return AskCard{proposal{json::decode<ProposalBox>(bytes).proposal}};
        if (*type == "result")
            return AskCard{result{json::decode<ActionBox>(bytes).action}};
        if (*type == "plan")
            return AskCard{plan{json::decode<ActionBox>(bytes).action}};
        if (*type == "draft")
            return AskCard{draft{json::decode<Draft>(bytes)}};
        if (*type == "handoff")
            return AskCard{handoff{json::decode<Handoff>(bytes)}};
        if (*type == "allowance")
            return AskCard{allowance{json::decode<AllowanceBox>(bytes).resetsAt}};
        if (*type == "attachment" || *type == "help" || *type == "person")
            return std::nullopt;
        return AskCard{other{*type}};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Proposal, result and plan return the bare proposal id, so the outcome of an action has the same
// identity as the card that asked for it and takes its place in the list. The other kinds carry a
// prefix, so a handoff and an allowance cannot collide.
std::string AskCard::id() const {
    struct Visitor {
        std::string operator()(const proposal& c) const { return c.value.id; }
        std::string operator()(const result& c) const { return c.value.id; }
        std::string operator()(const plan& c) const { return c.value.id; }
        std::string operator()(const draft& c) const {
            // Any hash that is stable within one run tells the drafts of an answer apart.
            const auto hash = static_cast<std::int64_t>(std::hash<std::string>{}(c.value.body));
            return "draft-" + c.value.title + "-" + std::to_string(hash);
        }
        std::string operator()(const handoff& c) const { return "handoff-" + c.value.url; }
        std::string operator()(const allowance& c) const { return "allowance-" + c.resetsAt; }
        std::string operator()(const other& c) const { return "other-" + c.type; }
    };
    return std::visit(Visitor{}, value);
}

// A draft, handoff, allowance or other card holds no proposal and gives nullopt.
std::optional<Proposal> AskCard::heldProposal() const {
    if (const auto* c = std::get_if<proposal>(&value))
        return c->value;
    if (const auto* c = std::get_if<result>(&value))
        return c->value;
    if (const auto* c = std::get_if<plan>(&value))
        return c->value;
    return std::nullopt;
}

} // namespace tandro
