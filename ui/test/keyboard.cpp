/*
 * Decides which instance has the keyboard and moves it on Tab, arrows, a tap on a list row, and
 * the opening or closing of a layer. The stops are gathered from the tree at each use, so they
 * follow its present order. The current place is held as a handle, together with handles to its
 * parents, and both are checked against the tree before use; a lost place falls back to the
 * nearest parent that still has a stop. Instance pointers are therefore short-lived and should not
 * be kept across a settle.
 */
#include <algorithm>
#include <string>

#include "ui/test/host.hpp"
#include "ui/test/inspect.hpp"

// The keyboard focus of the headless host, as the renderer moves it.
namespace tandro::ui::test {

namespace {

const Instance* selectableListOf(const Instance& row) {
    if (!row.node().modifier<mod::Tag>())
        return nullptr;
    // The nearest List settles it: a row in a list without a selection gives null, even when a
    // list further out has one.
    for (const Instance* i = row.parent(); i; i = i->parent())
        if (i->kind() == Kind::List)
            return i->data().as<ListProps>().selection ? i : nullptr;
    return nullptr;
}

bool takesKeys(const Instance& i) {
    switch (i.kind()) {
    case Kind::Button:
    case Kind::Toggle:
    case Kind::TextField:
    case Kind::SecureField:
    case Kind::Picker:
    case Kind::NavigationLink:
    case Kind::DisclosureGroup:
    case Kind::Menu:
        return true;
    default:
        return i.node().modifier<mod::OnTap>() != nullptr || selectableListOf(i) != nullptr;
    }
}

// What sits inside a button counts as hidden from accessibility, so it is never a stop of its own.
bool reachable(const Instance& i) {
    return inspect::enabled(i) && inspect::visible(i) && !inspect::accessibilityHidden(i);
}

// The tagged rows of a list with a selection, in order.
void rowsOf(const Instance& inst, const Instance& list, std::vector<const Instance*>& out) {
    for (const auto& c : inst.childrenInOrder()) {
        const Instance& child = *c.instance;
        // A row found is not searched further, so a tagged view inside it is no second row. A
        // nested List is not entered, because its rows belong to it.
        if (selectableListOf(child) == &list && reachable(child))
            out.push_back(&child);
        else if (child.kind() != Kind::List)
            rowsOf(child, list, out);
    }
}

// A list's one stop: its selected row, else its first.
const Instance* listStop(const Instance& list) {
    std::vector<const Instance*> rows;
    rowsOf(list, list, rows);
    if (rows.empty())
        return nullptr;
    const auto& selection = list.data().as<ListProps>().selection;
    // No getter, no value or a value no row carries all lead to the first row. With rows a, b and
    // c, a selection of b gives b, and one of x gives a.
    const auto chosen = selection && selection->get ? selection->get() : std::nullopt;
    for (const auto* r : rows)
        if (chosen && inspect::tag(*r) == chosen)
            return r;
    return rows.front();
}

void stops(const Instance& inst, std::vector<const Instance*>& out) {
    if (!reachable(inst))
        return;
    if (selectableListOf(inst)) {
        // The list's stop stands for all its rows; what the rows hold still takes the keyboard.
    } else if (takesKeys(inst)) {
        out.push_back(&inst);
    }
    // Added before the walk into the rows, so it precedes every control they hold: with row 3
    // selected and a button in row 1, Tab meets row 3 first.
    if (inst.kind() == Kind::List && inst.data().as<ListProps>().selection)
        if (const Instance* stop = listStop(inst))
            out.push_back(stop);
    for (const auto& c : inst.childrenInOrder())
        stops(*c.instance, out);
}

// The typing field nearest `row` before it in the tree (the one under the row's lowest parent that holds
// one), as a list's search comes before its rows: where letters typed on the row go on to.
const Instance* searchOf(const Instance& row) {
    // Widens the search one parent at a time, leaving out the root, so a field close to the row
    // wins over one further out.
    for (const Instance* up = row.parent(); up && up->parent(); up = up->parent()) {
        const Instance* found = nullptr;
        bool reached = false;
        const auto walk = [&](const auto& self, const Instance& inst) -> void {
            for (const auto& c : inst.childrenInOrder()) {
                // Unwinds the whole recursion once the row is met; otherwise fields after the row
                // would replace the one found.
                if (reached)
                    return;
                const Instance& child = *c.instance;
                if (&child == &row) {
                    reached = true;
                    return;
                }
                // Each later field replaces the earlier one, so the last before the row remains:
                // with fields A and B, the row, then C, the result is B.
                if ((child.kind() == Kind::TextField || child.kind() == Kind::SecureField) &&
                    reachable(child))
                    found = &child;
                self(self, child);
            }
        };
        walk(walk, *up);
        if (found)
            return found;
    }
    return nullptr;
}

// A letter, figure or sign typed alone (no Space, no named key).
bool printable(const std::string& key) {
    // Named keys such as "return" fail on length, as does a letter that takes several bytes in
    // UTF-8.
    return key.size() == 1 && key[0] > ' ' && key[0] < 0x7f;
}

} // namespace

void Host::takeKeyFocus(const Instance* inst) {
    // A view that takes no keys leaves the keyboard where it was, while null passes through and
    // clears it.
    if (inst && !takesKeys(*inst))
        return;
    noteKeyFocus(inst);
}

// Const, on mutable members, because keyFocusInstance repairs a lost place while answering a
// query. The parents are stored nearest first, the order in which the fallback tries them.
void Host::noteKeyFocus(const Instance* inst) const {
    keyFocus_ = inst ? Kept<const Instance>(*inst) : Kept<const Instance>();
    keyFocusFrom_.clear();
    // The window's root is left out: where everything was built anew, nothing has the keyboard.
    for (const Instance* up = inst ? inst->parent() : nullptr; up && up->parent(); up = up->parent())
        keyFocusFrom_.emplace_back(*up);
}

void Host::tapped(const Instance& inst) {
    if (selectableListOf(inst))
        takeKeyFocus(&inst);
}

const Instance* Host::keyFocusInstance() const {
    if (keyFocus_.empty())
        return nullptr;
    const auto alive = [this](const Kept<const Instance>& kept) { return tree_ ? kept.in(*tree_) : nullptr; };
    // A view that is still in the tree but no longer visible has lost the keyboard too.
    if (const Instance* focus = alive(keyFocus_); focus && inspect::visible(*focus))
        return focus;
    const auto from = keyFocusFrom_; // noting the new place replaces the list
    for (const auto& kept : from) {
        const Instance* up = alive(kept);
        if (!up || !inspect::visible(*up))
            continue;
        std::vector<const Instance*> order;
        stops(*up, order);
        if (!order.empty()) {
            // Noting the new place makes the fallback lasting: the next call finds it at once, and
            // its own parents become the next fallback.
            noteKeyFocus(order.front());
            return order.front();
        }
    }
    noteKeyFocus(nullptr);
    return nullptr;
}

std::optional<Element> Host::keyFocus() const {
    if (const Instance* f = keyFocusInstance())
        return Element(const_cast<Host&>(*this), *f);
    return std::nullopt;
}

void Host::followLayers() {
    if (!tree_)
        return;
    const auto& layers = tree_->layers();
    const auto open = [&](std::uint64_t serial) {
        return std::any_of(layers.begin(), layers.end(), [&](const auto& l) { return l->serial == serial; });
    };
    // Closed layers are unwound from the top before new ones are recorded. If sheet B over sheet A
    // went together with it, B's saved place is restored first and then A's, so the keyboard ends
    // where it was before A opened.
    while (!openLayers_.empty() && !open(openLayers_.back().serial)) {
        keyFocus_ = openLayers_.back().focus;
        keyFocusFrom_ = openLayers_.back().from;
        openLayers_.pop_back();
    }
    for (const auto& l : layers) {
        // A layer without a root is skipped unrecorded, so a later call can still pick it up.
        if ((l->kind != mod::PresentationKind::sheet && l->kind != mod::PresentationKind::popover) ||
            !l->root || std::any_of(openLayers_.begin(), openLayers_.end(), [&](const OpenLayer& o) {
                return o.serial == l->serial;
            }))
            continue;
        // Saved before the keyboard moves into the layer; afterwards it would record a place
        // inside the layer itself.
        openLayers_.push_back(OpenLayer{l->serial, keyFocus_, keyFocusFrom_});
        std::vector<const Instance*> order;
        stops(*l->root, order);
        const auto field = std::find_if(order.begin(), order.end(), [](const Instance* i) {
            return i->kind() == Kind::TextField || i->kind() == Kind::SecureField;
        });
        // A sheet without a field leaves the noted place as it is; only a popover falls back to
        // its first stop.
        if (field != order.end())
            noteKeyFocus(*field);
        else if (!order.empty() && l->kind == mod::PresentationKind::popover)
            noteKeyFocus(order.front());
    }
}

void Host::tab(bool backward) {
    const Layer* top = live().topLayer();
    const Instance* from = top && top->root ? top->root.get() : live().root();
    std::vector<const Instance*> order;
    if (from)
        stops(*from, order);
    if (order.empty())
        return;
    const Instance* current = keyFocusInstance();
    // A row of a list counts as the list's stop, wherever the selection has moved it.
    auto at = std::find(order.begin(), order.end(), current);
    if (at == order.end() && current)
        if (const Instance* list = selectableListOf(*current))
            at = std::find(order.begin(), order.end(), listStop(*list));
    std::size_t next = 0;
    // With three stops, forward from the last is (2 + 1) % 3 = 0, and backward from the first is
    // (0 + 3 - 1) % 3 = 2; adding the size keeps the unsigned index from going below zero. A place
    // outside this order, such as one behind a sheet, starts at the first stop, or at the last
    // when going backward.
    if (at != order.end()) {
        const auto i = static_cast<std::size_t>(at - order.begin());
        next = backward ? (i + order.size() - 1) % order.size() : (i + 1) % order.size();
    } else if (backward) {
        next = order.size() - 1;
    }
    const Instance* target = order[next];
    if (target->kind() == Kind::TextField || target->kind() == Kind::SecureField)
        focus(*target);
    else
        takeKeyFocus(target);
    // Settling can rebuild the tree, so it comes after the last use of the gathered pointers.
    settle();
}

// Returns true when the key is used up, even if nothing moved. Apart from Shift with Tab, a key
// with modifiers is declined.
bool Host::pressFocused(const KeyboardShortcut& shortcut) {
    if (shortcut.key == Key::tab() &&
        (shortcut.modifiers == KeyModifiers::none || shortcut.modifiers == KeyModifiers::shift)) {
        tab(shortcut.modifiers == KeyModifiers::shift);
        return true;
    }
    if (shortcut.modifiers != KeyModifiers::none)
        return false;
    const std::string& key = shortcut.key.name;
    const Instance* f = keyFocusInstance();
    const Layer* top = live().topLayer();
    const bool arrow = key == "upArrow" || key == "downArrow";
    // In a popover the arrows move as Tab does.
    if (arrow && top && top->kind == mod::PresentationKind::popover && (!f || !selectableListOf(*f))) {
        tab(key == "upArrow");
        return true;
    }
    if (!f)
        return false;
    if (arrow) {
        const Instance* list = selectableListOf(*f);
        if (!list)
            return false;
        std::vector<const Instance*> rows;
        rowsOf(*list, *list, rows);
        auto at = std::find(rows.begin(), rows.end(), f);
        if (at == rows.end())
            return false;
        // Uses up the key without wrapping round, and keeps the steps to the neighbouring row
        // within the list.
        if (key == "upArrow" ? at == rows.begin() : at + 1 == rows.end())
            return true; // at the end already
        const Instance* to = key == "upArrow" ? *(at - 1) : *(at + 1);
        // The keyboard moves first, because select ends by settling, after which `to` may no
        // longer exist.
        takeKeyFocus(to);
        Element(*this, *to).select();
        return true;
    }
    if (key == "space" || key == "return") {
        // A field declines Space and Return, so they are not turned into a tap on it.
        if (f->kind() == Kind::TextField || f->kind() == Kind::SecureField)
            return false;
        Element(*this, *f).tap();
        return true;
    }
    // A row takes no letters: typed on a list's row, they go on into the list's search field.
    if (printable(key) && selectableListOf(*f))
        if (const Instance* search = searchOf(*f)) {
            focus(*search);
            Element(*this, *search).type(key);
            return true;
        }
    return false;
}

} // namespace tandro::ui::test
