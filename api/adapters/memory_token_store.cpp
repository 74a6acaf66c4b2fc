/*
 * Guards the session with a mutex that load, save and clear all take; the device id is set at
 * construction and stays the same when the session is cleared.
 */
#include "api/adapters/memory_token_store.hpp"

namespace tandro {

MemoryTokenStore::MemoryTokenStore(std::optional<StoredSession> session, std::string deviceId)
    : session_(std::move(session)), id_(std::move(deviceId)) {}

std::optional<StoredSession> MemoryTokenStore::load() {
    std::lock_guard guard(lock_);
    return session_;
}

void MemoryTokenStore::save(const StoredSession& session) {
    std::lock_guard guard(lock_);
    session_ = session;
}

void MemoryTokenStore::clear() {
    std::lock_guard guard(lock_);
    session_.reset();
}

} // namespace tandro
