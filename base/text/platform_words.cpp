#include "base/text/platform_words.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace tandro::text {

namespace {

bool isWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

struct Words {
    std::string_view from;
    std::string_view to;
};

// The names of the original platform. Matched at word starts and ends; a longer entry comes before one it
// begins with.
constexpr std::array kPhrases{
    Words{"System Settings \u203a General \u203a Login Items", "your desktop\u2019s startup applications"},
    Words{"System Settings", "Settings"},
    Words{"Touch ID", "your password"},
    // Its own keys and shortcuts are the desktop's, whichever desktop runs on Linux.
    Words{"macOS\u2019s", "the desktop\u2019s"},
    // Where a shortcut of the system's and the program's meet, the other side is the desktop, as a person
    // names it, not the system under it.
    Words{"macOS wins", "The desktop wins"},
    Words{"the macOS one", "the desktop\u2019s one"},
    Words{"macOS", "Linux"},
    Words{"Finder", "Files"},
    // The photo library's app: the desktop's photos are the pictures folder.
    Words{"From Photos", "From Pictures"},
    Words{"Right Command", "Right Ctrl"},
    Words{"Right Option", "Right Alt"},
    Words{"Right Control", "Right Super"},
};

// "this Mac" and its kin, and the phone the program pairs with ("your iPhone" is "your phone"); "the Mac
// Mini" (a name follows) is left alone, as is "the iPhone 15".
constexpr std::array kMacs{
    Words{"this Mac", "this computer"}, Words{"This Mac", "This computer"},
    Words{"your Mac", "your computer"}, Words{"Your Mac", "Your computer"},
    Words{"the Mac", "the computer"},   Words{"The Mac", "The computer"},
    Words{"this iPhone", "this phone"}, Words{"This iPhone", "This phone"},
    Words{"your iPhone", "your phone"}, Words{"Your iPhone", "Your phone"},
    Words{"the iPhone", "the phone"},   Words{"The iPhone", "The phone"},
};

// The privacy panes and the desktop's Settings panel the settings opener shows for each; any other pane
// is the Privacy panel.
constexpr std::string_view kPrivacy = "System Settings \u203a Privacy & Security";
constexpr std::array kPrivacyPanes{
    Words{"Microphone", "Settings \u203a Sound"},
    Words{"Contacts", "Settings \u203a Online Accounts"},
    Words{"Calendars", "Settings \u203a Online Accounts"},
    Words{"Local Network", "Settings \u203a Network"},
    Words{"Accessibility", "Settings \u203a Accessibility"},
    Words{"Screen Recording", "Settings \u203a Privacy"},
    Words{"Notifications", "Settings \u203a Notifications"},
};
constexpr std::string_view kPrivacyPanel = "Settings \u203a Privacy";
constexpr std::string_view kStep = " \u203a ";

// Modifier symbols, in the order Linux names them (Ctrl, Alt, Shift, Super).
enum Modifier : std::uint8_t { ctrl = 1, alt = 2, shift = 4, super = 8 };
struct Symbol {
    std::string_view glyph;
    Modifier modifier;
};
constexpr std::array kModifierGlyphs{
    Symbol{"\u2318", ctrl},  // command
    Symbol{"\u2325", alt},   // option
    Symbol{"\u21e7", shift}, // shift
    Symbol{"\u2303", super}, // control
};
constexpr std::array<std::string_view, 4> kModifierNames{"Ctrl", "Alt", "Shift", "Super"};
constexpr std::array<std::string_view, 4> kSpokenModifierNames{"Control", "Alt", "Shift", "Super"};
struct Spoken {
    std::string_view word;
    Modifier modifier;
};
constexpr std::array kSpokenModifiers{
    Spoken{"Command", ctrl},
    Spoken{"Option", alt},
    Spoken{"Shift", shift},
    Spoken{"Control", super},
};

constexpr std::array kKeyGlyphs{
    Words{"\u21a9", "Enter"},   Words{"\u232b", "Backspace"},
    Words{"\u2326", "Delete"},  Words{"\u238b", "Esc"},
    Words{"\u21e5", "Tab"},     Words{"\u2423", "Space"},
    Words{"\u2191", "Up"},      Words{"\u2193", "Down"},
    Words{"\u2190", "Left"},    Words{"\u2192", "Right"},
    Words{"\u21de", "Page Up"}, Words{"\u21df", "Page Down"},
    Words{"\u2196", "Home"},    Words{"\u2198", "End"},
    Words{"\u2026", "\u2026"}, // modifiers held, the key still to come
};
// Key names in words, as the original platform says them, and as Linux does.
constexpr std::array kKeyWords{
    Words{"Return", "Enter"}, Words{"Delete", "Backspace"}, Words{"Space", "Space"},
    Words{"Tab", "Tab"},      Words{"Escape", "Esc"},       Words{"Esc", "Esc"},
    Words{"Comma", "Comma"},  Words{"Period", "Period"},    Words{"Slash", "Slash"},
    Words{"Enter", "Enter"},  Words{"Minus", "Minus"},      Words{"Equals", "Equals"},
};

bool startsWordAt(std::string_view text, std::size_t at) {
    return at == 0 || !isWordChar(text[at - 1]);
}
bool endsWordAt(std::string_view text, std::size_t at) {
    return at >= text.size() || !isWordChar(text[at]);
}

// The word of ASCII letters and digits at `at`.
std::string_view wordAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isWordChar(text[end]))
        ++end;
    return text.substr(at, end - at);
}

