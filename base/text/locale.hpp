#pragma once

#include "base/env/environment.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tandro::text {

/// A locale, held as its canonical ICU identifier ("en_CA", "zh_Hant_TW").
class Locale {
public:
    /// The locale of formatting that must not vary with the user (fixed formats, "C"/"POSIX").
    static Locale posix();

    /// From a BCP 47 tag ("en-CA") or a POSIX locale name ("en_CA.UTF-8"; the codeset and "@" modifier are
    /// dropped; "C" and "POSIX" give posix()).
    explicit Locale(std::string_view id);

    const std::string& identifier() const { return id_; }
    /// BCP 47 form ("en-CA").
    std::string languageTag() const;
    std::string languageCode() const;
    /// Upper-case region ("CA"); empty when the locale has none.
    std::string regionCode() const;

    bool operator==(const Locale&) const = default;

private:
    std::string id_;
};

/// The user's formatting locale: the first non-empty of LC_ALL, LC_MESSAGES and LANG; posix() without any.
Locale userLocale(const Environment& env);

/// The user's languages in order of preference as BCP 47 tags ("fr-CA", "en"): LANGUAGE's colon-separated
/// list (ignored, as gettext does, when the locale is "C" or "POSIX"), else the user locale's language and
/// region; never empty ("en" at worst).
std::vector<std::string> preferredLanguages(const Environment& env);

} // namespace tandro::text
