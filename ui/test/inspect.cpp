/*
 * Answers questions about a mounted instance by reading its node's properties and modifiers.
 * Labels and texts are worked out downwards: a node read as one gathers the labels below it, and
 * each of those comes from the same label function, so the two recurse into each other. Hidden
 * state and opacity are worked out upwards, because a parent decides whether what it holds can be
 * seen. Nothing is cached or changed, so an answer holds for the tree as it is at the call.
 */
#include "ui/test/inspect.hpp"

#include <sstream>

namespace tandro::ui::inspect {

namespace {

// Goes depth first in child order and stops at each Text. Attachments are left out but pages are
// followed, unlike in collectLabels.
void collectTexts(const Instance& inst, std::vector<std::string>& out) {
    if (inst.kind() == Kind::Text) {
        out.push_back(inst.data().as<TextProps>().plain());
        return;
    }
    for (const auto& c : inst.childrenInOrder())
        if (c.place != Place::attachment)
            collectTexts(*c.instance, out);
}

// Empty parts are dropped along with their separator: "a", "" and "b" joined by ", " give "a, b".
std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string s;
    for (const auto& p : parts) {
        if (p.empty())
            continue;
        if (!s.empty())
            s += sep;
        s += p;
    }
    return s;
}

// The loop returns on its first pass, so only the first modifier in the list counts, which is the
// innermost.
bool combines(const Instance& inst) {
    for (const auto* m : inst.node().modifiers<mod::AccessibilityElement>())
        return m->children == AccessibilityChildren::combine;
    return false;
}

// These kinds take their label from their content, and accessibilityHidden hides that content in
// turn, so adding a kind here changes both.
bool actsAsButton(Kind k) {
    return k == Kind::Button || k == Kind::NavigationLink || k == Kind::Menu || k == Kind::Toggle;
}

// Labels of the accessible elements below, for a node that reads its children as one.
void collectLabels(const Instance& inst, std::vector<std::string>& out) {
    for (const auto& c : inst.childrenInOrder()) {
        if (c.place == Place::attachment || c.place == Place::page)
            continue;
        const Instance& child = *c.instance;
        // Only the child's own flag is read. accessibilityHidden would be true for every child
        // here, since they sit inside a node that is read as one.
        if (const auto* h = child.node().modifier<mod::AccessibilityHidden>(); h && h->hidden)
            continue;
        const std::string own = accessibilityLabel(child);
        // A label stands for all that is below it, so the walk goes deeper only where there is
        // none. A button holding a stack with the text "Save" thus reads "Save".
        if (!own.empty())
            out.push_back(own);
        else if (child.kind() != Kind::Text)
            collectLabels(child, out);
    }
}

// Without a default case, a compiler can warn when a style is added but not named here.
const char* fontStyleName(TextStyle s) {
    switch (s) {
    case TextStyle::largeTitle:
        return "largeTitle";
    case TextStyle::title:
        return "title";
    case TextStyle::title2:
        return "title2";
    case TextStyle::title3:
        return "title3";
    case TextStyle::headline:
        return "headline";
    case TextStyle::subheadline:
        return "subheadline";
    case TextStyle::body:
        return "body";
    case TextStyle::callout:
        return "callout";
    case TextStyle::footnote:
        return "footnote";
    case TextStyle::caption:
        return "caption";
    case TextStyle::caption2:
        return "caption2";
    }
    return "?";
}

// The parts come in a fixed order: kind, key, test id, content, modifiers, state. For a disabled
// Toggle that is on, with the test id wifi and no other modifiers, the kind is followed by "[wifi]
// on disabled".
std::string describe(const Instance& inst) {
    std::ostringstream o;
    const auto& d = inst.data();
    if (d.kind == Kind::Component)
        o << "View";
    else
        o << kindName(d.kind);
    if (d.key)
        o << " #" << *d.key;
    if (auto id = testId(inst))
        o << " [" << *id << "]";
    switch (d.kind) {
    case Kind::Text:
        o << " \"" << d.as<TextProps>().plain() << "\"";
        break;
    case Kind::Image:
        o << " " << d.as<ImageProps>().name;
        break;
    case Kind::TextField:
    case Kind::SecureField: {
        const auto& p = d.as<TextFieldProps>();
        o << " placeholder=\"" << p.placeholder << "\" value=\"" << p.value << "\"";
        break;
    }
    case Kind::Toggle:
        o << (d.as<ToggleProps>().isOn ? " on" : " off");
        break;
    default:
        break;
    }
    for (const auto* l : inst.node().modifiers<mod::AccessibilityLabel>())
        o << " label=\"" << l->text << "\"";
    if (const auto* f = inst.node().modifier<mod::SetFont>(); f && f->font.style)
        o << " font=" << fontStyleName(*f->font.style);
    // The paint can hold something other than a Color; nothing is printed for it then.
    if (const auto* fg = inst.node().modifier<mod::Foreground>())
        if (const auto* c = std::get_if<Color>(&fg->paint))
            o << " color=" << c->token;
    for (const auto* s : inst.node().modifiers<mod::Shortcut>())
        o << " shortcut=" << s->shortcut.describe() << (s->enabled ? "" : "(off)");
    if (!inst.env().enabled)
        o << " disabled";
    // visible looks at the parents too, so each node under a hidden one is marked as well.
    if (!visible(inst))
        o << " hidden";
    return o.str();
}

} // namespace

