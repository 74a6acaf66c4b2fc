#pragma once

#include <cstdint>
#include <optional>

namespace tandro::ui {

// The platform's dynamic text styles.
enum class TextStyle : std::uint8_t {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    caption2,
};

enum class Weight : std::uint8_t { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

enum class FontDesign : std::uint8_t { standard, rounded, monospaced, serif };

// A font as a set of choices; unset fields come from the enclosing views (the nearest choice wins).
struct Font {
    std::optional<TextStyle> style{};
    std::optional<double> size{}; // a fixed point size of the system font instead of a text style
    std::optional<Weight> weight{};
    std::optional<FontDesign> design{};
    std::optional<bool> monospacedDigits{};
    bool operator==(const Font&) const = default;

    static Font of(TextStyle s, std::optional<Weight> w = std::nullopt) { return Font{s, {}, w, {}, {}}; }
    static Font system(double points, std::optional<Weight> w = std::nullopt,
                       std::optional<FontDesign> d = std::nullopt) {
        return Font{{}, points, w, d, {}};
    }
    [[nodiscard]] Font weighted(Weight w) const {
        Font f = *this;
        f.weight = w;
        return f;
    }
    [[nodiscard]] Font designed(FontDesign d) const {
        Font f = *this;
        f.design = d;
        return f;
    }
    [[nodiscard]] Font monospacedDigit() const {
        Font f = *this;
        f.monospacedDigits = true;
        return f;
    }

    // Fills the unset choices of this font from an outer one.
    [[nodiscard]] Font over(const Font& outer) const {
        Font f = *this;
        if (!f.style && !f.size) {
            f.style = outer.style;
            f.size = outer.size;
        }
        if (!f.weight)
            f.weight = outer.weight;
        if (!f.design)
            f.design = outer.design;
        if (!f.monospacedDigits)
            f.monospacedDigits = outer.monospacedDigits;
        return f;
    }
};

} // namespace tandro::ui
