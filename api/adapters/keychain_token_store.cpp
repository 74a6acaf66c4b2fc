#include "api/adapters/keychain_token_store.hpp"

#include "base/codec/base64.hpp"
#include "base/json/codec.hpp"
#include "base/random/secure_random.hpp"
#include "base/text/utf8.hpp"

TANDRO_JSON_CODEC(tandro::StoredSession)

namespace tandro {

namespace {

const std::string sessionItem = "session";
const std::string deviceIdItem = "device-id";

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

} // namespace

KeychainTokenStore::KeychainTokenStore(Keychain keychain) : keychain_(std::move(keychain)) {}

std::optional<StoredSession> KeychainTokenStore::load() {
    auto data = keychain_.get(sessionItem);
    if (!data) {
        return std::nullopt;
    }
    try {
        return json::decode<StoredSession>(
            std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    } catch (const json::DecodeError&) {
        return std::nullopt; // left in place; reads as signed out
    }
}

void KeychainTokenStore::save(const StoredSession& session) {
    keychain_.set(bytesOf(json::encode(session)), sessionItem);
}

void KeychainTokenStore::clear() {
    (void)keychain_.delete_(sessionItem);
}

std::string KeychainTokenStore::deviceId() {
    return deviceId(keychain_);
}

std::string KeychainTokenStore::randomId() {
    return base64UrlEncode(secureRandomBytes(32));
}

std::string KeychainTokenStore::deviceId(Keychain& keychain) {
    if (auto data = keychain.get(deviceIdItem); data && !data->empty()) {
        std::string text(data->begin(), data->end());
        if (text::isWellFormedUtf8(text)) {
            return text;
        }
    }
    std::string id = randomId();
    try {
        keychain.set(bytesOf(id), deviceIdItem);
    } catch (const KeychainError&) {
        // Still this run's id; the next call makes another.
    }
    return id;
}

RegisterTokenStore::RegisterTokenStore(Keychain keychain) : keychain_(std::move(keychain)) {}

} // namespace tandro
