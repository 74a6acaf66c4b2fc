/*
 * Holds at most one pairing for the life of the object, with no storage behind it; loading is
 * instant because it only takes the mutex and copies.
 */
#pragma once

#include "api/adapters/register_key_storing.hpp"

#include <mutex>

namespace tandro {

/// A register pairing held in memory.
class MemoryRegisterStore final : public RegisterKeyStoring {
public:
    explicit MemoryRegisterStore(std::optional<RegisterPairing> pairing);

    std::optional<RegisterPairing> load() override;
    void save(const RegisterPairing& pairing) override;
    void clear() override;
    bool loadsInstantly() const override { return true; }

private:
    std::mutex lock_;
    std::optional<RegisterPairing> pairing_;
};

} // namespace tandro
