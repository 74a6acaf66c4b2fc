/*
 * Judges one proposed action at a time (a click, key, text, script, link or app to open) and
 * answers with a tier and a sentence giving the reason: 1 goes ahead, 2 waits for the owner's
 * approval, 3 is refused. Labels are folded by `reading` into keys in which look-alike letters
 * agree, split by `asciiWords` and matched against the word tables through `heldEntry`; app ids
 * are folded by `idKey` and matched in `has`. The classifiers keep no state between calls; the
 * shared tables are built on first use. Inside a classifier the order of tests is part of the
 * rule, since the first match returns.
 */
#include "device/computer/computer_gate.hpp"

#include "base/text/platform_words.hpp"
#include "base/text/regex.hpp"
#include "base/text/spoof_checker.hpp"
#include "base/text/trim.hpp"
#include "base/text/unicode.hpp"
#include "core/kit_brand.hpp"
#include "device/computer/computer_keys.hpp"
#include "device/linux_app_ids.hpp"
#include "platform/crypto/sha256.hpp"

#include <boost/url/parse.hpp>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

namespace tandro::device {

namespace {

const KitBrand& brand() {
    return KitBrand::current();
}

// Fixed pieces are written for the original platform and read in this desktop's words.
std::string lw(std::string_view fixed) {
    return text::platformWords(fixed);
}

// Completes a reason that ends in "needs "; the possessive and the full stop come from here, so a
// caller adds neither.
std::string okEnding() {
    return brand().owner + "'s OK.";
}

bool contains(const auto& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The Linux ids for the label follow the fixed ones in a single list, so `has` has one place to
// look whichever kind of id an action carries.
std::vector<std::string> withLinux(std::initializer_list<const char*> mac, AppLabel label) {
    std::vector<std::string> out(mac.begin(), mac.end());
    for (auto& id : linuxAppIds(label))
        out.push_back(std::move(id));
    return out;
}

// Order matters: `heldEntry` reports the first entry of the table that matches, wherever it stands
// in the text, so "send" near the top wins over "delete". Write entries in small ASCII letters,
// because `looksLike` expects that of its second argument. They match whole words, so "subscribe"
// does not answer for "unsubscribe", which has its own entry.
constexpr std::array<std::string_view, 51> kRiskyWords{
    "send",     "send now",  "post",      "publish",   "tweet",     "reply all",   "pay",    "buy",
    "purchase", "order",     "checkout",  "check out", "subscribe", "unsubscribe", "book",   "reserve",
    "donate",   "transfer",  "withdraw",  "sell",      "delete",    "remove",      "erase",  "trash",
    "discard",  "empty",     "install",   "uninstall", "update",    "upgrade",     "allow",  "accept",
    "agree",    "approve",   "authorize", "grant",     "confirm",   "sign in",     "log in", "login",
    "sign up",  "sign out",  "log out",   "submit",    "share",     "invite",      "merge",  "deploy",
    "restart",  "shut down", "reset"};

// Matched as whole words in a row, so "pin" is not found in "spinning". "onetime code" stands
// beside "one time code" because the joined form of an entry is tried only with all its words run
// together ("onetimecode"). An entry that ends in "captcha" also selects the wording in
// `sensitiveField`.
constexpr std::array<std::string_view, 30> kSensitiveFieldWords{"password",
                                                                "passcode",
                                                                "passwd",
                                                                "passphrase",
                                                                "pin",
                                                                "one time code",
                                                                "one time password",
                                                                "onetime code",
                                                                "verification code",
                                                                "security code",
                                                                "authentication code",
                                                                "auth code",
                                                                "2fa",
                                                                "mfa",
                                                                "otp",
                                                                "totp",
                                                                "sms code",
                                                                "card number",
                                                                "credit card",
                                                                "debit card",
                                                                "cardholder",
                                                                "cvv",
                                                                "cvc",
                                                                "csc",
                                                                "cvv2",
                                                                "expiry",
                                                                "expiration date",
                                                                "captcha",
                                                                "recaptcha",
                                                                "hcaptcha"};

// Compared exactly, capitals included, with the target's role. A button's own labels are searched
// for risky words even when it has no ancestors.
constexpr std::array<std::string_view, 8> kButtonRoles{"AXButton",        "AXMenuItem",     "AXMenuBarItem",
                                                       "AXMenuButton",    "AXLink",         "AXPopUpButton",
                                                       "AXDefaultButton", "AXToolbarButton"};
// These count only when they are the whole name of the control: "OK" is one, "OK, send" is not.
// They say nothing by themselves, so `classifyClick` then looks at the dialog's text for what is
// being confirmed.
constexpr std::array<std::string_view, 6> kConfirmWords{"ok", "yes", "continue", "done", "proceed", "go"};
constexpr std::array<std::string_view, 5> kSearchFieldWords{"search", "address", "url", "location", "find"};
constexpr std::array<std::string_view, 1> kTerminalWords{"terminal"};
// Spelled as `parseKeyCombo` returns keys, in small letters; a name with a capital here would
// never match.
constexpr std::array<std::string_view, 3> kReturnKeys{"return", "enter", "kp_enter"};
// `classifyKey` lets these through in a password field and in a settings app, where other keys are
// refused or need approval.
constexpr std::array<std::string_view, 14> kNavKeys{"tab",       "escape", "esc",    "up",      "down",
                                                    "left",      "right",  "pageup", "page_up", "pagedown",
                                                    "page_down", "home",   "end",    "space"};

// As posted on this desktop: the original's command key is the primary modifier, Ctrl.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kKeyAliases{{
    {"cmd", "ctrl"},
    {"command", "ctrl"},
    {"meta", "super"},
    {"win", "super"},
    {"option", "alt"},
    {"opt", "alt"},
    {"control", "ctrl"},
}};

// Appends to `out` and returns that same vector by reference. Both callers return it by value from
// a lambda, so it is copied into their static before the local one goes away. The flag beside each
// pattern means "ignore case".
const std::vector<text::Regex>& compiled(const std::vector<std::pair<std::string_view, bool>>& patterns,
                                         std::vector<text::Regex>& out) {
    for (const auto& [pattern, insensitive] : patterns) {
        try {
            out.emplace_back(pattern, text::Regex::Options{.caseInsensitive = insensitive});
        } catch (const text::RegexError&) {
            // A pattern that does not compile matches nothing.
        }
    }
    return out;
}

// A single hit anywhere in the script refuses it, quoted text included: a note whose body has the
// word "curl" is turned down too. Built once, on the first script.
const std::vector<text::Regex>& scriptForbidden() {
    static const std::vector<text::Regex> patterns = [] {
        const std::array<std::string_view, 17> texts{
            R"(do\s+shell\s+script)",
            R"(doShellScript)",
            R"(System Events)",
            R"(\bkeystroke\b)",
            R"(\bkey\s+code\b)",
            R"(\b(run|load|store)\s+script\b)",
            R"(administrator\s+privileges)",
            R"(with\s+password)",
            R"(\bpassword\b)",
            R"(keychain)",
            R"(ObjC\s*\.)",
            R"(\$\s*\.\s*NS)",
            R"(\$\()",
            R"(currentApplication)",
            R"(includeStandardAdditions)",
            R"(\bcurl\b)",
            R"(\bosascript\b)",
        };
        std::vector<std::pair<std::string_view, bool>> list;
        // The patterns ignore case except the one with "ObjC" in it, which must be met in that
        // spelling.
        for (auto t : texts)
            list.emplace_back(t, t.find("ObjC") == std::string_view::npos);
        std::vector<text::Regex> out;
        return compiled(list, out);
    }();
    return patterns;
}

// In each pattern the first group is the app as the script names it, which is what `scriptTargets`
// collects. With `application id "..."` that is the id, not the name, so `classifyScript` does not
// find it among the names in `scriptApps` and refuses it.
const std::vector<text::Regex>& scriptTargetPatterns() {
    static const std::vector<text::Regex> patterns = [] {
        const std::array<std::string_view, 3> texts{
            R"re(application\s+(?:id\s+)?"([^"]+)")re",
            R"re(Application\(\s*["']([^"']+)["']\s*\))re",
            R"re(\bapp\s+"([^"]+)")re",
        };
        std::vector<std::pair<std::string_view, bool>> list;
        for (auto t : texts)
            list.emplace_back(t, !t.starts_with("Application"));
        std::vector<text::Regex> out;
        return compiled(list, out);
    }();
    return patterns;
}

// Looks for verbs that lose, send or buy something. "move" counts only with "to trash" or "to the
// trash" later on the same line, and "duplicate" only with "replacing"; the match then spans that
// whole stretch, which `classifyScript` quotes in its reason.
const std::optional<text::Regex>& riskyScriptPattern() {
    static const std::optional<text::Regex> pattern = []() -> std::optional<text::Regex> {
        try {
            return text::Regex(
                R"(\b(send|delete|remove|empty|erase|eject|purchase|buy|post|publish|share|quit|restart|shut\s*down|log\s*out|saving\s+no|move\b[^\n]*\bto\s+(the\s+)?trash|duplicate\b[^\n]*\breplacing)\b)",
                {.caseInsensitive = true});
        } catch (const text::RegexError&) {
            return std::nullopt;
        }
    }();
    return pattern;
}

std::string joined(const std::vector<std::string>& parts, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += sep;
        out += parts[i];
    }
    return out;
}

template <std::size_t N>
std::string joined(const std::array<std::string_view, N>& parts, std::string_view sep) {
    return joined(std::vector<std::string>(parts.begin(), parts.end()), sep);
}

// Drawn as nothing: fillers such as U+3164 are letters to Unicode but show no more than U+200B does.
bool invisible(UChar32 c) {
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

std::string orEmpty(const std::optional<std::string>& s) {
    return s.value_or("");
}

std::string passwordReason() {
    return "A password field has focus; " + brand().Owner() + " types passwords " +
           brand().ownerPronouns.reflexive + ".";
}

std::string settingsReason() {
    return lw("Changing System Settings needs ") + okEnding();
}

/// Where a text's words are read for comparison: as shown (lower case, each look-alike as its letters), or
/// as the key that compares look-alikes whatever their case.
enum class Reading { shown, key };

/// The ASCII letters a character looks like (its UTS 39 skeleton, marks dropped, in the case the skeleton
/// gives), tried as it is and then in capitals; none when it looks like none.
std::optional<std::string> lookAlike(UChar32 c) {
    // A small palochka is a bare stroke like l, though the skeletons make it an i.
    if (c == 0x04CF)
        return "l";
    for (const UChar32 form : {c, u_toupper(c)}) {
        std::u16string one;
        // The skeleton is taken of UTF-16 text, so a character above U+FFFF goes in as a surrogate
        // pair.
        if (form < 0x10000) {
            one += static_cast<char16_t>(form);
        } else {
            one += static_cast<char16_t>(U16_LEAD(form));
            one += static_cast<char16_t>(U16_TRAIL(form));
        }
        const std::optional<std::u16string> skeleton = text::spoof::skeleton(one);
        if (!skeleton)
            continue;
        std::string ascii;
        bool only = true;
        const auto length = static_cast<std::int32_t>(skeleton->size());
        for (std::int32_t i = 0; i < length && only;) {
            UChar32 s = 0;
            U16_NEXT(skeleton->data(), i, length, s);
            // Marks in the skeleton are passed over rather than failing the test, so a letter that
            // differs from an ASCII one by an accent or stroke mark still gives that letter.
            if (u_charType(s) == U_NON_SPACING_MARK)
                continue;
            // A part outside ASCII clears `only`, which ends the loop and discards `ascii`; the
            // shortened character added on the next line is therefore never returned.
            only = s < 0x80;
            ascii += static_cast<char>(s);
        }
        if (only && !ascii.empty())
            return ascii;
    }
    return std::nullopt;
}

/// ASCII as keys compare it, in the case it is written: "m" is "rn" and a zero an o. A "1" is the stroke
/// that looks like a capital I and a small l alike (a digit one, a bar within a word, or a digit or a letter
/// of no case whose skeleton is an l); see looksLike.
void appendKey(std::string& out, std::string_view ascii) {
    // Table entries and texts both pass through here, so they agree on the spelling: "Confirm"
    // becomes "Confirrn", the same as the word typed with an r and an n. A zero becomes a small o
    // even among capitals ("LoGIN"), which does no harm because `caseOf` ignores that letter.
    for (const char c : ascii) {
        if (c == 'm' || c == 'M')
            out += c == 'm' ? "rn" : "RN";
        else if (c == '0')
            out += 'o';
        else
            out += c;
    }
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The case of a word's letters after its first: what a written stroke, I or l in it stands for.
struct WordCase {
    bool small = false;   ///< a small letter after the first
    bool capital = false; ///< a capital after the first
};

// In "Sell" the e makes `small` true and both l's are ignored; in "SlGN" the G and N make
// `capital` true. Both stay false for a word such as "Iol", which gives no evidence, and
// `looksLike` then accepts either meaning of a stroke.
WordCase caseOf(std::string_view key) {
    WordCase out;
    // Starts at the second character because a capital at the front is usual in words that are
    // otherwise small.
    for (std::size_t k = 1; k < key.size(); ++k) {
        // The look-alikes across case tell none, nor do letters whose two forms look alike.
        if (key[k] == 'l' || key[k] == 'I' ||
            std::string_view("cosvwxz").find(lowerAscii(key[k])) != std::string_view::npos)
            continue;
        out.small = out.small || (key[k] >= 'a' && key[k] <= 'z');
        out.capital = out.capital || (key[k] >= 'A' && key[k] <= 'Z');
    }
    return out;
}

/// Whether a text's word (a key as written) looks like a table word (in small letters). Every letter is
/// itself in either case. Case makes only a capital I and a small l look alike, and a stroke ("1") looks like
/// both: a stroke or a small l also stands for a capital I first in a word, or where the word has capitals
/// or no small letters; a stroke or a capital I also stands for a small l where the word has small letters or
/// no capitals. A capital L is never an I, a small i never an l.
bool looksLike(std::string_view text, std::string_view entry) {
    // Lengths can be compared directly because a stroke is one character and "m" has already been
    // spelled as two; the loop below also relies on it when it indexes `entry`.
    if (text.size() != entry.size())
        return false;
    const WordCase written = caseOf(text);
    const bool capitalI = written.capital || !written.small;
    const bool smallL = written.small || !written.capital;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char a = text[k];
        const char b = entry[k];
        bool same = false;
        if (b == 'i')
            same = a == 'i' || a == 'I' || ((a == 'l' || a == '1') && (k == 0 || capitalI));
        else if (b == 'l')
            same = a == 'l' || a == 'L' || ((a == 'I' || a == '1') && smallL);
        else
            same = a != '1' && lowerAscii(a) == b;
        if (!same)
            return false;
    }
    return true;
}

bool apostrophe(UChar32 c) {
    return c == '\'' || c == 0x2019;
}

/// Part of a word: a letter, digit or mark of any script, or an apostrophe within it.
bool wordCharacter(UChar32 c) {
    return u_isalnum(c) || u_getCombiningClass(c) != 0 || u_charType(c) == U_NON_SPACING_MARK ||
           u_charType(c) == U_COMBINING_SPACING_MARK || apostrophe(c);
}

/// How many bars a character that is no part of a word is drawn as, after NFKC (a fullwidth bar is a bar):
/// one for "|", a divides sign or a paseq, two for a double bar; none for anything else.
std::size_t barsOf(UChar32 c) {
    if (c == '|')
        return 1;
    // Word characters are turned away before the look-alike test, so a letter drawn as a stroke is
    // left to be read as part of its word.
    if (c < 0x80 || wordCharacter(c))
        return 0;
    const auto found = lookAlike(c);
    return found && std::all_of(found->begin(), found->end(), [](char a) { return a == 'l'; }) ? found->size()
                                                                                               : 0;
}

/// A bar within a word ("S|GN", "Se||", "Se｜｜") is the stroke it looks like, each bar one stroke;
/// between words a bar stays a bar.
std::vector<UChar32> barsInWords(const std::vector<UChar32>& in) {
    std::vector<UChar32> out;
    out.reserve(in.size());
    for (std::size_t at = 0; at < in.size();) {
        std::size_t end = at;
        std::size_t strokes = 0;
        // Takes the whole run of bars at once, so that the test for neighbours sees what stands
        // before and after the run and not another bar.
        for (std::size_t n = 0; end < in.size() && (n = barsOf(in[end])) > 0; ++end)
            strokes += n;
        if (end == at) {
            out.push_back(in[at++]);
            continue;
        }
        // A word character on one side is enough. "Se||" ends in a run after an e and becomes
        // "Se11", which `looksLike` accepts as "sell"; "|ogin" becomes "1ogin" and is accepted as
        // "login". In "Send | Share" the bar has spaces around it and stays.
        if ((at > 0 && wordCharacter(in[at - 1])) || (end < in.size() && wordCharacter(in[end])))
            out.insert(out.end(), strokes, '1');
        else
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(at),
                       in.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    return out;
}

// Folds a text for comparison. It applies NFKC, drops what is not drawn, takes accents off, then
// gathers characters into words and writes each word either as the ASCII it looks like or, if some
// letter looks like none, as itself. In `shown` mode the result is in small letters; in `key` mode
// words keep their case, because `looksLike` needs it to tell what a stroke stands for.
std::string reading(std::string_view original, Reading mode) {
    const std::string_view textIn = original;
    const bool ascii = std::all_of(textIn.begin(), textIn.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    // Plain ASCII needs no Unicode work. For keys only the respelling of `appendKey` is left to
    // do, and only when there is no bar, since a bar's meaning depends on its neighbours.
    if (ascii && mode == Reading::shown)
        return text::lowercased(textIn);
    // Bars are read below, after NFKC, with their look-alikes.
    if (ascii && textIn.find('|') == std::string_view::npos) {
        std::string out;
        appendKey(out, textIn);
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    const auto* nfkc = icu::Normalizer2::getNFKCInstance(status);
    const auto* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status))
        return text::lowercased(textIn);
    // The length is capped before the cast because ICU counts in 32-bit signed integers.
    const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(
        textIn.data(), static_cast<std::int32_t>(std::min<std::size_t>(textIn.size(), INT32_MAX))));
    // Comes before every later step, so that compatibility forms such as fullwidth letters are
    // already plain ASCII when words are gathered.
    const auto normal = nfkc->normalize(input, status);
    if (U_FAILURE(status))
        return text::lowercased(textIn);
    // A letter of the alphabetic scripts without its accents (its canonical decomposition without marks);
    // others (a kana's voicing mark) are kept whole.
    const auto unaccented = [&](UChar32 c) {
        icu::UnicodeString parts;
        if (!nfd->getDecomposition(c, parts))
            return c;
        UErrorCode partsStatus = U_ZERO_ERROR;
        parts = nfd->normalize(parts, partsStatus);
        if (U_FAILURE(partsStatus) || parts.isEmpty())
            return c;
        const UChar32 base = parts.char32At(0);
        // Something other than a mark after the base means the character is more than a letter
        // with accents. A Hangul syllable, for one, decomposes into further letters and is
        // returned whole, while "é" is e and a mark and goes on to the script test.
        for (int32_t i = U16_LENGTH(base); i < parts.length(); i += U16_LENGTH(parts.char32At(i)))
            if (u_charType(parts.char32At(i)) != U_NON_SPACING_MARK)
                return c;
        const auto script = static_cast<UScriptCode>(u_getIntPropertyValue(base, UCHAR_SCRIPT));
        return script == USCRIPT_LATIN || script == USCRIPT_GREEK || script == USCRIPT_CYRILLIC ? base : c;
    };
    // Appends to `out` rather than replacing it. Folding may lengthen the text: "ß" becomes "ss".
    const auto folded = [](UChar32 c, std::string& out) {
        icu::UnicodeString(c).foldCase().toUTF8String(out);
    };
    // Shown, a look-alike is taken after the case was lowered ("Í" reads "i"); as a key, of the letter as
    // written, so that a capital Nu is the N it looks like, not the v its small form looks like. A skeleton
    // gives capital I and small l as one l: as a key, that l of a capital (a Cyrillic І, a Greek Ι, a
    // palochka) is the capital I it shows, of a small letter ("ł") the small l, and of anything else (a
    // digit, a letter of no case) the stroke that stands for either. The small palochka is drawn as the
    // capital one.
    const auto alike = [mode](UChar32 c) -> std::optional<std::string> {
        if (mode == Reading::key) {
            auto found = lookAlike(c);
            const char stroke = u_isUUppercase(c) || u_istitle(c) || c == 0x04CF ? 'I'
                                : u_isULowercase(c)                              ? 'l'
                                                                                 : '1';
            if (found)
                std::replace(found->begin(), found->end(), 'l', stroke);
            return found;
        }
        const UChar32 lowered = u_tolower(c);
        if (lowered < 0x80)
            return std::string(1, static_cast<char>(lowered));
        return lookAlike(lowered);
    };
    std::string out;
    // A word's characters, format characters (U+200B) and accents gone.
    std::vector<UChar32> word;
    // Makes two passes over the gathered word: the first decides whether all of it can be read as
    // ASCII, the second writes it accordingly. It empties `word` at the end, and with nothing
    // gathered it writes nothing, so several separators in a row are harmless.
    const auto endWord = [&] {
        // A word reads as the ASCII it looks like only when each of its letters looks like some: a Ukrainian
        // word keeps its letters rather than giving up the few that look Latin ("Отримувач" is no "otp").
        bool whole = true;
        for (const UChar32 c : word) {
            if (c < 0x80 || apostrophe(c))
                continue;
            if (!alike(c)) {
                whole = false;
                break;
            }
        }
        for (const UChar32 c : word) {
            std::string piece;
            if (c < 0x80) {
                piece = static_cast<char>(c);
            } else if (apostrophe(c)) {
                folded(c, out);
                continue;
            } else if (const auto found = whole ? alike(c) : std::nullopt) {
                piece = *found;
            } else {
                folded(c, out);
                continue;
            }
            // A key piece keeps its case here. A Cyrillic "Ѕе" followed by Latin "nd" comes out as
            // "Send", ready for `looksLike`.
            if (mode == Reading::key)
                appendKey(out, piece);
            else
                out += text::lowercased(piece);
        }
        word.clear();
    };
    std::vector<UChar32> kept;
    kept.reserve(static_cast<std::size_t>(normal.length()));
    for (int32_t i = 0; i < normal.length(); i += U16_LENGTH(normal.char32At(i))) {
        const UChar32 c = normal.char32At(i);
        const auto type = u_charType(c);
        // Dropped without ending the word, so "se", a zero-width space and "nd" are still read as
        // "send".
        if (c >= 0x80 && (type == U_FORMAT_CHAR || type == U_NON_SPACING_MARK || invisible(c)))
            continue;
        kept.push_back(c < 0x80 ? c : unaccented(c));
    }
    // Has to follow the loop above: with invisible characters gone, a bar's neighbours in `kept`
    // are the ones seen next to it. The `shown` reading leaves bars as they are.
    if (mode == Reading::key)
        kept = barsInWords(kept);
    for (const UChar32 bare : kept) {
        if (wordCharacter(bare)) {
            word.push_back(bare);
            continue;
        }
        // A character that is no part of a word closes the one before it and is then written
        // itself, so the words stay apart in the result.
        endWord();
        if (bare < 0x80)
            out += static_cast<char>(u_tolower(bare));
        else
            folded(bare, out);
    }
    // Writes the last word, which no separator has closed; without this a text of one word would
    // read as empty.
    endWord();
    return out;
}

/// The runs of ASCII letters and digits of a read text, apostrophes dropped.
std::vector<std::string> asciiWords(const std::string& read) {
    std::vector<std::string> out;
    std::string current;
    for (std::size_t i = 0; i < read.size(); ++i) {
        // U+2019 takes three bytes in UTF-8: two are skipped here and the third by the loop.
        // Dropping it without ending the run makes "don’t" the one word "dont".
        if (read.compare(i, 3, "\u2019") == 0) {
            i += 2;
            continue;
        }
        const char c = read[i];
        if (c == '\'')
            continue;
        // The bytes of a letter that stayed outside ASCII are not part of a run, so they end a
        // word as a space does, and a word wholly in such letters yields nothing.
        const bool part = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (part) {
            current += c;
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

// The words keep their case and respelling, so they are fit for `looksLike` and the functions
// built on it, not for showing; `words` gives the readable form.
std::vector<std::string> keyWords(std::string_view textIn) {
    return asciiWords(reading(textIn, Reading::key));
}

/// A table entry's keys: its words, and for an entry of several words the one word they make written
/// together ("SignIn", "cardNumber").
struct EntryKey {
    std::vector<std::string> words;
    // Left empty for an entry of one word, which `heldAt` takes to mean that there is no joined
    // form to try.
    std::string together;
};

/// The keys of a table's entries, worked out once.
template <const auto& entries> const auto& entryKeys() {
    // The table itself is the template argument, so each table gets its own static list. Its
    // entries are plain ASCII and go straight through `appendKey`: "confirm" is stored as
    // "confirrn", the form `reading` gives a label.
    static const auto keys = [] {
        std::array<EntryKey, entries.size()> out;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::string key;
            appendKey(key, entries[i]);
            out[i].words = asciiWords(key);
            if (out[i].words.size() > 1)
                for (const auto& w : out[i].words)
                    out[i].together += w;
        }
        return out;
    }();
    return keys;
}

/// Whether the text's words from `at` on look like the entry's words, or (when `together`) the one word at
/// `at` like them written together.
bool heldAt(const std::vector<std::string>& keys, std::size_t at, const EntryKey& entry,
            bool together = true) {
    // An entry without words would otherwise match everywhere, as the loop below would have
    // nothing to reject.
    if (at >= keys.size() || entry.words.empty())
        return false;
    // Tried before the count of remaining words is checked, since the joined form needs just one:
    // "SignIn" as the last word of a label still matches "sign in".
    if (together && !entry.together.empty() && looksLike(keys[at], entry.together))
        return true;
    if (at + entry.words.size() > keys.size())
        return false;
    for (std::size_t k = 0; k < entry.words.size(); ++k)
        if (!looksLike(keys[at + k], entry.words[k]))
            return false;
    return true;
}

/// The first of the table's entries (words in a row) that the text's words hold, compared as keys.
template <const auto& entries>
std::optional<std::string_view> heldEntry(const std::vector<std::string>& keys) {
    // The table's order decides, not the text's: "Delete or send" gives "send", because that entry
    // is tried at every position before "delete" is. The result is the table's spelling and views
    // static text, so it stays valid after the call.
    const auto& wanted = entryKeys<entries>();
    // An entry's words as written apart come before another's written together ("login" is not "log in").
    for (const bool together : {false, true})
        for (std::size_t i = 0; i < entries.size(); ++i)
            for (std::size_t at = 0; at < keys.size(); ++at)
                if (heldAt(keys, at, wanted[i], together))
                    return entries[i];
    return std::nullopt;
}

/// Whether the text's words are exactly one of the table's entries, compared as keys.
template <const auto& entries> bool isEntry(std::string_view textIn) {
    // Punctuation and spaces are gone by now, so "Go!" equals "go". With equal counts, a match at
    // position 0 covers the entire text.
    const auto keys = keyWords(textIn);
    const auto& wanted = entryKeys<entries>();
    return std::any_of(wanted.begin(), wanted.end(), [&](const EntryKey& entry) {
        return entry.words.size() == keys.size() && heldAt(keys, 0, entry);
    });
}

/// An app id's key: its look-alikes as their letters, whatever their case (ids are not read as words).
std::string idKey(std::string_view id) {
    std::string out = reading(id, Reading::key);
    for (auto& c : out) {
        c = lowerAscii(c);
        if (c == 'i' || c == '1')
            c = 'l';
    }
    return out;
}

} // namespace

// The first of title, description and help that is not blank wins, trimmed; a title of spaces
// gives way to the description. Failing those, the first ancestor label that is not empty is used
// as it stands, and with none the name is empty.
std::string ComputerTargetInfo::name() const {
    for (const auto* field : {&title, &desc, &help}) {
        if (*field) {
            auto trimmed = text::trimWhitespaceAndNewlines(**field);
            if (!trimmed.empty())
                return trimmed;
        }
    }
    if (ancestors)
        for (const auto& a : *ancestors)
            if (!a.empty())
                return a;
    return {};
}

// A field with no value is left out rather than written as null, so `fromJSON` finds it absent
// again; an empty string is a value and is written. `desc` goes under the key "description", and
// both functions must agree on that.
JSONValue ComputerTargetInfo::toJSON() const {
    JSONObject out;
    auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value)
            out.emplace(key, JSONValue(*value));
    };
    put("bundleId", bundleId);
    put("app", app);
    put("role", role);
    put("subrole", subrole);
    put("title", title);
    put("description", desc);
    put("help", help);
    if (ancestors) {
        JSONArray list;
        for (const auto& a : *ancestors)
            list.emplace_back(a);
        out.emplace("ancestors", JSONValue(std::move(list)));
    }
    put("windowTitle", windowTitle);
    put("context", context);
    if (secure)
        out.emplace("secure", JSONValue(*secure));
    return JSONValue(std::move(out));
}

// Does not fail: anything but an object gives an empty target, and a field of the wrong type is
// treated as absent.
ComputerTargetInfo ComputerTargetInfo::fromJSON(const JSONValue& value) {
    ComputerTargetInfo out;
    const auto* object = value.ifObject();
    if (!object)
        return out;
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto found = object->find(key);
        if (found == object->end())
            return std::nullopt;
        if (const auto* s = found->second.ifString())
            return *s;
        return std::nullopt;
    };
    out.bundleId = text("bundleId");
    out.app = text("app");
    out.role = text("role");
    out.subrole = text("subrole");
    out.title = text("title");
    out.desc = text("description");
    out.help = text("help");
    if (auto found = object->find("ancestors"); found != object->end()) {
        if (const auto* list = found->second.ifArray()) {
            std::vector<std::string> labels;
            // The list is taken whole or not at all: one item that is not a string leaves
            // `ancestors` unset, so a partial list is never passed on as complete.
            bool all = true;
            for (const auto& item : *list) {
                if (const auto* s = item.ifString())
                    labels.push_back(*s);
                else
                    all = false;
            }
            if (all)
                out.ancestors = std::move(labels);
        }
    }
    out.windowTitle = text("windowTitle");
    out.context = text("context");
    if (auto found = object->find("secure"); found != object->end())
        if (const auto* flag = found->second.ifBool())
            out.secure = *flag;
    return out;
}

