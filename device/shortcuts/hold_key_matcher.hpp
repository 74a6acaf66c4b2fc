#pragma once

#include "device/shortcuts/shortcut_binding.hpp"

#include <cstdint>
#include <optional>

namespace tandro::device {

/// Reads the flag word of a modifier-change event for a hold key. Device-independent bits: control 0x40000,
/// option 0x80000, shift 0x20000, command 0x100000, fn 0x800000; side bits as `SideKey` gives them.
namespace HoldKeyMatcher {
/// What the gesture waits for; none for a chord.
std::optional<HeldModifiers> gestureCombo(const HoldKey& key);
/// The held set the gesture machine is fed; `otherKeys` marks anything beside the watched keys.
HeldModifiers gestureHeld(const HoldKey& key, std::uint64_t cgFlags);
/// The hold key is down exactly, with nothing else.
bool isHeld(const HoldKey& key, std::uint64_t cgFlags);
/// Every key of the combo is still down (extra keys allowed); always true for a chord.
bool stillHeld(const HoldKey& key, std::uint64_t cgFlags);
/// Whether the word carries side bits while a modifier is down; none when no modifier is down.
std::optional<bool> tellsSides(std::uint64_t cgFlags);
bool isRightControl(std::uint64_t cgFlags);
} // namespace HoldKeyMatcher

} // namespace tandro::device
