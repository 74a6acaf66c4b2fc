#pragma once

#include <string>
#include <string_view>

namespace tandro {

/// One of the signed-in person's businesses.
struct Business {
    std::string id{};
    std::string name{};
    std::string role{};
    bool demo = false;

    bool operator==(const Business&) const = default;

    /// The first characters of the first two words of a name, upper-cased ("Acme Bike Repair" gives "AB").
    /// Words are runs of letters and numbers; "and", "the" and "&" are skipped. Empty without any word.
    static std::string initials(std::string_view name);
};

} // namespace tandro