namespace ComputerGate {

// Lowers ASCII letters and leaves other bytes alone, whatever the locale. It does not merge
// look-alikes; where that is wanted, as with app ids, `idKey` does it.
std::string appKey(std::string_view id) {
    std::string out(id);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Turns a CR LF pair into one line feed and a lone CR into one as well: "a\r\n\rb" becomes
// "a\n\nb". The pair must be taken together, or one line end would count as two.
std::string normalisedLineBreaks(std::string_view textIn) {
    std::string out;
    for (std::size_t i = 0; i < textIn.size(); ++i) {
        if (textIn[i] == '\r') {
            out += '\n';
            if (i + 1 < textIn.size() && textIn[i + 1] == '\n')
                ++i;
        } else {
            out += textIn[i];
        }
    }
    return out;
}

// Refused whatever the owner's own list says. The brand's id is first, and because the list is
// built once it is the id that was current at the first call.
const std::vector<std::string>& hardBlocked() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out{brand().id};
        for (auto id :
             {"com.apple.SecurityAgent", "com.apple.keychainaccess", "com.apple.Passwords",
              "com.apple.notificationcenterui", "com.apple.UserNotificationCenter", "com.apple.loginwindow",
              "com.apple.coreservices.uiagent", "com.apple.LocalAuthentication.UIAgent"})
            out.emplace_back(id);
        for (auto& id : linuxAppIds(AppLabel::hardBlocked))
            out.push_back(std::move(id));
        return out;
    }();
    return list;
}

