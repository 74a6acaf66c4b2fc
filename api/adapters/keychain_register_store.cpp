#include "api/adapters/keychain_register_store.hpp"

#include "base/json/codec.hpp"

TANDRO_JSON_CODEC(tandro::RegisterPairing)

namespace tandro {

namespace {

const std::string pairingItem = "register-pairing";

} // namespace

KeychainRegisterStore::KeychainRegisterStore(Keychain keychain) : keychain_(std::move(keychain)) {}

std::optional<RegisterPairing> KeychainRegisterStore::load() {
    auto data = keychain_.get(pairingItem);
    if (!data) {
        return std::nullopt;
    }
    try {
        return json::decode<RegisterPairing>(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

void KeychainRegisterStore::save(const RegisterPairing& pairing) {
    auto text = json::encode(pairing);
    keychain_.set(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), pairingItem);
}

void KeychainRegisterStore::clear() {
    (void)keychain_.delete_(pairingItem);
}

} // namespace tandro