std::string joined(std::uint8_t modifiers, const std::array<std::string_view, 4>& names,
                   std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (modifiers & (1u << i)) {
            if (!out.empty())
                out += sep;
            out += names[i];
        }
    }
    return out;
}

// A key name in words ("K", "1", "F5", "Return") at `at`: its Linux name and length.
std::optional<std::pair<std::string, std::size_t>> spokenKeyAt(std::string_view text, std::size_t at) {
    const std::string_view word = wordAt(text, at);
    if (word.empty())
        return std::nullopt;
    if (word.size() == 1)
        return std::pair{std::string(word), word.size()};
    if (word[0] == 'F' && word.size() <= 3 &&
        word.substr(1).find_first_not_of("0123456789") == std::string_view::npos)
        return std::pair{std::string(word), word.size()};
    for (const auto& key : kKeyWords)
        if (word == key.from)
            return std::pair{std::string(key.to), word.size()};
    return std::nullopt;
}

struct Rewrite {
    std::string text;
    std::size_t length = 0;
};

// "⇧⌘F", "⌥Space", "⌘↩", or modifiers alone ("⇧⌘ starts…").
std::optional<Rewrite> glyphChordAt(std::string_view text, std::size_t at) {
    std::uint8_t modifiers = 0;
    std::size_t end = at;
    for (bool more = true; more;) {
        more = false;
        for (const auto& m : kModifierGlyphs) {
            if (text.substr(end).starts_with(m.glyph)) {
                modifiers |= m.modifier;
                end += m.glyph.size();
                more = true;
            }
        }
    }
    if (modifiers == 0)
        return std::nullopt;
    std::string out = joined(modifiers, kModifierNames, "+");
    std::optional<std::string> key;
    for (const auto& k : kKeyGlyphs) {
        if (text.substr(end).starts_with(k.from)) {
            key = std::string(k.to);
            end += k.from.size();
            break;
        }
    }
    if (!key && end < text.size()) {
        const char c = text[end];
        if (isWordChar(c)) {
            const std::string_view word = wordAt(text, end);
            key = std::string(word);
            for (const auto& k : kKeyWords)
                if (word == k.from)
                    key = std::string(k.to);
            end += word.size();
        } else if (std::string_view("[]/\\=-`+").find(c) != std::string_view::npos) {
            key = std::string(1, c);
            end += 1;
        } else if (std::string_view(".,;:!?").find(c) != std::string_view::npos && at == 0 &&
                   end + 1 == text.size()) {
            // Sentence marks are keys only where the chord is the whole text ("⌘,"): in prose ("Add ⌃, ⌥
            // or ⌘.") they end the words around it.
            key = std::string(1, c);
            end += 1;
        }
    }
    if (key)
        out += "+" + *key;
    return Rewrite{std::move(out), end - at};
}

