#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tandro {

/// A set of ASCII characters that may stand as themselves in some part of a URL.
class CharacterSet {
public:
    constexpr explicit CharacterSet(std::string_view members) {
        for (char c : members) {
            bits_[static_cast<unsigned char>(c)] = true;
        }
    }
    [[nodiscard]] constexpr bool contains(char c) const { return bits_[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> bits_{};
};

/// What a path segment may hold unescaped: letters, digits, the unreserved marks, the sub-delimiters, ":" and
/// "@".
[[nodiscard]] const CharacterSet& urlPathSegmentAllowed();
/// What a query name or value may hold unescaped: letters, digits and "-._~". Everything else, "+" and "&"
/// included, is escaped so that the service reads back exactly the text that was sent.
[[nodiscard]] const CharacterSet& urlQueryValueAllowed();

/// Every byte outside `allowed` as "%XX" (upper-case hexadecimal).
[[nodiscard]] std::string percentEncode(std::string_view text, const CharacterSet& allowed);

/// A path segment value: `urlPathSegmentAllowed`, except that a value made only of dots is escaped whole, so
/// that no server or proxy takes it for "." or "..".
[[nodiscard]] std::string encodePathSegmentValue(std::string_view value);

} // namespace tandro
