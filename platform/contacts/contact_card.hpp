#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _EContact;

namespace tandro::platform {

/// One address-book card as a lookup sees it: the fields of a person's entry, as stored.
struct ContactCard {
    struct Phone {
        /// The TEL TYPE ("cell", "work"...), none when the number has none.
        std::optional<std::string> label;
        /// As typed.
        std::string number;
        bool operator==(const Phone&) const = default;
    };
    /// Unique across the person's address books.
    std::string id;
    std::string givenName;
    std::string familyName;
    /// FN, as the card shows the person.
    std::string fullName;
    std::string organization;
    std::string jobTitle;
    std::vector<Phone> phones;
    std::vector<std::string> emails;
    /// Each address in mailing form, its lines joined by line feeds.
    std::vector<std::string> postalAddresses;

    bool operator==(const ContactCard&) const = default;
};

/// The card read with the one rule of the address-book layer; none without an id.
std::optional<ContactCard> cardFrom(_EContact* card, std::string_view book);
/// vCards read with the same rule; a text that is no vCard is skipped.
std::vector<ContactCard> cardsFromVCards(const std::vector<std::string>& vcards, std::string_view book);

} // namespace tandro::platform