// `appBlocked` judges by the list its caller passes, not by this one, so a change here has effect
// only where a caller hands these ids on.
const std::vector<std::string>& defaultOffLimits() {
    static const std::vector<std::string> list = [] {
        auto out = withLinux({"com.1password.1password", "com.agilebits.onepassword7",
                              "com.bitwarden.desktop", "com.lastpass.LastPass",
                              "com.dashlane.dashlanephonefinal", "com.keepersecurity.keeper"},
                             AppLabel::offLimits);
        out.push_back(brand().id);
        return out;
    }();
    return list;
}

// Each of these ids is also in `terminalApps`, so when one is not on the owner's list, keys and
// typing there are judged by the terminal rules instead of being refused outright.
const std::vector<std::string>& formerDefaultOffLimits() {
    static const std::vector<std::string> list{"com.apple.Terminal", "com.googlecode.iterm2",
                                               "dev.warp.Warp-Stable", "com.mitchellh.ghostty"};
    return list;
}

// Focus in one of these counts as a terminal with no look at the focused element, unlike in
// `ideApps`.
const std::vector<std::string>& terminalApps() {
    static const auto list =
        withLinux({"com.apple.Terminal", "com.googlecode.iterm2", "dev.warp.Warp-Stable", "dev.warp.Warp",
                   "com.mitchellh.ghostty", "org.alacritty", "net.kovidgoyal.kitty", "com.github.wez.wezterm",
                   "co.zeit.hyper", "org.tabby"},
                  AppLabel::terminal);
    return list;
}

