#pragma once

#include "platform/contacts/contact_card.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tandro::platform {

class DesktopFacts;

/// The address books could not be read.
class ContactsReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The person's address books as a lookup reads them, card by card. Blocking, any thread, read only.
class ContactsStore {
public:
    virtual ~ContactsStore() = default;
    /// Whether the address books may be read: while the address-book service answers.
    virtual bool authorized() = 0;
    /// The cards whose name (full, given or family) contains the text, in the books' order. Throws
    /// ContactsReadError.
    virtual std::vector<ContactCard> matchingName(const std::string& text) = 0;
    /// Every card of every enabled book, in their order, until `visit` answers false. Throws
    /// ContactsReadError when no book could be read.
    virtual void enumerate(const std::function<bool(const ContactCard&)>& visit) = 0;
};

/// Whether the card's full, given or family name contains the text, ignoring case.
bool nameContains(const ContactCard& card, const std::string& text);

/// Every enabled address book of Evolution Data Server (local, CardDAV, online accounts).
std::shared_ptr<ContactsStore> makeEdsContactsStore(std::shared_ptr<DesktopFacts> facts);

} // namespace tandro::platform
