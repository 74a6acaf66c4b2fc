/*
 * Decides from a file's name, and for ".key" names also from its kind and first bytes, whether it
 * looks like it holds credentials. `matchesFile` gathers those facts from disk and hands them to
 * the longer `matches`, which makes the decision. The name pattern outranks the content check, and
 * a ".key" file counts as a credential unless something shows it to be a presentation.
 */
#include "core/credential_names.hpp"

#include "base/text/regex.hpp"
#include "base/text/unicode.hpp"

#include <array>
#include <fstream>
#include <vector>

namespace tandro {
namespace {

const text::Regex& credentialPattern() {
    static const text::Regex regex(CredentialNames::pattern);
    return regex;
}

bool endsWithKey(std::string_view name) {
    return text::lowercased(name).ends_with(".key");
}

} // namespace

bool CredentialNames::matches(std::string_view name) {
    return credentialPattern().search(name) || endsWithKey(name);
}

bool CredentialNames::isKeynote(bool isPackage, std::optional<std::span<const std::uint8_t>> firstBytes) {
    if (isPackage) {
        return true;
    }
    static constexpr std::array<std::uint8_t, 4> zip{0x50, 0x4B, 0x03, 0x04};
    // The length is checked first because `std::equal` walks all four signature bytes and would
    // run past a shorter view.
    return firstBytes && firstBytes->size() >= zip.size() &&
           std::equal(zip.begin(), zip.end(), firstBytes->begin());
}

bool CredentialNames::matches(std::string_view name, bool isPackage, std::optional<std::int64_t>,
                              std::optional<std::span<const std::uint8_t>> firstBytes) {
    // Tested before the ending, so "password.key" counts even when its content begins like a ZIP
    // file.
    if (credentialPattern().search(name)) {
        return true;
    }
    if (endsWithKey(name)) {
        return !isKeynote(isPackage, firstBytes);
    }
    return false;
}

bool CredentialNames::matchesFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // Any other ending is settled by the name alone, without touching the disk.
    if (!endsWithKey(name)) {
        return credentialPattern().search(name);
    }
    std::error_code error;
    // With the error code this does not throw; a failed lookup leaves `isPackage` false, and the
    // bytes are still tried.
    auto status = std::filesystem::status(file, error);
    const bool isPackage = !error && std::filesystem::is_directory(status);
    std::optional<std::int64_t> size;
    if (!error && std::filesystem::is_regular_file(status)) {
        auto bytes = std::filesystem::file_size(file, error);
        if (!error) {
            size = static_cast<std::int64_t>(bytes);
        }
    }
    std::optional<std::vector<std::uint8_t>> firstBytes;
    if (!isPackage) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::vector<std::uint8_t> buffer(sniffLength);
            in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
            // A file shorter than `sniffLength` fills only part of the buffer; the cut keeps the
            // unread zeros out of the comparison.
            buffer.resize(static_cast<std::size_t>(in.gcount()));
            firstBytes = std::move(buffer);
        }
    }
    std::optional<std::span<const std::uint8_t>> view;
    if (firstBytes) {
        view = std::span<const std::uint8_t>(*firstBytes);
    }
    return matches(name, isPackage, size, view);
}

} // namespace tandro