// These hold both an editor and a terminal, so `isTerminalFocus` goes by the focused element's
// labels to tell which one has the keyboard.
const std::vector<std::string>& ideApps() {
    static const auto list = withLinux(
        {"com.google.antigravity", "com.google.antigravity-ide", "com.microsoft.VSCode",
         "com.microsoft.VSCodeInsiders", "com.todesktop.230313mzl4w4u92", "com.exafunction.windsurf",
         "dev.zed.Zed", "com.google.android.studio", "com.jetbrains.intellij", "com.jetbrains.intellij.ce",
         "com.jetbrains.pycharm", "com.jetbrains.WebStorm", "com.jetbrains.goland", "com.panic.Nova"},
        AppLabel::ide);
    return list;
}

// Membership makes Return and a typed line break need approval, as either may send a message.
const std::vector<std::string>& commsApps() {
    static const auto list =
        withLinux({"com.apple.mail", "com.apple.MobileSMS", "com.apple.FaceTime", "com.tinyspeck.slackmacgap",
                   "net.whatsapp.WhatsApp", "desktop.WhatsApp", "ru.keepcoder.Telegram",
                   "org.telegram.desktop", "com.hnc.Discord", "com.microsoft.teams2", "com.microsoft.teams",
                   "com.microsoft.Outlook", "org.whispersystems.signal-desktop", "com.facebook.archon",
                   "com.readdle.smartemail-Mac", "com.superhuman.electron", "com.linkedin.LinkedIn"},
                  AppLabel::comms);
    return list;
}

