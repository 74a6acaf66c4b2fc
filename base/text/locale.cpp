/*
 * Turns locale names into canonical ICU identifiers and picks the program's locales from the
 * environment. The public constructor normalises every name it is given, so equal locales compare
 * equal by identifier. The environment functions share one lookup and differ in what they make of
 * a missing, "C" or "POSIX" name: the fixed locale, "en_US" or the language "en".
 */
#include "base/text/locale.hpp"
#include "base/text/display_locale.hpp"

#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <algorithm>

namespace tandro::text {

namespace {

constexpr const char* posixId = "en_US_POSIX";

// The codeset is cut first, so "C.UTF-8" counts as "C"; a name with nothing before the "." or "@"
// counts too.
bool isPosixName(std::string_view name) {
    const auto base = name.substr(0, name.find_first_of(".@"));
    return base.empty() || base == "C" || base == "POSIX";
}

std::string canonical(std::string_view id) {
    const std::string raw(id.substr(0, id.find_first_of(".@")));
    // A hyphen marks a BCP 47 tag; one that ICU cannot parse is tried again as an ordinary locale
    // name.
    icu::Locale locale = raw.find('-') != std::string::npos
                             ? [&] {
                                   UErrorCode status = U_ZERO_ERROR;
                                   auto l = icu::Locale::forLanguageTag(raw, status);
                                   return U_SUCCESS(status) ? l : icu::Locale::createCanonical(raw.c_str());
                               }()
                             : icu::Locale::createCanonical(raw.c_str());
    if (locale.isBogus()) {
        return posixId;
    }
    return locale.getName();
}

std::optional<std::string> localeName(const Environment& env) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto v = env.nonEmpty(variable)) {
            return v;
        }
    }
    return std::nullopt;
}

} // namespace

Locale Locale::posix() {
    return Locale("POSIX");
}

Locale::Locale(std::string_view id) : id_(isPosixName(id) ? posixId : canonical(id)) {}

std::string Locale::languageTag() const {
    char tag[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    // Non-strict mode leaves out parts that have no BCP 47 form instead of failing.
    const int32_t n = uloc_toLanguageTag(id_.c_str(), tag, sizeof tag, false, &status);
    if (U_FAILURE(status) || n <= 0) {
        return "und";
    }
    return std::string(tag, static_cast<std::size_t>(std::min<int32_t>(n, sizeof tag)));
}

std::string Locale::languageCode() const {
    return icu::Locale(id_.c_str()).getLanguage();
}

std::string Locale::regionCode() const {
    return icu::Locale(id_.c_str()).getCountry();
}

Locale userLocale(const Environment& env) {
    const auto name = localeName(env);
    return name ? Locale(*name) : Locale::posix();
}

Locale displayLocale(const Environment& env) {
    const auto name = localeName(env);
    return name && !isPosixName(*name) ? Locale(*name) : Locale("en_US");
}

const Locale& displayLocale() {
    // Read on first use; later changes to the environment have no effect on it.
    static const Locale locale = displayLocale(Environment::process());
    return locale;
}

std::vector<std::string> preferredLanguages(const Environment& env) {
    const auto name = localeName(env);
    std::vector<std::string> out;
    // Keeps the first of equal tags, so the order of preference holds.
    auto add = [&](std::string tag) {
        if (!tag.empty() && tag != "und" && std::find(out.begin(), out.end(), tag) == out.end()) {
            out.push_back(std::move(tag));
        }
    };
    const bool posixLocale = !name || isPosixName(*name);
    if (auto list = env.nonEmpty("LANGUAGE"); list && !posixLocale) {
        std::string_view rest = *list;
        // "fr_CA::en:fr_CA" gives "fr-CA" and "en": the empty entry is skipped and the repeat
        // dropped.
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const auto entry = rest.substr(0, colon);
            if (!entry.empty() && !isPosixName(entry)) {
                add(Locale(entry).languageTag());
            }
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
    }
    // Also reached when LANGUAGE is set but yields no tag, as with LANGUAGE=C and LANG=fr_CA,
    // which gives "fr-CA".
    if (out.empty() && !posixLocale) {
        add(Locale(*name).languageTag());
    }
    if (out.empty()) {
        out.push_back("en");
    }
    return out;
}

} // namespace tandro::text
