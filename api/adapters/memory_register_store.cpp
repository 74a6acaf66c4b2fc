/*
 * Guards the pairing with one mutex, so load, save and clear may run on different threads; load
 * returns a copy, which later saves do not change.
 */
#include "api/adapters/memory_register_store.hpp"

namespace tandro {

MemoryRegisterStore::MemoryRegisterStore(std::optional<RegisterPairing> pairing)
    : pairing_(std::move(pairing)) {}

std::optional<RegisterPairing> MemoryRegisterStore::load() {
    std::lock_guard guard(lock_);
    return pairing_;
}

void MemoryRegisterStore::save(const RegisterPairing& pairing) {
    std::lock_guard guard(lock_);
    pairing_ = pairing;
}

void MemoryRegisterStore::clear() {
    std::lock_guard guard(lock_);
    pairing_.reset();
}

} // namespace tandro
