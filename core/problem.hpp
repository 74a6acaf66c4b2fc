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
};

} // namespace tandro
