/*
 * Derives display texts from a business's name and role. For initials, `words` splits the name
 * into runs of word characters, and the first two words that are not skipped give one character
 * each. Roles go through a fixed table, with a plain capitalisation as the fallback.
 */
#include "core/business.hpp"

#include "base/text/unicode.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <utility>
#include <vector>

namespace tandro {

namespace {

// A character belongs to a word when its first scalar is a letter or has a numeric value.
bool isWordCharacter(std::string_view character) {
    UChar32 scalar = 0;
    int32_t offset = 0;
    U8_NEXT(character.data(), offset, static_cast<int32_t>(character.size()), scalar);
    if (scalar < 0)
        return false;
    return u_hasBinaryProperty(scalar, UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(scalar, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::vector<std::string> words(std::string_view name) {
    std::vector<std::string> out;
    std::string word;
    while (!name.empty()) {
        // Steps by whole user-perceived characters, so an accent written as a separate scalar
        // stays with its letter. Other characters end the word: "O'Neil Bikes" splits into "O",
        // "Neil" and "Bikes", and its initials are "ON".
        const std::string character = text::graphemePrefix(name, 1);
        name.remove_prefix(character.size());
        if (isWordCharacter(character)) {
            word += character;
        } else if (!word.empty()) {
            out.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty())
        out.push_back(std::move(word));
    return out;
}

} // namespace

std::string Business::initials(std::string_view name) {
    std::string joined;
    int taken = 0;
    for (const std::string& word : words(name)) {
        const std::string lower = text::lowercased(word);
        if (lower == "and" || lower == "the" || lower == "&")
            continue;
        joined += text::graphemePrefix(word, 1);
        // Skipped words do not reach this count: "The Corner Shop and Cafe" passes over "The",
        // takes "C" and "S", and stops with "CS".
        if (++taken == 2)
            break;
    }
    return text::uppercased(joined);
}

std::string Business::roleName(std::string_view role) {
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        {"owner", "Owner"},           {"admin", "Admin"},
        {"manager", "Manager"},       {"editor", "Editor"},
        {"bookkeeper", "Bookkeeper"}, {"cashier", "Cashier"},
        {"member", "Team member"},    {"orders", "Orders and delivery"},
    };
    // The comparison is exact, letter case included: "member" gives "Team member", but "Member"
    // misses the table and stays "Member".
    for (const auto& [raw, shown] : names)
        if (raw == role)
            return std::string(shown);
    return text::uppercasedFirst(role);
}

} // namespace tandro
