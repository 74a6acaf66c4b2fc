#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandro {
class SettingsStore;
}

namespace tandro::device {

/// The person's own phone numbers and e-mail addresses, by which messages to oneself are known, in one
/// canonical form: addresses lower-cased, numbers as "+" and 8 to 15 digits.
namespace SelfHandles {

inline constexpr std::string_view key = "selfHandles";

struct Parsed {
    /// Normalised, without repeats, in the order typed.
    std::vector<std::string> valid;
    /// Trimmed, repeats kept, in the order typed.
    std::vector<std::string> invalid;
    bool operator==(const Parsed&) const = default;
};

/// The stored handles; none when nothing is stored.
std::optional<std::vector<std::string>> saved(const SettingsStore& defaults);
/// Stores them joined by ", ", as given.
void save(const std::vector<std::string>& handles, SettingsStore& defaults);
/// Splits at commas and line feeds.
Parsed parse(std::string_view text);
std::optional<std::string> normalize(std::string_view raw);
/// The handles among the database's "e:" and "p:" accounts that are not saved yet, in the order found.
std::vector<std::string> suggestions(const std::vector<std::string>& fromAccounts,
                                     const std::vector<std::string>& saved);

} // namespace SelfHandles

} // namespace tandro::device
