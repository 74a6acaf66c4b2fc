#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tandro {

/// The user-facing error or notice of a screen, shown by the note view.
struct Problem {
    /// How serious it is; decides the note's colours.
    enum class Tone { info, attention, bad };

    std::string headline{};
    std::string detail{};
    Tone tone{};
    std::optional<std::int64_t> waitSeconds{};
    bool isOffline = false;

    bool operator==(const Problem&) const = default;

    /// "That didn’t go through." / "Check your connection and try again.", for failures of any kind.
    static Problem didntGoThrough() {
        return Problem{"That didn\u2019t go through.", "Check your connection and try again.", Tone::bad};
    }
};

} // namespace tandro