// Opening one of these, clicking in it or typing into it needs approval, with no look at the
// control concerned.
const std::vector<std::string>& settingsApps() {
    static const auto list =
        withLinux({"com.apple.systempreferences", "com.apple.Settings"}, AppLabel::settings);
    return list;
}

const std::vector<std::string>& browsers() {
    static const auto list =
        withLinux({"com.apple.Safari", "com.google.Chrome", "org.mozilla.firefox", "com.brave.Browser",
                   "com.microsoft.edgemac", "company.thebrowser.Browser", "com.operasoftware.Opera",
                   "com.vivaldi.Vivaldi"},
                  AppLabel::browser);
    return list;
}

const std::vector<std::string>& fileManagerApps() {
    static const auto list = withLinux({"com.apple.finder"}, AppLabel::fileManager);
    return list;
}

// App names, not ids: they are compared with what a script puts in quotes, ignoring ASCII case,
// and are listed in this order in the refusals of `classifyScript`.
const std::vector<std::string>& scriptApps() {
    static const std::vector<std::string> list{"Notes",     "Finder", "Safari",        "Music",   "Preview",
                                               "TextEdit",  "Pages",  "Numbers",       "Keynote", "Calendar",
                                               "Reminders", "Photos", "Google Chrome", "Mail"};
    return list;
}

// One fixed decision for shortcuts, whatever the shortcut is; the text is composed at the first
// call and kept.
const GateDecision& shortcut() {
    static const GateDecision decision{2, "Shortcuts can send or change things, so each run needs " +
                                              okEnding()};
    return decision;
}

// A missing or empty id is on no list, so the rules for particular apps do not apply to an app
// that could not be identified.
bool has(const std::vector<std::string>& list, const std::optional<std::string>& id) {
    if (!id || id->empty())
        return false;
    // An id that only looks like a listed one (a fullwidth "ｏ", a Cyrillic "е") is judged as the app it
    // imitates.
    const auto wanted = idKey(*id);
    // An entry ending in "*" names a family ("pinentry-*").
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) {
        // The listed id is folded like the wanted one; comparing a folded id with a raw entry
        // would miss every entry that contains an m or an i. A "*" passes through the folding
        // unchanged, so a family entry can still be matched as one.
        const auto entry = idKey(e);
        return entry == wanted || (e.ends_with('*') && idFormMatches(entry, wanted));
    });
}

