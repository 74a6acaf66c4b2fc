/*
 * Derives what a widget needs to show text from an instance: a single colour, a font, the letter
 * case and the plain words under it. The colour comes from the instance's own environment first,
 * then from what it inherits, then from "ink". The words are gathered by walking the children in
 * order.
 */
#include "ui/qt/styling.hpp"

#include "ui/qt/fonts.hpp"

namespace tandro::ui::qt {

QColor foregroundColor(const Instance& inst, const Inherit& in, RenderContext& ctx) {
    const auto& fg = inst.env().foreground;
    if (fg) {
        if (const auto* c = std::get_if<Color>(&*fg))
            return ctx.colors.color(*c);
        // A gradient is reduced to its first stop; one without stops falls through to the
        // inherited colour.
        if (const auto* r = std::get_if<RadialGradient>(&*fg); r && !r->stops.empty())
            return ctx.colors.color(r->stops.front().color);
        if (const auto* l = std::get_if<LinearGradient>(&*fg); l && !l->stops.empty())
            return ctx.colors.color(l->stops.front().color);
    }
    if (in.foreground)
        return ctx.colors.color(*in.foreground);
    return ctx.colors.color(Color("ink"));
}

QFont fontOf(const Instance& inst) {
    return qtFont(inst.env().font);
}

QString cased(const QString& text, TextCase c) {
    switch (c) {
    case TextCase::uppercase:
        return text.toUpper();
    case TextCase::lowercase:
        return text.toLower();
    case TextCase::none:
        break;
    }
    return text;
}

std::string plainText(const Instance& inst) {
    if (inst.kind() == Kind::Text)
        return inst.data().as<TextProps>().plain();
    std::string out;
    for (const auto& c : inst.childrenInOrder()) {
        if (c.place == Place::attachment)
            continue;
        std::string part = plainText(*c.instance);
        // Skipped before the separator is added, so "A", "" and "B" give "A B" with one space.
        if (part.empty())
            continue;
        if (!out.empty())
            out += " ";
        out += part;
    }
    return out;
}

} // namespace tandro::ui::qt
