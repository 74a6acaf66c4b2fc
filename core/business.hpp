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
    /// The display name of a role as the service spells it ("member" gives "Team member"); a role outside
    /// the list shows with its first character upper-cased.
    static std::string roleName(std::string_view role);

    [[nodiscard]] std::string initials() const { return initials(name); }
    [[nodiscard]] std::string roleName() const { return roleName(role); }
};

} // namespace tandro
