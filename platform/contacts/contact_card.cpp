/*
 * Turns an Evolution card into a plain ContactCard that owns its text and so outlives the card it
 * was read from. cardFrom does the reading: single fields go through field, while phones and
 * addresses come from a walk over the vCard attributes, with label and mailing shaping them.
 * cardsFromVCards sends stored vCards down the same path, and nameContains tests a finished card.
 * No state is kept between calls.
 */
#include "platform/contacts/contact_card.hpp"

#include "platform/contacts/contacts_store.hpp"
#include "platform/contacts/eds_fields.hpp"

#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"

#include <libebook-contacts/libebook-contacts.h>

#include "platform/contacts/eds_library.hpp" // last: it redirects the EDS functions above

namespace tandro::platform {

namespace {

// The library keeps ownership of a const field, so the text is copied here and must not be freed;
// a field the card lacks comes back as an empty string.
std::string field(EContact* card, EContactField which) {
    return eds::trimmed(static_cast<const char*>(e_contact_get_const(card, which)));
}

/// The first TYPE of a number that says what it is (not VOICE or PREF), lower-cased. A TYPE holds a list
/// ("home,voice"), quoted or not, and a card may give several TYPE parameters: each item counts alone.
std::optional<std::string> label(EVCardAttribute* tel) {
    for (GList* param = e_vcard_attribute_get_params(tel); param; param = param->next) {
        auto* p = static_cast<EVCardAttributeParam*>(param->data);
        const char* name = e_vcard_attribute_param_get_name(p);
        if (!name || g_ascii_strcasecmp(name, "TYPE") != 0)
            continue;
        for (GList* value = e_vcard_attribute_param_get_values(p); value; value = value->next) {
            std::string_view items = value->data ? static_cast<const char*>(value->data) : "";
            // The end is inclusive so that the last item, which has no comma after it, is still
            // read. "voice,cell" gives "voice" (0 to 5, skipped), then "cell" (6 to 10), and start
            // becomes 11, past the size of 10.
            for (size_t start = 0; start <= items.size();) {
                const size_t comma = std::min(items.find(',', start), items.size());
                std::string type = text::trimSpacesAndTabs(items.substr(start, comma - start));
                // A quoted list is split at its commas too, which leaves one quote on its first
                // item and one on its last. Spaces may have stood inside the quotes, hence the
                // second trim.
                std::erase(type, '"');
                type = text::lowercased(text::trimSpacesAndTabs(type));
                if (!type.empty() && type != "voice" && type != "pref")
                    return type;
                start = comma + 1;
            }
        }
    }
    return std::nullopt;
}

/// An ADR in mailing form: the street, then the town, region and postal code, then the country.
std::string mailing(EVCardAttribute* adr) {
    std::vector<std::string> parts;
    // The list belongs to the attribute and is not freed here.
    GList* values = e_vcard_attribute_get_values(adr);
    for (GList* at = values; at; at = at->next)
        parts.push_back(eds::trimmed(static_cast<const char*>(at->data)));
    // An ADR has seven parts: post office box, extended address, street, town, region, postal code
    // and country. A shorter one is filled up with empty parts, so the fixed indexes below stay in
    // range; anything beyond the seventh is dropped.
    parts.resize(7);
    std::vector<std::string> lines;
    for (const auto& line : {parts[0], parts[1], parts[2]})
        if (!line.empty())
            lines.push_back(line);
    // Empty pieces leave no stray space or blank line: ";;1 Main St;Springfield;;62701;USA"
    // becomes "1 Main St", "Springfield 62701" and "USA" on three lines.
    std::string town;
    for (const auto& piece : {parts[3], parts[4], parts[5]})
        if (!piece.empty())
            town += (town.empty() ? "" : " ") + piece;
    if (!town.empty())
        lines.push_back(town);
    if (!parts[6].empty())
        lines.push_back(parts[6]);
    std::string out;
    for (const auto& line : lines)
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

} // namespace

std::optional<ContactCard> cardFrom(_EContact* card, std::string_view book) {
    if (!card)
        return std::nullopt;
    // The id is checked first because the card's id is built from it. A card without any name is
    // still returned, unlike in pickedFrom.
    const auto* uid = static_cast<const char*>(e_contact_get_const(card, E_CONTACT_UID));
    if (!uid || !*uid)
        return std::nullopt;
    ContactCard out;
    out.id = eds::cardId(book, uid);
    out.givenName = field(card, E_CONTACT_GIVEN_NAME);
    out.familyName = field(card, E_CONTACT_FAMILY_NAME);
    out.fullName = field(card, E_CONTACT_FULL_NAME);
    out.organization = field(card, E_CONTACT_ORG);
    out.jobTitle = field(card, E_CONTACT_TITLE);
    out.emails = eds::texts(card, E_CONTACT_EMAIL);
    // Walking the attributes keeps each number together with its own TYPE and keeps the card's
    // order. The list stays the card's, so nothing is freed.
    for (GList* at = e_vcard_get_attributes(E_VCARD(card)); at; at = at->next) {
        auto* attribute = static_cast<EVCardAttribute*>(at->data);
        const char* name = e_vcard_attribute_get_name(attribute);
        if (!name)
            continue;
        if (g_ascii_strcasecmp(name, "TEL") == 0) {
            out.phones.push_back({label(attribute), eds::phoneNumber(attribute)});
        } else if (g_ascii_strcasecmp(name, "ADR") == 0) {
            if (auto address = mailing(attribute); !address.empty())
                out.postalAddresses.push_back(std::move(address));
        }
    }
    return out;
}

// The three names are tested apart because the full name need not contain the other two. Text that
// spans both, such as "Ann Lee", can match only where one field holds it whole.
bool nameContains(const ContactCard& card, const std::string& text) {
    return text::containsCaseInsensitive(card.fullName, text) ||
           text::containsCaseInsensitive(card.givenName, text) ||
           text::containsCaseInsensitive(card.familyName, text);
}

std::vector<ContactCard> cardsFromVCards(const std::vector<std::string>& vcards, std::string_view book) {
    std::vector<ContactCard> out;
    // eachVCard releases the card as soon as this callback returns, so only the copied ContactCard
    // may be kept.
    eds::eachVCard(vcards, [&](EContact* card) {
        if (auto read = cardFrom(card, book))
            out.push_back(std::move(*read));
    });
    return out;
}

} // namespace tandro::platform
