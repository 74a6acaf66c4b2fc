// vCards as address books and dropped files hold them: both readings of a card (the lookup's and the
// import's) give UTF-8 texts only, and the same numbers.
#include "base/text/utf8.hpp"
#include "fuzz/support/target.hpp"
#include "platform/contacts/contact_card.hpp"
#include "platform/contacts/eds_contact.hpp"

#include <string>
#include <vector>

using namespace tandro;

// The input is not checked for UTF-8 first, so malformed bytes reach both readers and must not
// come through in the fields checked here.
TANDRO_FUZZ_TARGET(contact_cards) {
    // One text, though it may yield several cards or none; with none the loops check nothing.
    const std::vector<std::string> texts{std::string(input)};
    const auto utf8 = [](const std::string& text) { return text::isWellFormedUtf8(text); };
    const auto cards = platform::cardsFromVCards(texts, "fuzz");
    for (const auto& card : cards) {
        // Pointers let one loop visit the six strings without copying them.
        for (const auto* field : {&card.id, &card.givenName, &card.familyName, &card.fullName,
                                  &card.organization, &card.jobTitle})
            fuzz::require(utf8(*field), "a card's fields are UTF-8");
        // An absent label counts as the empty text, which is well-formed.
        for (const auto& phone : card.phones)
            fuzz::require(utf8(phone.number) && utf8(phone.label.value_or("")), "its numbers are UTF-8");
        // This `texts` hides the outer one inside the loop. The braces copy both lists, which
        // keeps them alive while they are walked.
        for (const auto& texts : {card.emails, card.postalAddresses})
            for (const auto& text : texts)
                fuzz::require(utf8(text), "its addresses are UTF-8");
    }
    // Here `texts` is the outer list again, so the second reader gets the same input as the first.
    for (const auto& picked : platform::pickedFromVCards(texts, "fuzz")) {
        fuzz::require(utf8(picked.id) && utf8(picked.name) && utf8(picked.company.value_or("")),
                      "a picked id and name are UTF-8");
        for (const auto& texts : {picked.emails, picked.phones})
            for (const auto& text : texts)
                fuzz::require(utf8(text), "a picked number or address is UTF-8");
    }
}
