#pragma once

namespace tandro {

/// The platform's text styles (size classes); the renderer sets their point sizes.
enum class TextStyle {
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
    caption2
};

enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

enum class FontDesign { standard, rounded, serif, monospaced };

/// The system font of a text style at a weight; tracking is applied by the text, not the font.
struct SystemFont {
    TextStyle style = TextStyle::body;
    FontWeight weight = FontWeight::regular;
    FontDesign design = FontDesign::standard;

    bool operator==(const SystemFont&) const = default;
};

} // namespace tandro
