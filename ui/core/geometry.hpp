/*
 * Small value types for layout, compared field by field: sizes, rectangles, edges, insets,
 * alignments and anchors. Edge works as a bit set: | joins edges, has tests them, and
 * EdgeInsets::on spreads one amount over the edges in a set.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace tandro::ui {

// Sizes and positions are in points.
inline constexpr double infinity = std::numeric_limits<double>::infinity();

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const Rect&) const = default;
};

// A set of edges, combinable with |.
enum class Edge : std::uint8_t {
    // Each side owns one bit, so unions stay distinct: horizontal is 2 | 8 = 10 and all is 15.
    none = 0,
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    horizontal = leading | trailing,
    vertical = top | bottom,
    all = top | leading | bottom | trailing,
};
constexpr Edge operator|(Edge a, Edge b) {
    return static_cast<Edge>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
// True when the two share at least one edge, not only when e is wholly inside set: has(Edge::top,
// Edge::vertical) tests 1 & 5 and is true. With none on either side it is false.
constexpr bool has(Edge set, Edge e) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(e)) != 0;
}

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    bool operator==(const EdgeInsets&) const = default;

    static EdgeInsets all(double v) { return {v, v, v, v}; }
    // Edges outside the set get 0, so on(Edge::horizontal, 8) gives {0, 8, 0, 8}. The initialiser
    // is positional and must follow the field order.
    static EdgeInsets on(Edge edges, double v) {
        return {has(edges, Edge::top) ? v : 0, has(edges, Edge::leading) ? v : 0,
                has(edges, Edge::bottom) ? v : 0, has(edges, Edge::trailing) ? v : 0};
    }
};

enum class HAlign : std::uint8_t { leading, center, trailing };
enum class VAlign : std::uint8_t { top, center, bottom, firstTextBaseline, lastTextBaseline };

struct Alignment {
    HAlign horizontal = HAlign::center;
    VAlign vertical = VAlign::center;
    bool operator==(const Alignment&) const = default;

    // Empty braces take the member defaults, so changing those would change this value too.
    static constexpr Alignment center() { return {}; }
    static constexpr Alignment leading() { return {HAlign::leading, VAlign::center}; }
    static constexpr Alignment trailing() { return {HAlign::trailing, VAlign::center}; }
    static constexpr Alignment top() { return {HAlign::center, VAlign::top}; }
    static constexpr Alignment bottom() { return {HAlign::center, VAlign::bottom}; }
    static constexpr Alignment topLeading() { return {HAlign::leading, VAlign::top}; }
    static constexpr Alignment topTrailing() { return {HAlign::trailing, VAlign::top}; }
    static constexpr Alignment bottomLeading() { return {HAlign::leading, VAlign::bottom}; }
    static constexpr Alignment bottomTrailing() { return {HAlign::trailing, VAlign::bottom}; }
};

// The values are bits: both is 1 | 2.
enum class Axis : std::uint8_t { horizontal = 1, vertical = 2, both = 3 };

// A unit point inside a rectangle (0,0 top leading; 1,1 bottom trailing), for anchors.
struct UnitPoint {
    // These defaults are the middle of the rectangle, and center() relies on them.
    double x = 0.5;
    double y = 0.5;
    bool operator==(const UnitPoint&) const = default;

    static constexpr UnitPoint center() { return {}; }
    static constexpr UnitPoint top() { return {0.5, 0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1}; }
    static constexpr UnitPoint leading() { return {0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1, 0.5}; }
};

} // namespace tandro::ui