// "Shift Command F", "Command 1": modifier words and a key, read out in Linux words.
std::optional<Rewrite> spokenChordAt(std::string_view text, std::size_t at) {
    if (!startsWordAt(text, at))
        return std::nullopt;
    std::uint8_t modifiers = 0;
    std::size_t end = at;
    std::optional<std::pair<std::string, std::size_t>> key;
    while (true) {
        const std::string_view word = wordAt(text, end);
        const Spoken* found = nullptr;
        for (const auto& m : kSpokenModifiers)
            if (word == m.word)
                found = &m;
        if (!found || end + word.size() >= text.size() || text[end + word.size()] != ' ')
            return std::nullopt;
        modifiers |= found->modifier;
        end += word.size() + 1;
        if ((key = spokenKeyAt(text, end)) && endsWordAt(text, end + key->second))
            break;
    }
    // Option (and Shift) with a letter or digit types a character: "Option A" is prose, not a chord.
    if ((modifiers & (ctrl | super)) == 0 && key->second == 1)
        return std::nullopt;
    return Rewrite{joined(modifiers, kSpokenModifierNames, " ") + " " + key->first, end + key->second - at};
}

std::optional<Rewrite> privacyAt(std::string_view text, std::size_t at) {
    if (!startsWordAt(text, at) || !text.substr(at).starts_with(kPrivacy))
        return std::nullopt;
    std::size_t end = at + kPrivacy.size();
    if (!text.substr(end).starts_with(kStep))
        return Rewrite{std::string(kPrivacyPanel), end - at};
    const std::size_t pane = end + kStep.size();
    for (const auto& p : kPrivacyPanes)
        if (text.substr(pane).starts_with(p.from) && endsWordAt(text, pane + p.from.size()))
            return Rewrite{std::string(p.to), pane + p.from.size() - at};
    // Another pane ("Full Disk Access", "Automation"): its capitalised words.
    end = pane;
    while (end < text.size() && isUpper(text[end])) {
        end += wordAt(text, end).size();
        if (end + 1 < text.size() && text[end] == ' ' && isUpper(text[end + 1]))
            ++end;
    }
    return Rewrite{std::string(kPrivacyPanel), end - at};
}

std::optional<Rewrite> phraseAt(std::string_view text, std::size_t at) {
    if (!startsWordAt(text, at))
        return std::nullopt;
    for (const auto& p : kPhrases)
        if (text.substr(at).starts_with(p.from) && endsWordAt(text, at + p.from.size()))
            return Rewrite{std::string(p.to), p.from.size()};
    for (const auto& p : kMacs) {
        const std::size_t end = at + p.from.size();
        if (text.substr(at).starts_with(p.from) && endsWordAt(text, end) &&
            !(end + 1 < text.size() && text[end] == ' ' &&
              (isUpper(text[end + 1]) || (text[end + 1] >= '0' && text[end + 1] <= '9'))))
            return Rewrite{std::string(p.to), p.from.size()};
    }
    return std::nullopt;
}

// Whether the text holds anything to rewrite at all: most texts do not, and this keeps them cheap.
bool mayNeedWords(std::string_view text) {
    for (std::string_view mark :
         {"Mac", "iPhone", "macOS", "System Settings", "Touch ID", "Finder", "From Photos", "Command",
          "Option", "Control", "\u2318", "\u2325", "\u21e7", "\u2303"})
        if (text.find(mark) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

std::string platformWords(std::string_view text) {
    if (!mayNeedWords(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t at = 0;
    while (at < text.size()) {
        std::optional<Rewrite> r = privacyAt(text, at);
        if (!r)
            r = phraseAt(text, at);
        if (!r)
            r = glyphChordAt(text, at);
        if (!r)
            r = spokenChordAt(text, at);
        if (r) {
            out += r->text;
            at += r->length;
        } else {
            out += text[at++];
        }
    }
    return out;
}

} // namespace tandro::text
