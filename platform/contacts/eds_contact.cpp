/*
 * Reads an Evolution card into the PickedContact an import uses, copying the text out of the card.
 * pickedFrom settles the id and the name first and gives up if either is lacking, then fills in
 * the rest. pickedFromVCards applies it to cards written as text.
 */
#include "platform/contacts/eds_contact.hpp"

#include "platform/contacts/eds_fields.hpp"

#include <libebook-contacts/libebook-contacts.h>

#include "platform/contacts/eds_library.hpp" // last: it redirects the EDS functions above

namespace tandro::platform {

namespace {

using eds::texts;
using eds::trimmed;

// Both the name parts and the joined string are allocated for the caller; the text is copied into
// name before either is freed.
std::string builtName(EContact* card) {
    auto* parts = static_cast<EContactName*>(e_contact_get(card, E_CONTACT_NAME));
    if (!parts)
        return "";
    gchar* joined = e_contact_name_to_string(parts);
    std::string name = trimmed(joined);
    g_free(joined);
    e_contact_name_free(parts);
    return name;
}

bool organisation(EContact* card) {
    EVCardAttribute* kind = e_vcard_get_attribute(E_VCARD(card), "KIND");
    if (!kind)
        return false;
    gchar* value = e_vcard_attribute_get_value(kind);
    // g_strstrip works in place and returns the same pointer, so value can still be freed. " ORG "
    // counts as an organisation, "organization" does not.
    const bool org = value && g_ascii_strcasecmp(g_strstrip(value), "org") == 0;
    g_free(value);
    return org;
}

} // namespace

std::optional<PickedContact> pickedFrom(_EContact* card, std::string_view book) {
    if (!card)
        return std::nullopt;
    const auto* uid = static_cast<const char*>(e_contact_get_const(card, E_CONTACT_UID));
    if (!uid || !*uid)
        return std::nullopt;
    // Read before the name because it is also the last fallback for it: a card holding only ORG
    // "Acme" gets both name and company "Acme", and isBusiness still depends on KIND.
    const std::string company = trimmed(static_cast<const char*>(e_contact_get_const(card, E_CONTACT_ORG)));
    std::string name = trimmed(static_cast<const char*>(e_contact_get_const(card, E_CONTACT_FULL_NAME)));
    if (name.empty())
        name = builtName(card);
    if (name.empty())
        name = company;
    if (name.empty())
        return std::nullopt;
    PickedContact picked;
    picked.id = eds::cardId(book, uid);
    picked.name = std::move(name);
    if (!company.empty())
        picked.company = company;
    picked.emails = texts(card, E_CONTACT_EMAIL);
    picked.phones = eds::phoneNumbers(card);
    picked.isBusiness = organisation(card);
    return picked;
}

std::vector<PickedContact> pickedFromVCards(const std::vector<std::string>& vcards, std::string_view book) {
    std::vector<PickedContact> out;
    eds::eachVCard(vcards, [&](EContact* card) {
        // Cards without an id or a usable name are left out, so the result may be shorter than the
        // input.
        if (auto picked = pickedFrom(card, book))
            out.push_back(std::move(*picked));
    });
    return out;
}

} // namespace tandro::platform
