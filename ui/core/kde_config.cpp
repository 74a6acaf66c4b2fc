#include "ui/core/kde_config.hpp"

#include "base/text/hex.hpp"

#include <algorithm>
#include <charconv>
#include <set>

namespace tandro::ui {

namespace {

using text::hexValue;

std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

// KDE's escapes read: "\s", "\t", "\n", "\r", "\\" and "\xNN"; any other backslash stands as it is.
std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        const char plain = next == 's'    ? ' '
                           : next == 't'  ? '\t'
                           : next == 'n'  ? '\n'
                           : next == 'r'  ? '\r'
                           : next == '\\' ? '\\'
                                          : '\0';
        if (plain != '\0') {
            out += plain;
            ++i;
        } else if (next == 'x' && i + 3 < text.size() && hexValue(text[i + 2]) >= 0 &&
                   hexValue(text[i + 3]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A group line's names: "[A][B]" gives {"A", "B"}, and "[$i]" after them makes the group immutable. None when
// the line is not one.
struct GroupLine {
    std::string name;
    bool immutable = false;
};
std::optional<GroupLine> groupLine(std::string_view line) {
    GroupLine out;
    bool first = true;
    while (!line.empty()) {
        if (line.front() != '[')
            return std::nullopt;
        // Inside a name "]" is written escaped ("\x5d"), so the first "]" ends it.
        const auto end = line.find(']');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view part = line.substr(1, end - 1);
        line.remove_prefix(end + 1);
        if (part == "$i" && line.empty() && !first) {
            out.immutable = true;
            break;
        }
        if (!first)
            out.name += '\x1d';
        out.name += unescaped(part);
        first = false;
    }
    if (first)
        return std::nullopt;
    return out;
}

} // namespace

KdeConfig::KdeConfig(const std::vector<std::string>& files) {
    // Groups a less important file made immutable: no later file sets anything in them, keys they do not
    // hold included.
    std::set<std::string, std::less<>> lockedGroups;
    // From the least important file to the most, each overriding what is not locked; a file made immutable
    // as a whole is the last that counts.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        std::string_view rest(*file);
        std::optional<std::string> group = std::string(); // entries before any group: the default group
        bool fileImmutable = false, groupImmutable = false, beforeGroups = true;
        // What this file sets, the last of each key counting, before it is laid over the others.
        std::map<std::pair<std::string, std::string>, Entry, std::less<>> mine;
        std::set<std::string, std::less<>> locking;
        while (!rest.empty()) {
            const auto nl = rest.find('\n');
            const std::string_view line = trimmed(rest.substr(0, nl));
            rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
            if (line.empty() || line.front() == '#')
                continue;
            if (line.front() == '[') {
                if (line == "[$i]" && beforeGroups) {
                    fileImmutable = true;
                    continue;
                }
                beforeGroups = false;
                const auto parsed = groupLine(line);
                // Entries under a line that is no group belong to none.
                group = parsed ? std::optional(parsed->name) : std::nullopt;
                groupImmutable = parsed && parsed->immutable;
                if (groupImmutable)
                    locking.insert(parsed->name);
                continue;
            }
            if (!group)
                continue;
            // A deleted entry may be written without its "=".
            const auto equals = line.find('=');
            std::string_view key = trimmed(line.substr(0, equals));
            const std::string_view value =
                equals == std::string_view::npos ? std::string_view() : trimmed(line.substr(equals + 1));
            bool immutable = false, deleted = false, localised = false;
            // The options after the key, from the last: "[$flags]" and "[locale]".
            while (key.ends_with(']')) {
                const auto open = key.rfind('[');
                if (open == std::string_view::npos)
                    break;
                const std::string_view option = key.substr(open + 1, key.size() - open - 2);
                if (option.starts_with('$')) {
                    immutable = immutable || option.find('i') != std::string_view::npos;
                    deleted = deleted || option.find('d') != std::string_view::npos;
                } else {
                    localised = true;
                }
                key = trimmed(key.substr(0, open));
            }
            if (key.empty() || localised || (equals == std::string_view::npos && !deleted))
                continue;
            Entry& entry = mine[{*group, unescaped(key)}];
            entry.value = deleted ? std::nullopt : std::optional(unescaped(value));
            entry.locked = entry.locked || immutable || groupImmutable || fileImmutable;
        }
        for (auto& [name, entry] : mine) {
            if (lockedGroups.contains(name.first))
                continue;
            Entry& kept = entries_[name];
            if (kept.locked)
                continue;
            kept = std::move(entry);
        }
        if (fileImmutable)
            break;
        lockedGroups.merge(locking);
    }
}

std::optional<std::string> KdeConfig::entry(std::string_view group, std::string_view key) const {
    const auto found = entries_.find(std::pair<std::string, std::string>(group, key));
    if (found == entries_.end())
        return std::nullopt;
    return found->second.value;
}

std::optional<KdeColour> kdeColour(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('#')) {
        text.remove_prefix(1);
        if (!std::all_of(text.begin(), text.end(), [](char c) { return hexValue(c) >= 0; }))
            return std::nullopt;
        const auto pair = [&](std::size_t at) { return hexValue(text[at]) * 16 + hexValue(text[at + 1]); };
        if (text.size() == 3)
            return KdeColour{hexValue(text[0]) * 17, hexValue(text[1]) * 17, hexValue(text[2]) * 17};
        if (text.size() == 6)
            return KdeColour{pair(0), pair(2), pair(4)};
        if (text.size() == 8) // alpha first
            return KdeColour{pair(2), pair(4), pair(6)};
        return std::nullopt;
    }
    std::vector<int> parts;
    while (true) {
        const auto comma = text.find(',');
        const std::string_view part = trimmed(text.substr(0, comma));
        int value = -1;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0 ||
            value > 255)
            return std::nullopt;
        parts.push_back(value);
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (parts.size() != 3 && parts.size() != 4)
        return std::nullopt;
    return KdeColour{parts[0], parts[1], parts[2]};
}

std::optional<ColorScheme> kdeScheme(const std::vector<std::string>& files) {
    const auto value = KdeConfig(files).entry("Colors:Window", "BackgroundNormal");
    const auto colour = value ? kdeColour(*value) : std::nullopt;
    if (!colour)
        return std::nullopt;
    // HSL lightness, as the desktop's own colour tools give it.
    const int most = std::max({colour->red, colour->green, colour->blue});
    const int least = std::min({colour->red, colour->green, colour->blue});
    return most + least < 255 ? ColorScheme::dark : ColorScheme::light;
}

} // namespace tandro::ui
