/*
 * Turns a text node into one Look value and hands it to a TextWidget, which does the measuring,
 * painting and link clicks. Each sync builds the Look from scratch: first the font, colour and
 * line rules, then the runs, joined into one string with format and link ranges that index into
 * it. Nothing is carried over between syncs, and the widget ignores a Look equal to the one it
 * holds, so repeated syncs stay cheap.
 */
#include "ui/qt/contents/text_content.hpp"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QUrl>

#include <algorithm>

#include "ui/qt/node/accessible_facts.hpp"
#include "ui/qt/node/alignment.hpp"
#include "ui/qt/node/styling.hpp"

namespace tandro::ui::qt {

namespace {

// Marked as a heading, or set in a title's size.
bool isHeading(const Instance& inst) {
    for (const auto* t : inst.node().modifiers<mod::AccessibilityTraits>())
        if (has(t->add, AccessibilityTrait::header))
            return true;
    const auto style = inst.env().font.style;
    return style && (*style == TextStyle::largeTitle || *style == TextStyle::title ||
                     *style == TextStyle::title2 || *style == TextStyle::title3);
}

} // namespace

TextContent::TextContent(RenderContext& ctx) : ctx_(ctx), widget_(new TextWidget) {}

void TextContent::sync(Instance& inst, const Inherit& in) {
    const auto& props = inst.data().as<TextProps>();
    const Environment& env = inst.env();
    TextWidget::Look look;
    look.font = fontOf(inst);
    double tracking = 0;
    // The last tracking modifier wins, and zero leaves the font's spacing alone.
    for (const auto* t : inst.node().modifiers<mod::Tracking>())
        tracking = t->points;
    if (tracking != 0)
        look.font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    look.color = foregroundColor(inst, in, ctx_);
    look.lineLimit = env.lineLimit;
    // Set on the text or on a view around it.
    bool scaleSet = false;
    const mod::LineLimit* limit = nullptr;
    const bool heading = isHeading(inst) || inSectionHeader(inst);
    // For each of the two settings the nearest view wins, and the climb stops once both are found.
    for (const Instance* i = &inst; i && !(scaleSet && limit); i = i->parent()) {
        if (const auto* m = i->node().modifier<mod::MinimumScale>(); m && !scaleSet) {
            // A factor of 0 becomes 0.01 and 1.5 becomes 1, which the widget takes as no
            // shrinking.
            look.minimumScale = std::clamp(m->factor, 0.01, 1.0);
            scaleSet = true;
        }
        if (!limit)
            limit = i->node().modifier<mod::LineLimit>();
    }
    // A control's label keeps its words on one line unless its lines are set; a heading (in a control too)
    // elides rather than wrap into fragments unless its lines are set.
    if (in.wholeLabel && !heading && (!limit || limit->lines == 1)) {
        look.lineLimit = 1;
        // The widget's least width is then the whole text instead of a few characters.
        look.whole = true;
    } else if (heading && !limit) {
        look.lineLimit = 1;
    }
    look.alignment = qtAlignment(env.multilineAlignment);
    look.selectable = env.textSelection;
    for (const auto& run : props.runs) {
        QString part = cased(QString::fromStdString(run.text), env.textCase);
        // QTextLayout breaks lines at a line separator, not at a newline character.
        part.replace(QChar('\n'), QChar::LineSeparator);
        QTextLayout::FormatRange f;
        // Measured after the case change, which can alter the length. Runs "Hi " and "there" give
        // start 0, length 3 and start 3, length 5.
        f.start = static_cast<int>(look.text.size());
        f.length = static_cast<int>(part.size());
        QFont font = look.font;
        if (run.bold)
            font.setWeight(std::max(font.weight(), QFont::Bold));
        if (run.italic)
            font.setItalic(true);
        if (run.monospaced) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(font.pixelSize());
            mono.setWeight(font.weight());
            font = mono;
        }
        if (run.bold || run.italic || run.monospaced)
            f.format.setFont(font);
        if (run.color)
            f.format.setForeground(ctx_.colors.color(*run.color));
        if (run.link) {
            // A run's own colour outranks the link colour.
            if (!run.color)
                f.format.setForeground(ctx_.colors.color(Color(role::link)));
            f.format.setFontUnderline(true);
            look.links.push_back({f.start, f.length, QString::fromStdString(*run.link)});
        }
        if (f.format.propertyCount() > 0)
            look.formats.append(f);
        look.text += part;
    }
    // The handler is copied into the lambda, since a click comes long after this sync.
    widget_->setOpenLink([open = env.openURL](const QString& url) {
        if (open)
            open(url.toStdString());
    });
    // Must come before the move below, which empties the look.
    setAccessibleNameOf(*widget_, look.text);
    widget_->setLook(std::move(look));
}

} // namespace tandro::ui::qt
