#pragma once

#include "api/adapters/keychain_copy.hpp"
#include "api/adapters/register_key_storing.hpp"

namespace tandro {

/// The register pairing in the keychain item "register-pairing", with an in-process copy: read once, written
/// through, dropped on clear. A read that could not reach the item (locked, refused) keeps nothing.
class KeychainRegisterStore final : public RegisterKeyStoring {
public:
    explicit KeychainRegisterStore(Keychain keychain);

    std::optional<RegisterPairing> load() override { return pairing_.load(); }
    /// Throws the encoder's error or KeychainError.
    void save(const RegisterPairing& pairing) override { pairing_.save(pairing); }
    void clear() override { pairing_.clear(); }
    /// True once the pairing has been read into memory.
    bool loadsInstantly() const override { return pairing_.known(); }

private:
    KeychainCopy<RegisterPairing> pairing_;
};

} // namespace tandro
