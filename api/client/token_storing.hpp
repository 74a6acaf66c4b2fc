#pragma once

#include "api/client/stored_session.hpp"
#include "base/async/task.hpp"
#include "base/observe/prop.hpp"

#include <optional>
#include <string>

namespace tandro {

/// Keeps the signed-in session and this installation's device id. Callable from any thread; each store does
/// its own locking. A store backed by the keychain keeps an in-process copy (read once, written through,
/// dropped on clear), so that after `preload()` nothing here waits on the keychain.
class TokenStoring {
public:
    virtual ~TokenStoring() = default;

    /// The stored session, or none; never fails.
    virtual std::optional<StoredSession> load() = 0;
    /// Stores a session, replacing any earlier one; may throw.
    virtual void save(const StoredSession& session) = 0;
    /// Removes the stored session (never the device id); never fails.
    virtual void clear() = 0;
    /// `clear()` off the calling thread (a keychain store's on the keychain's queue, after the calls queued
    /// there), so that it may be awaited on the main queue; never fails.
    virtual rt::Task<void> clearOffMain() {
        clear();
        co_return;
    }
    /// This installation's device id; never empty.
    virtual std::string deviceId() = 0;
    /// Whether `load()` is cheap enough to call on the main thread.
    virtual bool loadsInstantly() const { return false; }
    /// Reads what `load()` and `deviceId()` need into memory, off the calling thread, so that afterwards they
    /// answer without blocking; may be awaited on the main queue. The client awaits it before every request
    /// (at once done for a store whose copy is in).
    virtual rt::Task<void> preload() { co_return; }
    /// True while a read or write of the store waits for the person (the desktop's keyring asking to be
    /// unlocked or made); none for a store that never asks. Main thread, observed.
    virtual const rt::Prop<bool>* waitingForPerson() const { return nullptr; }
};

} // namespace tandro
