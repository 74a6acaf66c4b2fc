#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tandro {

class APIError;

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

    /// The problem a failed service call shows: offline, too many tries, or that it didn't go through. The
    /// service's own message is never shown.
    static Problem from(const APIError& error);
    /// "That didn’t go through." / "Check your connection and try again.", for failures of any kind.
    static Problem didntGoThrough();
};

} // namespace tandro
