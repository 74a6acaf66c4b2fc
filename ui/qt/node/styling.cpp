/*
 * Turns a node's environment and what its parent hands down into Qt colours, fonts and palettes,
 * and gathers the words of a subtree. Colours go through the ColorResolver, so role tokens become
 * concrete QColors here. Both word getters share one recursive walk, which differs only in whether
 * an accessibility label stands in for what is below it. The functions keep no state of their own.
 */
#include "ui/qt/node/styling.hpp"

#include "ui/qt/look/fonts.hpp"

namespace tandro::ui::qt {

QColor foregroundColor(const Instance& inst, const Inherit& in, RenderContext& ctx) {
    const auto& fg = inst.env().foreground;
    if (fg) {
        if (const auto* c = std::get_if<Color>(&*fg))
            return ctx.colors.color(*c);
        // A QColor holds a single colour, so a gradient is stood for by its first stop. One
        // without stops falls through to the parent's colour, then to the text role.
        if (const auto* r = std::get_if<RadialGradient>(&*fg); r && !r->stops.empty())
            return ctx.colors.color(r->stops.front().color);
        if (const auto* l = std::get_if<LinearGradient>(&*fg); l && !l->stops.empty())
            return ctx.colors.color(l->stops.front().color);
    }
    if (in.foreground)
        return ctx.colors.color(*in.foreground);
    return ctx.colors.color(Color(role::text));
}

QFont fontOf(const Instance& inst) {
    return qtFont(inst.env().font);
}

// Active and inactive windows get the same colours, so controls keep their look when the window
// loses focus. The disabled group sets just six roles; the others keep what a default QPalette
// gives.
QPalette widgetPalette(ColorResolver& colors) {
    const auto c = [&](const char* token) { return colors.color(Color(token)); };
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, c(role::background));
        p.setColor(group, QPalette::WindowText, c(role::text));
        p.setColor(group, QPalette::Base, c(role::raised));
        p.setColor(group, QPalette::AlternateBase, c(role::control));
        p.setColor(group, QPalette::Text, c(role::text));
        p.setColor(group, QPalette::PlaceholderText, c(role::placeholder));
        p.setColor(group, QPalette::Button, c(role::control));
        p.setColor(group, QPalette::ButtonText, c(role::text));
        p.setColor(group, QPalette::Highlight, c(role::accentFill));
        p.setColor(group, QPalette::HighlightedText, c(role::onAccent));
        p.setColor(group, QPalette::ToolTipBase, c(role::raised));
        p.setColor(group, QPalette::ToolTipText, c(role::text));
        p.setColor(group, QPalette::Link, c(role::link));
        p.setColor(group, QPalette::Mid, c(role::border));
        p.setColor(group, QPalette::Light, c(role::raised));
        p.setColor(group, QPalette::Dark, c(role::shade));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, c(role::background));
    p.setColor(QPalette::Disabled, QPalette::Base, c(role::control));
    p.setColor(QPalette::Disabled, QPalette::Button, c(role::control));
    p.setColor(QPalette::Disabled, QPalette::Text, c(role::placeholder));
    p.setColor(QPalette::Disabled, QPalette::WindowText, c(role::placeholder));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, c(role::placeholder));
    return p;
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

// Each turn compares a node with its parent's header slot, so the header itself counts too. For a
// text in a stack that is the header, the first turn fails on the text and the second succeeds on
// the stack.
bool inSectionHeader(const Instance& inst) {
    for (const Instance* i = &inst; i; i = i->parent())
        if (const Instance* up = i->parent();
            up && up->kind() == Kind::Section && up->slot(Slot::header) == i)
            return true;
    return false;
}

namespace {

// `spoken`: a node that carries a label of its own is read by it, in place of its texts.
std::string wordsOf(const Instance& inst, bool spoken) {
    // The label replaces the whole subtree, as the children are never walked.
    if (spoken)
        if (const auto* l = inst.node().modifier<mod::AccessibilityLabel>())
            return l->text;
    if (inst.kind() == Kind::Text)
        return inst.data().as<TextProps>().plain();
    std::string out;
    for (const auto& c : inst.childrenInOrder()) {
        if (c.place == Place::attachment)
            continue;
        // What is hidden from screen readers is not read as part of the words either (a key's mark).
        bool hidden = false;
        // The last modifier in iteration order decides: true followed by false leaves the child
        // in. This also applies to plainText, and the root's own modifier is not looked at.
        for (const auto* h : c.instance->node().modifiers<mod::AccessibilityHidden>())
            hidden = h->hidden;
        if (hidden)
            continue;
        std::string part = wordsOf(*c.instance, spoken);
        // Skipping empty parts avoids doubled spaces: "Save", "" and "all" give "Save all".
        if (part.empty())
            continue;
        if (!out.empty())
            out += " ";
        out += part;
    }
    return out;
}

} // namespace

std::string plainText(const Instance& inst) {
    return wordsOf(inst, false);
}

std::string spokenWords(const Instance& inst) {
    return wordsOf(inst, true);
}

} // namespace tandro::ui::qt
