#pragma once

#include "ui/core/styles.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandro::ui {

/// KDE's settings files (kdeglobals and the others of its configuration system) read as KDE reads them, from
/// their texts, the most important first (the person's before the system's). Lines are trimmed; a line
/// beginning with "#" is a comment. "[Group]" begins a group, its name taken as written (a ':' stands as it
/// is: "[Colors%3AWindow]" is a group of that name, not "Colors:Window"), with KDE's escapes ("\s", "\t",
/// "\n", "\r", "\\", "\xNN") read in names and values alike; nested groups ("[A][B]") are named with their
/// parts joined by U+001D. A key's options follow it in brackets: a locale ("Name[de]", an entry of its own)
/// and flags ("[$i]" immutable, "[$d]" deleted, "[$e]" expanded from the environment, which is never done
/// here: the text stays as written). Values are the rest of the line, trimmed; quotes are part of them. A
/// more important file overrides a less important one, except where the less important one made the entry
/// immutable, or its group ("[Group][$i]": no later file sets anything in that group, keys it does not set
/// included) or the whole file (a "[$i]" line before any group: no later file counts at all); within one
/// file the last entry of a key counts. Lines of any other form are skipped.
class KdeConfig {
public:
    explicit KdeConfig(const std::vector<std::string>& files);

    /// The entry's value, none when no file sets it (or the one that counts deleted it).
    [[nodiscard]] std::optional<std::string> entry(std::string_view group, std::string_view key) const;

private:
    struct Entry {
        std::optional<std::string> value;
        bool locked = false;
    };
    std::map<std::pair<std::string, std::string>, Entry, std::less<>> entries_;
};

/// A colour as KDE writes one: "r,g,b" or "r,g,b,a" with each part from 0 to 255 (spaces around allowed), or
/// "#rgb", "#rrggbb" or "#aarrggbb"; its red, green and blue. None for any other text.
struct KdeColour {
    int red = 0, green = 0, blue = 0;
    bool operator==(const KdeColour&) const = default;
};
std::optional<KdeColour> kdeColour(std::string_view text);

/// The scheme KDE's window colour ("Colors:Window" "BackgroundNormal") gives in these kdeglobals texts, the
/// person's first: dark when its lightness is below a half; none when no valid colour is set.
std::optional<ColorScheme> kdeScheme(const std::vector<std::string>& files);

} // namespace tandro::ui
