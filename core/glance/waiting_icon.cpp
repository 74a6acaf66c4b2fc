/*
 * Picks a symbol and a tint for a waiting item from its free-text kind. The constructor reduces
 * the kind to a Case through one table, and the accessors look that Case up in another. Unknown
 * text ends as Case::other, so construction from text yields a case that has a row.
 */
#include "core/glance/waiting_icon.hpp"

#include "base/text/unicode.hpp"

#include <array>
#include <string>

namespace tandro {
namespace {

struct Row {
    WaitingIcon::Case icon;
    std::string_view symbol;
    std::uint32_t tint;
};

// One row for each Case, in the order of the enum: rowOf indexes by the enumerator without a
// bounds check, so a new Case needs its row at the same position.
constexpr std::array<Row, 8> kRows{{
    {WaitingIcon::Case::email, "envelope.fill", 0x1A8CFF},
    {WaitingIcon::Case::text, "message.fill", 0x30D158},
    {WaitingIcon::Case::calendar, "calendar", 0xFF453A},
    {WaitingIcon::Case::call, "phone.fill", 0x30D158},
    {WaitingIcon::Case::money, "dollarsign", 0x30D158},
    {WaitingIcon::Case::code, "chevron.left.forwardslash.chevron.right", 0x7D7AFF},
    {WaitingIcon::Case::mac, "laptopcomputer", 0x7D7AFF},
    {WaitingIcon::Case::other, "bell.fill", 0xFF9500},
}};

// Names must be lower-case and without full stops, or the piece compared with them could never
// match.
constexpr std::array<std::pair<std::string_view, WaitingIcon::Case>, 13> kKinds{{
    {"email", WaitingIcon::Case::email},
    {"gmail", WaitingIcon::Case::email},
    {"mail", WaitingIcon::Case::email},
    {"sms", WaitingIcon::Case::text},
    {"imessage", WaitingIcon::Case::text},
    {"whatsapp", WaitingIcon::Case::text},
    {"calendar", WaitingIcon::Case::calendar},
    {"meeting", WaitingIcon::Case::calendar},
    {"meetbot", WaitingIcon::Case::calendar},
    {"call", WaitingIcon::Case::call},
    {"money", WaitingIcon::Case::money},
    {"code", WaitingIcon::Case::code},
    {"computer", WaitingIcon::Case::mac},
}};

const Row& rowOf(WaitingIcon::Case icon) {
    return kRows[static_cast<std::size_t>(icon)];
}

// The first piece between full stops that is not empty, or the empty text.
std::string_view firstPiece(std::string_view text) {
    // For "..sms.x" two empty pieces are skipped, one full stop at a time, and "sms" is returned.
    // The result is a view into the caller's text.
    while (!text.empty()) {
        auto dot = text.find('.');
        auto piece = text.substr(0, dot);
        if (!piece.empty()) {
            return piece;
        }
        if (dot == std::string_view::npos) {
            break;
        }
        text.remove_prefix(dot + 1);
    }
    return {};
}

WaitingIcon::Case caseOf(std::string_view kind) {
    // The lower-cased copy needs a name, because piece points into it and is read throughout the
    // loop.
    const std::string lower = text::lowercased(kind);
    const auto piece = firstPiece(lower);
    for (const auto& [name, icon] : kKinds) {
        if (name == piece) {
            return icon;
        }
    }
    // Also the result for an empty kind or one of full stops alone, since the empty piece equals
    // no name.
    return WaitingIcon::Case::other;
}

} // namespace

WaitingIcon::WaitingIcon(std::string_view kind) : value(caseOf(kind)) {}

std::string_view WaitingIcon::symbol() const {
    return rowOf(value).symbol;
}

std::uint32_t WaitingIcon::tint() const {
    return rowOf(value).tint;
}

} // namespace tandro