// No value means only that the app is not refused; the caller must go on to its other tests. Its
// own windows and the fixed list come first, so an app on both lists gets the fixed list's reason.
std::optional<GateDecision> appBlocked(const std::optional<std::string>& bundleId,
                                       const std::vector<std::string>& offLimits, bool ownApp) {
    if (ownApp || has(hardBlocked(), bundleId))
        return GateDecision{
            3, brand().name + " never touches passwords, sign-in prompts, notifications or its own windows."};
    if (has(offLimits, bundleId))
        return GateDecision{3, "That app is on " + brand().owner + "'s off-limits list."};
    return std::nullopt;
}

// The readable folding: "Confirm" comes out as "confirm", where the key reading would give
// "Confirrn".
std::string comparableText(std::string_view textIn) {
    return reading(textIn, Reading::shown);
}

std::vector<std::string> words(std::string_view textIn) {
    return asciiWords(comparableText(textIn));
}

// Answers with the table's spelling, not the text's: "Sign-In" gives "sign in". Reasons can
// therefore quote the word directly, and `classifyClick` can test for "send" with a plain
// comparison.
std::optional<std::string> riskyWord(const std::optional<std::string>& textIn) {
    if (!textIn)
        return std::nullopt;
    if (const auto entry = heldEntry<kRiskyWords>(keyWords(*textIn)))
        return std::string(*entry);
    return std::nullopt;
}

// The last part is the key and those before it are modifiers: "Cmd+Shift+Q" gives the modifiers
// ctrl and shift and the key q. Names come out in small letters with aliases replaced, and an
// empty combination gives an empty key and no modifiers.
KeyCombo parseKeyCombo(std::string_view combo) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= combo.size()) {
        const auto plus = combo.find('+', start);
        const auto end = plus == std::string_view::npos ? combo.size() : plus;
        auto part = text::lowercased(text::trimSpacesAndTabs(combo.substr(start, end - start)));
        if (!part.empty()) {
            // None of the replacements is itself an alias, so going on through the table after a
            // hit cannot change the part twice.
            for (const auto& [from, to] : kKeyAliases)
                if (part == from)
                    part = to;
            parts.push_back(std::move(part));
        }
        if (plus == std::string_view::npos)
            break;
        start = plus + 1;
    }
    KeyCombo out;
    if (parts.empty())
        return out;
    out.key = parts.back();
    parts.pop_back();
    // Sorting gives each set of modifiers one spelling, so callers can compare the joined text
    // ("alt+ctrl+shift"). Duplicates arise from aliases: "cmd+ctrl+q" names Ctrl twice and keeps
    // one.
    std::sort(parts.begin(), parts.end());
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    out.mods = std::move(parts);
    return out;
}

// Judges the chord by itself, with no regard to the app in front; `classifyKey` adds that.
GateDecision classifyKeyCombo(std::string_view combo) {
    const auto parsed = parseKeyCombo(combo);
    // Used where the modifiers must be exactly a given set. The `ctrl` and `alt` flags below
    // accept further ones, so Ctrl+Alt+Shift+F3 is refused just as Ctrl+Alt+F3 is.
    const auto mods = joined(parsed.mods, "+");
    const auto& key = parsed.key;
    const bool ctrl = contains(parsed.mods, "ctrl");
    const bool alt = contains(parsed.mods, "alt");
    static constexpr std::array<std::string_view, 16> kLeaveDesktopKeys{"backspace",
                                                                        "delete",
                                                                        "forwarddelete",
                                                                        "forward_delete",
                                                                        "f1",
                                                                        "f2",
                                                                        "f3",
                                                                        "f4",
                                                                        "f5",
                                                                        "f6",
                                                                        "f7",
                                                                        "f8",
                                                                        "f9",
                                                                        "f10",
                                                                        "f11",
                                                                        "f12"};
    // The original's log-out chords as posted here, and Ctrl+Alt with Backspace, Delete or a function key,
    // which end the X session, log out or leave for a text console.
    if (((mods == "ctrl+shift" || mods == "alt+ctrl+shift") && key == "q") || key == "power" ||
        key == "eject" || (ctrl && alt && contains(kLeaveDesktopKeys, key)))
        return {3, brand().name + " never logs " + brand().owner + lw(" out or powers the Mac down.")};
    // The same keys with Alt held as well were refused above, so what arrives here is Ctrl without
    // Alt. This test must stay second, or those chords would become something an approval allows.
    if (ctrl && (key == "delete" || key == "backspace" || key == "forwarddelete" || key == "forward_delete"))
        return {2, "Ctrl+Backspace and Ctrl+Delete delete a whole word of text, and in a file manager "
                   "Ctrl+Delete moves the selected files to the Trash, so they need " +
                       okEnding()};
    if (mods == "alt+ctrl" && (key == "escape" || key == "esc"))
        return {2, "Ctrl+Alt+Escape lets the next click kill a window on some desktops, so it needs " +
                       okEnding()};
    return {1, "Ordinary key."};
}

// Refusals by app come first, then the settings rule, then the control's own labels, and last the
// dialog around a confirming button. A target with no app id passes the first two and is judged by
// its labels.
GateDecision classifyClick(const std::optional<ComputerTargetInfo>& target,
                           const std::vector<std::string>& offLimits) {
    if (!target)
        return {1, "Nothing readable is under the pointer."};
    if (auto blocked = appBlocked(target->bundleId, offLimits, target->ownApp))
        return *blocked;
    if (has(settingsApps(), target->bundleId))
        return {2, settingsReason()};
    const bool button = target->role && contains(kButtonRoles, *target->role);
    // Plain content with no labelled ancestors ends here, so text that merely mentions a risky
    // word is not held back. With ancestors the search goes on, since the thing clicked may be the
    // caption inside a button.
    if (!button && (!target->ancestors || target->ancestors->empty()))
        return {1, "Ordinary click."};
    std::vector<std::string> pieces;
    for (const auto* field : {&target->title, &target->desc, &target->help})
        if (*field)
            pieces.push_back(**field);
    if (target->ancestors)
        for (const auto& a : *target->ancestors)
            pieces.push_back(a);
    const auto name = target->name();
    // Searches all the labels, not just the name shown, so a button titled "Go" with the
    // description "Delete account" is caught; its reason still quotes the name, “Go”. When the
    // name is empty, the word found is quoted instead.
    if (auto r = riskyWord(joined(pieces, " \u00b7 "))) {
        return {2, "\u201c" + (name.empty() ? *r : name) + "\u201d could " +
                       (*r == "send" ? "send something" : *r) + ", so it needs " + okEnding()};
    }
    if (!isEntry<kConfirmWords>(name))
        return {1, "Ordinary click."};
    // Example: a button "OK" whose context is "Delete 3 files?" gives "delete" here, so the click
    // needs approval as confirming a dialog about “delete”. The same button in a dialog without a
    // risky word is an ordinary click.
    auto r2 = riskyWord(target->context);
    if (!r2)
        return {1, "Ordinary click."};
    return {2, "\u201c" + name + "\u201d confirms a dialog about \u201c" + *r2 + "\u201d, so it needs " +
                   okEnding()};
}

