#pragma once

#include "api/adapters/register_pairing.hpp"

#include <optional>

namespace tandro {

/// Keeps the register pairing. Callable from any thread.
class RegisterKeyStoring {
public:
    virtual ~RegisterKeyStoring() = default;

    virtual std::optional<RegisterPairing> load() = 0;
    /// May throw.
    virtual void save(const RegisterPairing& pairing) = 0;
    virtual void clear() = 0;
    virtual bool loadsInstantly() const { return false; }
};

} // namespace tandro
