#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandro {

/// The application's information keys: what the build was configured with (see core/CMakeLists.txt), or any
/// table a test makes. Values keep their kind, so that a key holding a flag or a number can count as unset.
class AppInfo {
public:
    using Value = std::variant<std::string, bool, std::int64_t, double>;

    static constexpr std::string_view CFBundleIdentifier = "CFBundleIdentifier";
    static constexpr std::string_view CFBundleShortVersionString = "CFBundleShortVersionString";
    static constexpr std::string_view CFBundleVersion = "CFBundleVersion";
    static constexpr std::string_view CFBundleDisplayName = "CFBundleDisplayName";
    static constexpr std::string_view TandroIdentity = "TandroIdentity";
    static constexpr std::string_view TandroServer = "TandroServer";
    static constexpr std::string_view TandroGitSHA = "TandroGitSHA";
    static constexpr std::string_view TandroPasskeys = "TandroPasskeys";
    static constexpr std::string_view TandroSignInWithApple = "TandroSignInWithApple";
    static constexpr std::string_view TandroGoogleClientID = "TandroGoogleClientID";
    static constexpr std::string_view TandroTapToPay = "TandroTapToPay";
    static constexpr std::string_view TandroBrandID = "TandroBrandID";
    static constexpr std::string_view TandroAppGroup = "TandroAppGroup";
    static constexpr std::string_view TandroKeychainService = "TandroKeychainService";
    static constexpr std::string_view TandroKeychainGroup = "TandroKeychainGroup";
    static constexpr std::string_view TandroSupportFolder = "TandroSupportFolder";

    /// The name of the paid plan, as the product writes it where a feature needs it.
    static constexpr std::string_view paidPlanName = "tandro Plus";

    /// Where the person writes to the service's support team.
    static constexpr std::string_view supportEmail = "support@tandro.app";

    AppInfo() = default;
    AppInfo(std::initializer_list<std::pair<const std::string, Value>> entries);

    /// The table of this build. An empty configured value is left out, as a missing key.
    static const AppInfo& main();

    void set(std::string key, Value value);
    void remove(std::string_view key);

    /// The raw value of the key, of whatever kind.
    const Value* find(std::string_view key) const;
    /// The key's text when it counts as set: a string that is not empty and does not begin with "$(" (a build
    /// setting that was never filled in). Missing keys, other kinds, empty and unexpanded texts give none.
    std::optional<std::string> string(std::string_view key) const;
    /// The key's text whenever it holds a string, empty and unexpanded ones included.
    std::optional<std::string> text(std::string_view key) const;

    bool empty() const { return values_.empty(); }
    bool operator==(const AppInfo&) const = default;

    /// The rule of `string` on its own: a text counts as set when it is not empty and does not begin with
    /// "$(".
    static bool isSet(std::string_view text);

private:
    std::map<std::string, Value, std::less<>> values_;
};

} // namespace tandro
