#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace tandro {

// Nothing calls this yet: Ask's file attachments, to hold back files that hold credentials will.
/// Tells files that look like they hold credentials (recovery codes, keys, passwords, key stores) by name,
/// and for ".key" files by their first bytes, since a presentation and a key file share that ending.
struct CredentialNames {
    static constexpr std::string_view pattern =
        "(?i)(recovery[ _-]?codes?|backup[ "
        "_-]?codes?|client[_-]?secret|credentials?|passwords?|private[_-]?key|"
        "access[ _-]?key|token|secrets?\\.json$|\\.pem$|\\.p12$|\\.pfx$|\\.p8$|\\.kdbx$|\\.ovpn$|\\.keychain|"
        "(^|/)\\.env|(^|/)id_(rsa|dsa|ecdsa|ed25519)|(^|[^a-z0-9])(seed|2fa|secrets?)([^a-z0-9]|$))";
    /// How many leading bytes of a ".key" file are read.
    static constexpr std::size_t sniffLength = 16;

    /// The pattern matches somewhere in the name, or the name ends with ".key" (any letter case).
    static bool matches(std::string_view name);
    /// A package, or leading bytes that begin with the ZIP signature.
    static bool isKeynote(bool isPackage, std::optional<std::span<const std::uint8_t>> firstBytes);
    /// The pattern matches; otherwise a ".key" name counts unless it is a presentation. `size` plays no part.
    static bool matches(std::string_view name, bool isPackage, std::optional<std::int64_t> size,
                        std::optional<std::span<const std::uint8_t>> firstBytes);
    /// The same decision for a file on disk. A folder counts as a package; a ".key" file whose bytes cannot
    /// be read counts as a credential.
    static bool matchesFile(const std::filesystem::path& file);
};

} // namespace tandro
