#pragma once

#include "api/client/stored_session.hpp"

#include <optional>
#include <string>

namespace tandro {

/// Keeps the signed-in session and this installation's device id. Callable from any thread; each store does
/// its own locking.
class TokenStoring {
public:
    virtual ~TokenStoring() = default;

    /// The stored session, or none; never fails.
    virtual std::optional<StoredSession> load() = 0;
    /// Stores a session, replacing any earlier one; may throw.
    virtual void save(const StoredSession& session) = 0;
    /// Removes the stored session (never the device id); never fails.
    virtual void clear() = 0;
    /// This installation's device id; never empty.
    virtual std::string deviceId() = 0;
    /// Whether `load()` is cheap enough to call on the main thread.
    virtual bool loadsInstantly() const { return false; }
};

} // namespace tandro
