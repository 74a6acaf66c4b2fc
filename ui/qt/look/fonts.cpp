/*
 * Builds Qt fonts from font descriptions and warms Qt's font data ahead of the first text. qtFont
 * falls back on pointSize when a description gives no size, and preloadFonts measures the font
 * that qtFont makes for an empty description.
 */
#include "ui/qt/look/fonts.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>

#include <system_error>

namespace tandro::ui::qt {

double pointSize(TextStyle style) {
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
        return 10;
    case TextStyle::caption2:
        return 10;
    }
    return 13;
}

namespace {

QFont::Weight qtWeight(Weight w) {
    switch (w) {
    case Weight::ultraLight:
        return QFont::ExtraLight;
    case Weight::thin:
        return QFont::Thin;
    case Weight::light:
        return QFont::Light;
    case Weight::regular:
        return QFont::Normal;
    case Weight::medium:
        return QFont::Medium;
    case Weight::semibold:
        return QFont::DemiBold;
    case Weight::bold:
        return QFont::Bold;
    case Weight::heavy:
        return QFont::ExtraBold;
    case Weight::black:
        return QFont::Black;
    }
    return QFont::Normal;
}

} // namespace

QFont qtFont(const Font& font) {
    QFont f = QApplication::font();
    const FontDesign design = font.design.value_or(FontDesign::standard);
    // systemFont replaces the whole font, so the family is settled before size and weight are set.
    if (design == FontDesign::monospaced)
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    else if (design == FontDesign::serif)
        f.setFamilies({QStringLiteral("serif")});
    const TextStyle style = font.style.value_or(TextStyle::body);
    const double size = font.size ? *font.size : pointSize(style);
    // Rounds to the nearest pixel, 12.4 to 12 and 12.5 to 13, with a floor of 1 because QFont
    // refuses a pixel size of zero or less.
    f.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
    Weight weight = font.weight.value_or(Weight::regular);
    // A headline with a size of its own stays regular unless it names a weight.
    if (!font.weight && !font.size && style == TextStyle::headline)
        weight = Weight::semibold;
    f.setWeight(qtWeight(weight));
    return f;
}

std::jthread preloadFonts() {
    // The capture runs qtFont on the calling thread; only the measuring happens on the new one.
    // The jthread joins when destroyed, so a caller that drops it at once waits for the measuring.
    try {
        // Its engine stays with this thread (each thread has its own); what it reads on the way is shared.
        return std::jthread([font = qtFont(Font{})] { (void)QFontMetricsF(font).height(); });
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace tandro::ui::qt