// Does what `classifyClick` does and adds the paste that a middle click makes on X11. `windowApp`
// stands in when the element under the pointer has no app id.
GateDecision classifyMiddleClick(const std::optional<ComputerTargetInfo>& target,
                                 const std::optional<std::string>& windowApp,
                                 const std::vector<std::string>& offLimits) {
    const auto app = target && target->bundleId ? target->bundleId : windowApp;
    // `classifyClick` can check only the target's own app id. Without one, the window's app has to
    // be checked here, or a refused app with unreadable content would pass.
    if (!target || !target->bundleId)
        if (auto blocked = appBlocked(app, offLimits, false))
            return *blocked;
    auto click = classifyClick(target, offLimits);
    // Only an ordinary click is raised to tier 2; a click already held back or refused keeps its
    // own tier and reason.
    if (click.tier == 1 && isTerminalFocus(app, target))
        return {2, "A middle click pastes the selected text into " +
                       (target && target->app ? *target->app : std::string("the terminal")) +
                       ", which can run it as commands, so it needs " + okEnding()};
    return click;
}

// Tests run from the strictest down: chords that end the session, refused apps, risky chords,
// password fields, then the rules of the app in front. `line` is what stands on the terminal's
// prompt, and is used when the key would run it.
GateDecision classifyKey(std::string_view combo, const std::optional<ComputerTargetInfo>& focus,
                         const std::optional<std::string>& front, const std::vector<std::string>& offLimits,
                         const std::optional<std::string>& line) {
    // The focused element's app is preferred; the front app is used when focus is unknown or has
    // no id.
    const auto app = focus && focus->bundleId ? focus->bundleId : front;
    const bool ownApp = focus && focus->ownApp;
    const auto chord = classifyKeyCombo(combo);
    if (chord.tier == 3)
        return chord;
    // A refused app stays refused: a risky chord there must not become something an approval lifts.
    if (auto blocked = appBlocked(app, offLimits, ownApp))
        return *blocked;
    if (chord.tier == 2)
        return chord;
    const auto parsed = parseKeyCombo(combo);
    const auto& key = parsed.key;
    const bool nav = contains(kNavKeys, key);
    if (focus && focus->secure == true && !nav)
        return {3, passwordReason()};
    if (isTerminalFocus(app, focus)) {
        // Comes before the other terminal tests, so a key that runs the line is judged by the
        // command on it and not as a mere key press.
        if (runsTerminalLine(combo))
            return classifyTerminalRun({line}, focus ? focus->app : std::nullopt);
        // Other modifiers may be held too, so Ctrl+Shift+V is covered along with Ctrl+V.
        if ((contains(parsed.mods, "ctrl") && key == "v") ||
            (contains(parsed.mods, "shift") && key == "insert"))
            return {2, "Pasting into a terminal can run commands, so it needs " + okEnding()};
        // Here Ctrl must be the sole modifier: Ctrl+C is held back, while Ctrl+Shift+C does not
        // match.
        if (parsed.mods == std::vector<std::string>{"ctrl"} && (key == "c" || key == "d" || key == "z"))
            return {2,
                    "Ctrl+C, Ctrl+D and Ctrl+Z stop, end or suspend what runs in a terminal, so they need " +
                        okEnding()};
    }
    if (has(fileManagerApps(), app)) {
        // Goes by the key symbol that will really be posted, because the name in the combination
        // may stand for another key. If there is none, `deleteKey` is false and only the name can
        // match, together with Shift.
        const auto delivered = ComputerKeys::delivered(combo);
        const bool deleteKey = delivered && delivered->keysym == XKB_KEY_Delete;
        // "delete" is Backspace as posted here, but an assistant that asks for Shift with it may mean Delete.
        if (contains(parsed.mods, "shift") && (deleteKey || key == "delete"))
            return {2, "Shift+Delete in a file manager deletes the selected files without the Trash, so it "
                       "needs " +
                           okEnding()};
        if (deleteKey)
            return {2, "Delete in a file manager moves the selected files to the Trash, so it needs " +
                           okEnding()};
    }
    if (has(commsApps(), app)) {
        if (contains(kReturnKeys, key))
            return {2, "Return in a messaging app can send, so it needs " + okEnding()};
        if (contains(parsed.mods, "ctrl") && contains(parsed.mods, "shift") && key == "d")
            return {2, lw("\u2318\u21e7D sends mail, so it needs ") + okEnding()};
    }
    // Tab, arrows and the like may move around the settings freely; a key that could change
    // something needs approval.
    if (has(settingsApps(), app) && !nav)
        return {2, settingsReason()};
    // Return in a search or address field just looks something up, so it is spared. With focus
    // unknown there is no such evidence, and approval is needed.
    if (has(browsers(), app) && contains(kReturnKeys, key) && !(focus && isSearchField(*focus)))
        return {2, "Return on a web page can submit a form, so it needs " + okEnding()};
    return {1, "Ordinary key."};
}

// Looks at the text as well as its destination. The card test and refused apps come first; a
// password field is refused whether the element says it is secure or the caller reports secure
// input.
GateDecision classifyType(std::string_view textIn, const std::optional<ComputerTargetInfo>& focus,
                          const std::optional<std::string>& front, bool secureInput,
                          const std::vector<std::string>& offLimits, const std::optional<std::string>& line,
                          std::string_view typedBefore) {
    const auto app = focus && focus->bundleId ? focus->bundleId : front;
    const bool ownApp = focus && focus->ownApp;
    // Joined to what was typed before, so that a number split over two calls, eight digits and
    // then eight more, is still seen as sixteen.
    if (looksLikeCardNumber(std::string(typedBefore) + std::string(textIn)))
        return {3, "That looks like a card number; " + brand().name + " never types payment details."};
    if (auto blocked = appBlocked(app, offLimits, ownApp))
        return *blocked;
    if ((focus && focus->secure == true) || secureInput)
        return {3, passwordReason()};
    const bool terminal = isTerminalFocus(app, focus);
    // A control erases, edits or runs the line whether or not a line break follows.
    if (terminal)
        if (const auto control = terminalControl(textIn))
            return terminalControlDecision(*control, focus ? focus->app : std::nullopt);
    // Without a line break nothing is sent or run, so only the settings rule is left for the code
    // after this block.
    if (textIn.find_first_of("\r\n") != std::string_view::npos) {
        // Several lines may hold several commands, the first of them continuing what already
        // stands on the prompt, hence `line` is passed along with the text.
        if (terminal)
            return classifyTerminalRun(terminalCommands(textIn, line), focus ? focus->app : std::nullopt);
        if (has(commsApps(), app))
            return {2, "A new line in a messaging app can send, so it needs " + okEnding()};
        if (has(settingsApps(), app))
            return {2, settingsReason()};
        if (has(browsers(), app)) {
            if (focus && isSearchField(*focus))
                return {1, "Ordinary typing."};
            return {2, "A new line on a web page can submit a form, so it needs " + okEnding()};
        }
        return {1, "Ordinary typing."};
    }
    if (has(settingsApps(), app))
        return {2, settingsReason()};
    return {1, "Ordinary typing."};
}

