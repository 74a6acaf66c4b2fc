#include "core/keychain.hpp"

#include "core/app_info.hpp"
#include "core/kit_brand.hpp"

namespace tandro {

KeychainError::KeychainError(std::int32_t status)
    : Error("Keychain error " + std::to_string(status)), status(status) {}

std::string Keychain::serviceFor(const KitBrand& brand, std::string_view bundleIdentifier) {
    if (bundleIdentifier.ends_with(".voicetest")) {
        return brand.keychainService + ".voicetest";
    }
    return brand.keychainService;
}

const std::string& Keychain::appService() {
    static const std::string service =
        serviceFor(KitBrand::current(), AppInfo::main().string(AppInfo::CFBundleIdentifier).value_or(""));
    return service;
}

Keychain::Keychain(std::shared_ptr<platform::SecretStore> store, std::string service)
    : store_(std::move(store)), service_(std::move(service)) {}

void Keychain::set(std::span<const std::uint8_t> data, const std::string& key) {
    auto status = store_->store(service_, key, data);
    if (status != platform::SecretStatus::ok) {
        throw KeychainError(static_cast<std::int32_t>(status));
    }
}

std::optional<Keychain::Bytes> Keychain::get(const std::string& key) const {
    auto read = lookup(key);
    if (read.status != platform::SecretStatus::ok) {
        return std::nullopt;
    }
    return std::move(read.data);
}

bool Keychain::delete_(const std::string& key) {
    return store_->remove(service_, key) == platform::SecretStatus::ok;
}

platform::SecretRead Keychain::lookup(const std::string& key) const {
    return store_->read(service_, key);
}

} // namespace tandro
