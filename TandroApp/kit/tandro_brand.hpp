#pragma once

#include "core/app_info.hpp"
#include "core/kit_brand.hpp"

namespace tandro {

/// The application's brand: the built-in one, with the identifiers the build's information keys give.
class TandroBrand final : public KitBrandProviding {
public:
    /// Read anew from this build's information keys on every call; the core kit keeps the first.
    KitBrand kitBrand() const override;

    /// The built-in brand with the identifier keys of `info` applied; names, pronouns and voice stay.
    static KitBrand brand(const AppInfo& info);
};

} // namespace tandro
