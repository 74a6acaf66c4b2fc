/*
 * Supplies the brand the program runs under: the one a linked provider gives, or else the built-in
 * one. current() holds a single InForce, which asks the provider on first use and keeps the
 * answer, so later calls return the same brand.
 */
#include "core/kit_brand.hpp"

#include "base/text/unicode.hpp"

namespace tandro {

// Weak, so that a program without a provider links and runs on the built-in brand.
const KitBrandProviding* kitBrandProvider() __attribute__((weak));

namespace {

// The brand id less its last label: "app.tandro.desktop" gives "app.tandro".
std::string reverseDomainPrefix(const std::string& id) {
    // An id without a full stop is returned whole.
    auto dot = id.rfind('.');
    return dot == std::string::npos ? id : id.substr(0, dot);
}

constexpr const char* kBuiltInID = "app.tandro.desktop";

} // namespace

const KitBrand::Pronouns KitBrand::Pronouns::he{"he", "him", "his", "himself", "he\u2019s"};
const KitBrand::Pronouns KitBrand::Pronouns::she{"she", "her", "her", "herself", "she\u2019s"};
const KitBrand::Pronouns KitBrand::Pronouns::it{"it", "it", "its", "itself", "it\u2019s"};
const KitBrand::Pronouns KitBrand::Pronouns::they{"they", "them", "their", "themselves", "they\u2019re"};

std::string KitBrand::Pronouns::Subject() const {
    return text::uppercasedFirst(subject);
}

std::string KitBrand::Owner() const {
    return text::uppercasedFirst(owner);
}

const KitBrand& KitBrand::tandro() {
    // Built on the first call and kept until the program ends, so the returned reference can be
    // held.
    static const KitBrand brand = [] {
        const std::string id = kBuiltInID;
        // The prefix also becomes the keychain service and, as "group.app.tandro", the app group.
        // Changing the built-in id's leading labels would make the keychain look for its items
        // under another service.
        const std::string prefix = reverseDomainPrefix(id);
        return KitBrand{
            .name = "tandro",
            .pronouns = Pronouns::it,
            .owner = "the owner",
            .ownerPronouns = Pronouns::they,
            .id = id,
            .appGroup = "group." + prefix,
            .keychainService = prefix,
            .keychainGroup = std::nullopt,
            .supportFolder = "tandro",
            .wake = WakeName::tandro(),
            .vocabulary = {"tandro"},
            .voiceAssistantMessage = "assistant",
            .ownerSpeaker = "owner",
        };
    }();
    return brand;
}

KitBrand::InForce::InForce(Lookup lookup) : lookup_(std::move(lookup)) {}

const KitBrand& KitBrand::InForce::get() {
    // Concurrent first callers wait here until one has finished the lookup. Finding no provider
    // settles the matter too: the lookup isn't repeated. If it throws, the flag stays unset and
    // the next call tries again.
    std::call_once(once_, [this] {
        const KitBrandProviding* provider = lookup_ ? lookup_() : nullptr;
        if (provider != nullptr) {
            brand_ = provider->kitBrand();
        }
    });
    return brand_ ? *brand_ : tandro();
}

const KitBrand& KitBrand::current() {
    static InForce inForce([]() -> const KitBrandProviding* {
        // An undefined weak function has a null address, so it must be tested before the call.
        return kitBrandProvider != nullptr ? kitBrandProvider() : nullptr;
    });
    return inForce.get();
}

} // namespace tandro
