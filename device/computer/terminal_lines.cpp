#include "device/computer/terminal_lines.hpp"

#include "base/text/segments.hpp"
#include "base/text/unicode.hpp"
#include "device/computer/computer_gate.hpp"
#include <algorithm>

namespace tandro::device {

namespace {

std::string key(std::string_view app) {
    return ComputerGate::appKey(app);
}

// What a key gives with Shift held on the US layout that synthetic keys are posted on.
std::string shifted(const std::string& character) {
    static constexpr std::string_view plain = "`1234567890-=[]\\;',./";
    static constexpr std::string_view upper = "~!@#$%^&*()_+{}|:\"<>?";
    if (character.size() == 1) {
        const auto at = plain.find(character[0]);
        if (at != std::string_view::npos)
            return std::string(1, upper[at]);
    }
    return text::uppercased(character);
}

bool isWhitespace(const std::string& character) {
    return character.find_first_not_of(" \t\n\r\v\f") == std::string::npos || character == "\u00a0" ||
           character == "\u3000";
}

std::string repeated(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

} // namespace

TerminalLines::State TerminalLines::state(std::string_view app) const {
    auto found = states.find(key(app));
    return found == states.end() ? State{Unknown{}} : found->second;
}

bool TerminalLines::needsClear(std::string_view app) const {
    return std::holds_alternative<Unknown>(state(app));
}

std::optional<std::string> TerminalLines::lineForTyping(std::string_view app) const {
    const auto s = state(app);
    if (const auto* known = std::get_if<Known>(&s))
        return known->line;
    if (std::holds_alternative<Dirty>(s))
        return std::nullopt;
    return std::string();
}

std::optional<std::string> TerminalLines::lineForReturn(std::string_view app) const {
    const auto s = state(app);
    if (const auto* known = std::get_if<Known>(&s))
        return known->line;
    return std::nullopt;
}

void TerminalLines::reset() {
    states.clear();
    fields.clear();
}

std::string TerminalLines::fieldKey(std::string_view app, const std::optional<ComputerTargetInfo>& focus) {
    std::string out = key(app);
    if (focus)
        out += "\n" + focus->role.value_or("") + "\n" + focus->name();
    return out;
}

std::string TerminalLines::typedBefore(const std::string& field) const {
    const auto found = fields.find(field);
    return found == fields.end() ? std::string() : found->second;
}

void TerminalLines::typedInto(const std::string& field, std::string_view textIn) {
    // Enough for the longest card number with a separator after each digit.
    static constexpr std::size_t kKept = 40;
    auto chars = text::graphemes(typedBefore(field) + std::string(textIn));
    std::string kept;
    for (std::size_t i = chars.size() > kKept ? chars.size() - kKept : 0; i < chars.size(); ++i)
        kept += chars[i];
    fields[field] = std::move(kept);
}

void TerminalLines::clicked(std::string_view app) {
    states.erase(key(app));
}

void TerminalLines::cleared(std::string_view app) {
    states[key(app)] = Known{};
}

void TerminalLines::typed(std::string_view textIn, std::string_view app) {
    // What a control did to the line (erased it, fetched a line of the history) is not modelled.
    if (ComputerGate::terminalControl(textIn)) {
        states[key(app)] = Dirty{};
        return;
    }
    const std::string normal = ComputerGate::normalisedLineBreaks(textIn);
    const auto lastBreak = normal.rfind('\n');
    const bool several = lastBreak != std::string::npos;
    const std::string last = several ? normal.substr(lastBreak + 1) : normal;
    const auto current = state(app);
    if (const auto* known = std::get_if<Known>(&current)) {
        states[key(app)] = Known{several ? last : known->line + last};
    } else if (std::holds_alternative<Dirty>(current)) {
        if (several)
            states[key(app)] = Known{last};
    } else {
        states[key(app)] = Known{last};
    }
}

void TerminalLines::pressed(std::string_view combo, std::string_view app, int repeat) {
    const auto parsed = ComputerGate::parseKeyCombo(combo);
    const int n = std::max(repeat, 1);
    const auto& mods = parsed.mods;
    const auto& k = parsed.key;
    const bool none = mods.empty();
    const bool shift = mods == std::vector<std::string>{"shift"};
    auto current = state(app);
    auto* known = std::get_if<Known>(&current);
    if (const auto run = ComputerGate::terminalRunCharacter(combo)) {
        // U+000F leaves the next line of the history on the line, and with Alt or Super the terminal or
        // the desktop may take the chord for something else.
        const bool plain = *run != 0x0f && std::none_of(mods.begin(), mods.end(), [](const std::string& m) {
            return m == "alt" || m == "super";
        });
        states[key(app)] = plain ? State{Known{}} : State{Dirty{}};
        return;
    }
    if (mods == std::vector<std::string>{"ctrl"} && (k == "c" || k == "u")) {
        states[key(app)] = Known{};
        return;
    }
    if (!none && !shift) {
        states[key(app)] = Dirty{};
        return;
    }
    if (none && (k == "backspace" || k == "delete")) {
        if (known) {
            auto chars = text::graphemes(known->line);
            chars.resize(
                chars.size() > static_cast<std::size_t>(n) ? chars.size() - static_cast<std::size_t>(n) : 0);
            std::string line;
            for (const auto& c : chars)
                line += c;
            states[key(app)] = Known{line};
        }
        return;
    }
    const auto chars = text::graphemes(k);
    if (chars.size() == 1 && !isWhitespace(chars[0]) && !ComputerGate::terminalControl(chars[0]) && known) {
        states[key(app)] = Known{known->line + repeated(shift ? shifted(chars[0]) : chars[0], n)};
        return;
    }
    if (none && k == "space" && known) {
        states[key(app)] = Known{known->line + std::string(static_cast<std::size_t>(n), ' ')};
        return;
    }
    states[key(app)] = Dirty{};
}

} // namespace tandro::device
