#pragma once

#include "api/adapters/register_key_storing.hpp"
#include "core/keychain.hpp"

namespace tandro {

/// The register pairing in the keychain item "register-pairing".
class KeychainRegisterStore final : public RegisterKeyStoring {
public:
    explicit KeychainRegisterStore(Keychain keychain);

    std::optional<RegisterPairing> load() override;
    /// Throws the encoder's error or KeychainError.
    void save(const RegisterPairing& pairing) override;
    void clear() override;
    bool loadsInstantly() const override { return false; }

private:
    Keychain keychain_;
};

} // namespace tandro
