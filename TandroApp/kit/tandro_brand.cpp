/*
 * Starts from the built-in brand and overlays the identifiers found in the information keys; a
 * missing key mostly leaves the built-in value.
 */
#include "TandroApp/kit/tandro_brand.hpp"

namespace tandro {

KitBrand TandroBrand::kitBrand() const {
    return brand(AppInfo::main());
}

KitBrand TandroBrand::brand(const AppInfo& info) {
    KitBrand result = KitBrand::tandro();
    if (auto id = info.string(AppInfo::TandroBrandID))
        result.id = std::move(*id);
    if (auto group = info.string(AppInfo::TandroAppGroup))
        result.appGroup = std::move(*group);
    if (auto service = info.string(AppInfo::TandroKeychainService))
        result.keychainService = std::move(*service);
    if (auto folder = info.string(AppInfo::TandroSupportFolder))
        result.supportFolder = std::move(*folder);
    // Assigned without a check, unlike the others: a missing key clears the group.
    result.keychainGroup = info.string(AppInfo::TandroKeychainGroup);
    return result;
}

} // namespace tandro
