#pragma once

#include "device/screen/screen_geometry.hpp"

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Matching an element's names against the label a person sees on screen, with the role word adjusting the
// score, and choosing the best candidate (nearer and smaller ones first).
namespace tandro::device {

namespace PointMatch {

/// The role word of a step and the accessibility roles that count as that kind of control.
const std::map<std::string, std::set<std::string>, std::less<>>& roles();
/// The roles of controls a person acts on.
const std::set<std::string, std::less<>>& clickable();

/// Folded ignoring case and accents, every character that is no letter or digit a space, single spaces.
std::string normalize(std::string_view text);
/// A label normalised once for scoring many elements.
struct Label {
    explicit Label(std::string_view label);
    std::string text;
    /// Its words, each once.
    std::vector<std::string> distinctWords;
    std::size_t length = 0;
};

/// 0 or more; see the matching rules in the .cpp.
std::int64_t score(const std::vector<std::string>& names, std::string_view role, std::string_view label,
                   const std::optional<std::string>& roleHint, bool enabled);
std::int64_t score(const std::vector<std::string>& names, std::string_view role, const Label& label,
                   const std::optional<std::string>& roleHint, bool enabled);

template <class Item> struct Candidate {
    Item item;
    ScreenRect frame{};
    std::int64_t score = 0;
};

template <class Item> struct Best {
    Item item;
    ScreenRect frame{};
};

/// The candidate of highest rank among those reaching `threshold` and at least 2 points wide and high; the
/// first among equals.
template <class Item>
std::optional<Best<Item>> best(const std::vector<Candidate<Item>>& candidates,
                               std::optional<ScreenPoint> near, std::int64_t threshold) {
    std::optional<Best<Item>> chosen{};
    double chosenRank = 0;
    for (const auto& candidate : candidates) {
        const ScreenRect& f = candidate.frame;
        if (candidate.score < threshold || f.width < 2 || f.height < 2) {
            continue;
        }
        double rank = static_cast<double>(candidate.score);
        if (near) {
            const double distance = std::hypot(f.midX() - near->x, f.midY() - near->y);
            rank += std::max(0.0, 20.0 - distance / 30.0);
        }
        rank -= f.width * f.height / 400000.0;
        if (!chosen || rank > chosenRank) {
            chosen = Best<Item>{candidate.item, f};
            chosenRank = rank;
        }
    }
    return chosen;
}

} // namespace PointMatch

/// The curved path a pointer travels from one point to another, bowing towards the top.
struct PointArc {
    ScreenPoint from;
    ScreenPoint to;
    ScreenPoint control;

    static PointArc make(ScreenPoint from, ScreenPoint to);
    ScreenPoint point(double t) const;
    /// Cubic ease-in-out of progress in 0…1.
    static double ease(double x);
    bool operator==(const PointArc&) const = default;
};

namespace AnswerCardPlacement {
/// Beside the window (right, else left, else over its right part), 60 points below its top, inside the
/// screen with a 12-point margin.
ScreenRect frame(const ScreenRect& window, const ScreenRect& screen, ScreenSize card, double gap);
} // namespace AnswerCardPlacement

} // namespace tandro::device