std::string text(const Instance& inst) {
    switch (inst.kind()) {
    case Kind::Text:
        return inst.data().as<TextProps>().plain();
    case Kind::TextField:
    case Kind::SecureField:
        return inst.data().as<TextFieldProps>().value;
    default: {
        std::vector<std::string> parts;
        collectTexts(inst, parts);
        return join(parts, " ");
    }
    }
}

// An explicit label wins over everything. A field is named by its title or placeholder, never by
// its value. Other kinds give an empty string unless they combine their children, which tells
// collectLabels to look further down.
std::string accessibilityLabel(const Instance& inst) {
    if (const auto* l = inst.node().modifier<mod::AccessibilityLabel>())
        return l->text;
    const Kind k = inst.kind();
    if (k == Kind::Text)
        return inst.data().as<TextProps>().plain();
    if (k == Kind::TextField || k == Kind::SecureField) {
        const auto& p = inst.data().as<TextFieldProps>();
        return p.title.empty() ? p.placeholder : p.title;
    }
    if (combines(inst) || actsAsButton(k)) {
        std::vector<std::string> parts;
        collectLabels(inst, parts);
        return join(parts, ", ");
    }
    return {};
}

std::string accessibilityHint(const Instance& inst) {
    if (const auto* h = inst.node().modifier<mod::AccessibilityHint>())
        return h->text;
    return {};
}

bool accessibilityHidden(const Instance& inst) {
    for (const Instance* i = &inst; i; i = i->parent()) {
        if (const auto* h = i->node().modifier<mod::AccessibilityHidden>(); h && h->hidden)
            return true;
        // Children of a combined element are read through it.
        if (i != &inst && combines(*i))
            return true;
        // The node asked about is exempt: a Button can be found, but the Text inside it counts as
        // hidden because the Button speaks for it.
        if (i != &inst && actsAsButton(i->kind()))
            return true;
    }
    return false;
}

AccessibilityTrait traits(const Instance& inst) {
    AccessibilityTrait t = AccessibilityTrait::none;
    switch (inst.kind()) {
    case Kind::Button:
    case Kind::NavigationLink:
    case Kind::Menu:
        t = AccessibilityTrait::button;
        break;
    case Kind::Text:
        t = AccessibilityTrait::staticText;
        break;
    case Kind::Image:
        t = AccessibilityTrait::image;
        break;
    default:
        break;
    }
    // Outer modifiers first, so the innermost has the last word.
    const auto mods = inst.node().modifiers<mod::AccessibilityTraits>();
    // Each modifier adds before it removes, so a trait named in both ends up off. If an outer
    // modifier removes a trait and an inner one adds it, the trait is on.
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        t = (t | (*it)->add) & ~(*it)->remove;
    return t;
}

bool enabled(const Instance& inst) {
    return inst.env().enabled;
}

// Multiplies the modifiers of the node and of all its parents: 0.5 inside 0.5 gives 0.25, and a
// single 0 makes everything below it invisible.
double opacity(const Instance& inst) {
    double o = 1;
    for (const Instance* i = &inst; i; i = i->parent())
        for (const auto* m : i->node().modifiers<mod::Opacity>())
            o *= m->value;
    return o;
}

bool visible(const Instance& inst) {
    if (inst.offscreen())
        return false;
    for (const Instance* i = &inst; i; i = i->parent())
        for (const auto* h : i->node().modifiers<mod::Hidden>())
            if (h->on)
                return false;
    return opacity(inst) > 0;
}

std::optional<std::string> testId(const Instance& inst) {
    if (const auto* t = inst.node().modifier<mod::TestId>())
        return t->id;
    return std::nullopt;
}

// A row without a tag gives nullopt, which lets listStop compare the result directly with the
// optional value of a selection.
std::optional<std::string> tag(const Instance& inst) {
    if (const auto* t = inst.node().modifier<mod::Tag>())
        return t->value;
    return std::nullopt;
}

// Children of every place are printed, attachments and pages included, each level two spaces
// further in. The indent must not be negative, as it is cast to an unsigned size.
std::string dump(const Instance& root, int indent) {
    std::string out(static_cast<size_t>(indent) * 2, ' ');
    out += describe(root) + "\n";
    for (const auto& c : root.childrenInOrder())
        out += dump(*c.instance, indent + 1);
    return out;
}

} // namespace tandro::ui::inspect
