#pragma once

#include "base/time/wall_time.hpp"
#include "platform/contacts/contacts_store.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tandro::device {

/// Read-only lookups in the person's address books for a host of assistant tools: contacts by name, then
/// by company, address or number; the same as text lines; the Messages handle patterns of a person; and the
/// name for a Messages handle from an index of every number and address, rebuilt at most every 600 s. Every
/// read first checks the access. Blocking; any thread.
class ContactsBridge {
public:
    static constexpr double indexSeconds = 600;

    ContactsBridge(std::shared_ptr<platform::ContactsStore> store, std::function<WallTime()> now);

    bool authorized() const { return store_->authorized(); }
    /// At most `limit` contacts: name matches first, then others by company, e-mail or phone digits. Throws
    /// DeviceDataError without access, ContactsReadError when the scan fails.
    std::vector<platform::ContactCard> matching(const std::string& query, int limit) const;
    /// One "- " line per contact, or "No contacts match “…”.".
    std::string lookup(const std::string& query, int limit) const;
    /// The Messages query patterns of the first five contacts found; empty on any failure.
    std::vector<std::string> handlePatterns(const std::string& query) const;
    /// The display name of the contact with that number or address.
    std::optional<std::string> name(const std::string& handle);

    /// Given and family name, else the organisation, else "(no name)".
    static std::string displayName(const platform::ContactCard& contact);

private:
    struct Index {
        WallTime built;
        std::map<std::string, std::string> names;
    };

    std::shared_ptr<platform::ContactsStore> store_;
    std::function<WallTime()> now_;
    std::mutex lock_;
    std::optional<Index> index_;
};

} // namespace tandro::device