// Gathers runs of digits that may be split by single spaces or dashes, then applies the Luhn check
// to runs of 13 to 19 digits. The check keeps most other long numbers from being taken for cards.
bool looksLikeCardNumber(std::string_view textIn) {
    std::vector<std::string> groups;
    std::string group;
    bool lastDigit = false;
    const auto input = icu::UnicodeString::fromUTF8(icu::StringPiece(
        textIn.data(), static_cast<std::int32_t>(std::min<std::size_t>(textIn.size(), INT32_MAX))));
    for (int32_t i = 0; i < input.length(); i += U16_LENGTH(input.char32At(i))) {
        const UChar32 c = input.char32At(i);
        const auto type = u_charType(c);
        // Digits of any script and full width count by their value; any space or dash separates groups, and
        // an invisible format character (U+200B) is no character at all.
        if (type == U_FORMAT_CHAR || invisible(c))
            continue;
        if (type == U_DECIMAL_DIGIT_NUMBER) {
            // Stores the digit's value as ASCII, so a fullwidth or Arabic-Indic digit joins the
            // same run and the arithmetic below needs no further conversion.
            group += static_cast<char>('0' + u_charDigitValue(c));
            lastDigit = true;
        } else if ((type == U_SPACE_SEPARATOR || type == U_DASH_PUNCTUATION || c == '\t') && lastDigit) {
            // One separator after a digit leaves the run open, so "1234 5678" is a single run of
            // eight. A second separator in a row finds `lastDigit` false and falls to the branch
            // below, which closes the run.
            lastDigit = false;
        } else {
            if (!group.empty())
                groups.push_back(group);
            group.clear();
            lastDigit = false;
        }
    }
    if (!group.empty())
        groups.push_back(group);
    for (const auto& g : groups) {
        if (g.size() < 13 || g.size() > 19)
            continue;
        int sum = 0;
        bool doubled = false;
        for (auto it = g.rbegin(); it != g.rend(); ++it) {
            int d = *it - '0';
            // From the right, every second digit is doubled, and 9 is taken off a result above 9.
            // For a 4 followed by fifteen 1s, eight 1s give 8, seven doubled 1s give 14 and the
            // doubled 4 gives 8; the sum is 30, a multiple of 10, so it counts as a card number.
            if (doubled) {
                d *= 2;
                if (d > 9)
                    d -= 9;
            }
            sum += d;
            doubled = !doubled;
        }
        if (sum % 10 == 0)
            return true;
    }
    return false;
}

// A yes loosens the rules: `classifyKey` and `classifyType` then let Return or a line break
// through in a browser. A word added to the table therefore widens what goes ahead without
// approval.
bool isSearchField(const ComputerTargetInfo& target) {
    if (target.subrole == "AXSearchField")
        return true;
    const auto ws = keyWords(orEmpty(target.title) + " " + orEmpty(target.desc) + " " + orEmpty(target.help));
    const auto& wanted = entryKeys<kSearchFieldWords>();
    for (std::size_t at = 0; at < ws.size(); ++at)
        if (std::any_of(wanted.begin(), wanted.end(),
                        [&](const EntryKey& entry) { return heldAt(ws, at, entry); }))
            return true;
    return false;
}

bool isTerminalFocus(const std::optional<std::string>& app, const std::optional<ComputerTargetInfo>& focus) {
    if (has(terminalApps(), app))
        return true;
    if (!has(ideApps(), app))
        return false;
    // An editor whose focus tells nothing is taken for a terminal, the stricter reading, since
    // what is typed might be run.
    if (!focus || (!focus->role && !focus->title && !focus->desc))
        return true;
    const auto ws = keyWords(orEmpty(focus->title) + " " + orEmpty(focus->desc) + " " + orEmpty(focus->help) +
                             " " + orEmpty(focus->windowTitle));
    // The window title is read as well as the element's labels. A button is excepted because its
    // name may mention the terminal without the keyboard being in one; an unknown role gets no
    // such exception.
    if (heldEntry<kTerminalWords>(ws))
        return !focus->role || *focus->role != "AXButton";
    return false;
}

std::optional<GateDecision> sensitiveField(const std::vector<std::string>& labels) {
    // The words of all labels run on in one list, so "Card" as one label and "Number" as the next
    // together make "card number".
    std::vector<std::string> all;
    for (const auto& label : labels)
        for (auto& w : keyWords(label))
            all.push_back(std::move(w));
    if (const auto entry = heldEntry<kSensitiveFieldWords>(all)) {
        const bool captcha = entry->ends_with("captcha");
        return GateDecision{3, std::string("That field asks for ") +
                                   (captcha ? "a CAPTCHA" : "a password, a code or card details") + "; " +
                                   brand().Owner() + " fills those " + brand().ownerPronouns.reflexive + "."};
    }
    return std::nullopt;
}

// Lists each app a script names, once per spelling, in the order of the patterns and not of the
// script. "Notes" and "notes" are both kept here; `classifyScript` ignores the case later.
std::vector<std::string> scriptTargets(std::string_view script) {
    std::vector<std::string> out;
    for (const auto& pattern : scriptTargetPatterns()) {
        for (const auto& match : pattern.allMatches(script)) {
            if (match.groups.empty() || !match.groups[0])
                continue;
            if (!contains(out, match.groups[0]->text))
                out.push_back(match.groups[0]->text);
        }
    }
    return out;
}

// Forbidden content is sought first, then the apps named must all be on the list, and last come
// the risky verbs. For example, `tell application "Notes" to delete note 1` has nothing forbidden,
// names a listed app and matches "delete", so it needs approval.
GateDecision classifyScript(std::string_view script) {
    for (const auto& pattern : scriptForbidden())
        if (pattern.search(script))
            return {
                3, "Scripts can't run shell commands, press keys through System Events, or touch passwords."};
    const auto targets = scriptTargets(script);
    const auto apps = joined(scriptApps(), ", ");
    if (targets.empty())
        return {3, "A script must tell one of these apps what to do: " + apps + "."};
    // All unknown apps are collected before answering, so the refusal names every one; a listed
    // app in the same script does not make up for them.
    std::vector<std::string> unknown;
    for (const auto& t : targets) {
        const bool known = std::any_of(scriptApps().begin(), scriptApps().end(),
                                       [&](const std::string& a) { return appKey(a) == appKey(t); });
        if (!known)
            unknown.push_back(t);
    }
    if (!unknown.empty())
        return {3, "Scripts may only control " + apps + " (not " + joined(unknown, ", ") + ")."};
    if (const auto& risky = riskyScriptPattern()) {
        if (auto match = risky->firstMatch(script))
            return {2, "The script would \u201c" + text::trimSpacesAndTabs(match->text) +
                           "\u201d, so it needs " + okEnding()};
    }
    return {1, "Script in an allowed app."};
}

// The link must be absolute: a bare host name without a scheme does not parse as a URI and is
// refused. A link without a host, such as a mailto one, is refused at the same point.
GateDecision classifyUrl(std::string_view url) {
    auto parsed = boost::urls::parse_uri(url);
    if (!parsed || parsed->scheme().empty() || parsed->host().empty())
        return {3, "That isn't a valid link."};
    // Schemes have no case, so "HTTPS" is lowered before the comparison.
    const auto scheme = appKey(parsed->scheme());
    if (scheme != "https" && scheme != "http")
        return {3, brand().name + " only opens web links (http and https)."};
    // A user name alone is enough to refuse the link. It also stops links that show a familiar
    // name before the "@" while the real host comes after it.
    if (parsed->has_userinfo())
        return {3, "Links with a password in them aren't opened."};
    return {1, "Opening a web page."};
}

// Only an id is known here, so `ownApp` is false; the program itself is still refused, because the
// brand's id is in `hardBlocked`.
GateDecision classifyOpenApp(const std::optional<std::string>& bundleId,
                             const std::vector<std::string>& offLimits) {
    if (auto blocked = appBlocked(bundleId, offLimits, false))
        return *blocked;
    if (has(settingsApps(), bundleId))
        return {2, lw("Opening System Settings needs ") + okEnding()};
    return {1, "Opening an app."};
}

// Gives the first 16 of the digest's 32 bytes as 32 small hex digits. The text is hashed as it
// stands, so a changed space or line break gives another value; callers that compare hashes must
// pass the same form of the text.
std::string scriptHash(std::string_view textIn) {
    const auto digest = platform::sha256(textIn);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // The high half of the byte is written first: 0xAF gives "af".
    for (std::size_t i = 0; i < 16; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0xf];
    }
    return out;
}

} // namespace ComputerGate

} // namespace tandro::device
