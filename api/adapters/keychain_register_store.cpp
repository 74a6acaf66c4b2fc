/*
 * Binds the pairing's in-memory copy to its keychain item and instantiates its JSON codec.
 */
#include "api/adapters/keychain_register_store.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::RegisterPairing)

namespace tandro {

KeychainRegisterStore::KeychainRegisterStore(Keychain keychain)
    : pairing_(std::move(keychain), "register-pairing") {}

} // namespace tandro
