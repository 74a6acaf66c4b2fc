/*
 * Describes motion as plain values: a timing curve with its repeats, and the set of effects a
 * transition joins. Nothing here runs an animation. Factories build the values and the const
 * methods return changed copies, so calls can be chained.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/geometry.hpp"

namespace tandro::ui {

enum class Curve : std::uint8_t { linear, easeIn, easeOut, easeInOut, spring };

// Recorded on the tree; the renderer draws it simply.
struct Animation {
    Curve curve = Curve::easeInOut;
    double duration = 0.25; // seconds
    bool repeatForever = false;
    bool autoreverses = false;
    bool operator==(const Animation&) const = default;

    static Animation easeInOut(double seconds) { return {Curve::easeInOut, seconds, false, false}; }
    static Animation linear(double seconds) { return {Curve::linear, seconds, false, false}; }
    [[nodiscard]] Animation repeatingForever(bool reverses) const {
        Animation a = *this;
        a.repeatForever = true;
        a.autoreverses = reverses;
        return a;
    }
};

enum class TransitionKind : std::uint8_t { opacity, move, scale, slide };

struct Transition {
    std::vector<TransitionKind> kinds{}; // combined
    Edge edge = Edge::bottom;            // for move
    bool operator==(const Transition&) const = default;

    static Transition opacity() { return {{TransitionKind::opacity}, Edge::bottom}; }
    static Transition move(Edge e) { return {{TransitionKind::move}, e}; }
    // Appends the other's kinds after this one's, duplicates included. The other's edge is taken
    // only when move is its sole kind, so move(Edge::top).combined(opacity()) keeps top and is not
    // reset to opacity's filler bottom.
    [[nodiscard]] Transition combined(const Transition& other) const {
        Transition t = *this;
        t.kinds.insert(t.kinds.end(), other.kinds.begin(), other.kinds.end());
        if (other.kinds.size() == 1 && other.kinds[0] == TransitionKind::move)
            t.edge = other.edge;
        return t;
    }
};

} // namespace tandro::ui
