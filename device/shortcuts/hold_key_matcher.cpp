/*
 * Translates raw event flag words into the held sets that a hold gesture compares with its combo.
 * gestureCombo gives the target and gestureHeld the current state in the same terms, so stillHeld
 * is a containment test between the two. isHeld works on the flags directly and demands an exact
 * match.
 */
#include "device/shortcuts/hold_key_matcher.hpp"

namespace tandro::device::HoldKeyMatcher {

namespace {
constexpr std::uint64_t kFnBit = 0x800000;
constexpr std::uint64_t kSideBits = 0x207F;
} // namespace

std::optional<HeldModifiers> gestureCombo(const HoldKey& key) {
    if (const auto* m = key.asModifiers())
        return *m;
    // The combo drops the side; gestureHeld enforces it by reporting the other side's key as
    // otherKeys.
    if (const auto* s = key.asSide())
        return modifier(*s);
    if (key.isFn())
        return HeldModifiers::fnKey;
    return std::nullopt;
}

HeldModifiers gestureHeld(const HoldKey& key, std::uint64_t cgFlags) {
    const auto held = HeldModifiers::fromCgFlags(cgFlags);
    if (key.asModifiers() || key.asChord()) {
        return held;
    }
    if (key.isFn()) {
        HeldModifiers out;
        if (cgFlags & kFnBit)
            out.insert(HeldModifiers::fnKey);
        if (!held.isEmpty())
            out.insert(HeldModifiers::otherKeys);
        return out;
    }
    // Modifier sets, chords and fn have returned above, so the key must be a side key for this
    // dereference.
    const SideKey side = *key.asSide();
    const auto m = modifier(side);
    if (!held.contains(m)) {
        return held.isEmpty() ? HeldModifiers{} : HeldModifiers::otherKeys;
    }
    const bool right = (cgFlags & deviceBit(side)) != 0;
    const bool left = (cgFlags & leftDeviceBit(side)) != 0;
    HeldModifiers out;
    // With the modifier down but neither side bit set, the word cannot tell sides, and the press
    // counts as the watched key.
    if (!right && !left) {
        out = m;
    } else if (right) {
        out = m;
        if (left)
            out.insert(HeldModifiers::otherKeys);
    } else {
        out = HeldModifiers::otherKeys;
    }
    if (!held.subtracting(m).isEmpty()) {
        out.insert(HeldModifiers::otherKeys);
    }
    return out;
}

bool isHeld(const HoldKey& key, std::uint64_t cgFlags) {
    const auto held = HeldModifiers::fromCgFlags(cgFlags);
    if (const auto* m = key.asModifiers()) {
        return held == *m;
    }
    if (const auto* s = key.asSide()) {
        if (held != modifier(*s)) {
            return false;
        }
        const bool right = (cgFlags & deviceBit(*s)) != 0;
        const bool left = (cgFlags & leftDeviceBit(*s)) != 0;
        // This comes down to the left key being up: a word without side bits passes, both sides
        // together do not.
        return (!right && !left) || (right && !left);
    }
    if (key.isFn()) {
        return held.isEmpty() && (cgFlags & kFnBit) != 0;
    }
    return false;
}

bool stillHeld(const HoldKey& key, std::uint64_t cgFlags) {
    const auto combo = gestureCombo(key);
    if (!combo) {
        return true;
    }
    return gestureHeld(key, cgFlags).contains(*combo);
}

std::optional<bool> tellsSides(std::uint64_t cgFlags) {
    if (HeldModifiers::fromCgFlags(cgFlags).isEmpty()) {
        return std::nullopt;
    }
    return (cgFlags & kSideBits) != 0;
}

bool isRightControl(std::uint64_t cgFlags) {
    return (cgFlags & 0x2000) != 0;
}

} // namespace tandro::device::HoldKeyMatcher
