#pragma once

#include "base/async/task.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro::rt {
class SerialQueue;
}

namespace tandro::platform {

class DesktopFacts;

/// One address-book card as an import sees it.
struct PickedContact {
    /// Unique across the person's address books.
    std::string id;
    /// Never empty.
    std::string name;
    /// Trimmed; none when empty.
    std::optional<std::string> company;
    /// As stored, in the card's order.
    std::vector<std::string> emails;
    std::vector<std::string> phones;
    /// An organisation's card.
    bool isBusiness = false;

    bool operator==(const PickedContact&) const = default;
};

/// Whether the address book may be read.
enum class ContactsAccess { notAsked, allowed, limited, denied };

/// The person's address books, read only. No operation throws.
class ContactsSource {
public:
    virtual ~ContactsSource() = default;
    /// The current access, without asking anybody.
    virtual rt::Task<ContactsAccess> access() = 0;
    /// Asks the person where the desktop has a question for it, then reads the
    /// access again.
    virtual rt::Task<ContactsAccess> requestAccess() = 0;
    /// Every readable card, or none when the address books could not be read in
    /// time.
    virtual rt::Task<std::optional<std::vector<PickedContact>>> all() = 0;
};

/// The address books of Evolution Data Server. Every blocking call runs on
/// `queue` (the application's contacts runner): the access is `allowed` while
/// the address-book service answers within 5 s, `denied` when the session has
/// none, and `notAsked` past 5 s; `all()` reads every enabled book within 20 s.
/// A desktop without a per-program consent for contacts has no question to ask.
std::shared_ptr<ContactsSource> makeEdsContacts(std::shared_ptr<rt::SerialQueue> queue,
                                                std::shared_ptr<DesktopFacts> facts);

} // namespace tandro::platform
