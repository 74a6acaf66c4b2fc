#pragma once

#include "base/async/time.hpp"
#include "device/shortcuts/conflict_snapshot.hpp"
#include "device/shortcuts/shortcut_state.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tandro::device {

/// Resetting every shortcut to its default, planned line by line before anything changes.
namespace ShortcutReset {

struct Change {
    std::string title;
    std::string from;
    std::string to;
    bool operator==(const Change&) const = default;
};

struct Plan {
    std::vector<Change> changes;
    /// Actions the person turned off that are on by default.
    std::vector<ShortcutAction> turnedOff;
    /// Actions that stay off because they are off by default.
    std::vector<std::string> notes;
    std::vector<std::string> clashWarnings;

    std::string title() const;
    std::optional<std::string> turnBackOnLabel() const;
    bool operator==(const Plan&) const = default;
};

Plan plan(const ShortcutState& state, const ConflictSnapshot& snapshot);
ShortcutState apply(const ShortcutState& state, bool turnBackOn);
bool differsFromDefaults(const ShortcutState& state);
std::vector<ShortcutAction> turnedOff(const ShortcutState& state);

} // namespace ShortcutReset

/// Lets the person take back a shortcut change for a short while.
struct ShortcutUndo {
    ShortcutState previous;
    std::string message;
    rt::WallTime expires;

    static constexpr double window = 10;

    /// `at` is the wall time of the change.
    static ShortcutUndo make(ShortcutState previous, std::string message, rt::WallTime at);
    bool isAvailable(rt::WallTime at) const { return at < expires; }
    /// The banner after two actions swapped keys, each with its new key.
    static std::string swapMessage(const ShortcutState& state, ShortcutAction a, ShortcutAction b);

    bool operator==(const ShortcutUndo&) const = default;
};

} // namespace tandro::device
