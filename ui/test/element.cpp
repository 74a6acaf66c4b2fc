/*
 * Lets a test read and operate one view through a handle that is looked up in the live tree again
 * at each use. Reads take their answer from the instance's properties, modifiers or environment.
 * Most actions first make sure no presentation covers the element, find the control at or below it
 * or the nearest modifier at or above it, call the callback the view gave, and then settle the
 * host. Settling can rebuild the tree, so references to instances and properties taken before it
 * must not be used after it. What cannot be done throws the host's failure, whereas many actions
 * on a disabled control are silently ignored.
 */
#include "ui/test/element.hpp"

#include <algorithm>
#include <functional>

#include "base/async/owning_task.hpp"
#include "ui/test/host.hpp"
#include "ui/test/inspect.hpp"
#include "ui/test/menu_path.hpp"

namespace tandro::ui::test {

namespace {

// A secure field holds the same properties as a plain one, so both are read and typed into alike.
bool isField(Kind k) {
    return k == Kind::TextField || k == Kind::SecureField;
}

const Instance* upward(const Instance* inst, const std::function<bool(const Instance&)>& pred) {
    for (; inst; inst = inst->parent())
        if (pred(*inst))
            return inst;
    return nullptr;
}

// Tests `inst` itself, then its children in order, and goes on below a match, so nested matches
// are all collected.
void below(const Instance& inst, const std::function<bool(const Instance&)>& pred,
           std::vector<const Instance*>& out) {
    if (pred(inst))
        out.push_back(&inst);
    for (const auto& c : inst.childrenInOrder())
        below(*c.instance, pred, out);
}

// Begins at `inst` itself and walks outward, so the innermost modifier wins. `owner` receives the
// instance that carries it, whose enabled state callers check; it is left untouched when nothing
// is found.
template <class M> const M* nearest(const Instance& inst, const Instance** owner = nullptr) {
    for (const Instance* i = &inst; i; i = i->parent())
        if (const auto* m = i->node().modifier<M>()) {
            if (owner)
                *owner = i;
            return m;
        }
    return nullptr;
}

// The characters of UTF-8 text, one code point each.
std::vector<std::string> codePoints(std::string_view s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 6, so "é" (C3 A9) takes two
        // bytes. A byte that cannot lead counts as one, which keeps the loop moving.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // Text cut off inside a character yields what is there: E2 82 at the end asks for three
        // bytes and gets two.
        n = std::min(n, s.size() - i);
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

} // namespace

const Instance& Element::instance() const {
    // Looked up on every call, as a rebuild may have removed the instance since the last one.
    const Instance* inst = inst_.in(host_->live());
    if (!inst)
        throw host_->failure("the element is gone: a rebuild removed it (query it again)");
    return *inst;
}

const Instance& Element::pick(Kind kind, const char* what, bool toAct) const {
    // Actions need an element that can take input; reading works under a presentation too.
    const Instance& inst = toAct ? interactable() : instance();
    auto want = [kind](Kind k) { return kind == Kind::TextField ? isField(k) : k == kind; };
    // The element itself wins, even when others of the kind lie below it.
    if (want(inst.kind()))
        return inst;
    std::vector<const Instance*> found;
    below(
        inst, [&](const Instance& i) { return want(i.kind()); }, found);
    // Exactly one must be found below: a row with two fields is refused, not settled by taking the
    // first.
    if (found.size() == 1)
        return *found.front();
    throw host_->failure(std::string(found.empty() ? "no " : "more than one ") + what + " here");
}

const Instance& Element::interactable() const {
    const Instance& inst = instance();
    if (host_->blocked(inst))
        throw host_->failure("the element lies under a presentation that takes all input");
    return inst;
}

void Element::settleAfter() const {
    host_->settle();
}

std::string Element::text() const {
    return inspect::text(instance());
}

std::vector<TextRun> Element::runs() const {
    const auto& inst = instance();
    if (inst.kind() != Kind::Text)
        throw host_->failure(std::string("not a text: ") + kindName(inst.kind()));
    return inst.data().as<TextProps>().runs;
}

std::string Element::value() const {
    const auto& inst = instance();
    if (!isField(inst.kind()))
        throw host_->failure("not a text field");
    return inst.data().as<TextFieldProps>().value;
}

std::string Element::placeholder() const {
    const auto& inst = instance();
    if (!isField(inst.kind()))
        throw host_->failure("not a text field");
    return inst.data().as<TextFieldProps>().placeholder;
}

bool Element::isOn() const {
    const auto& inst = instance();
    if (inst.kind() != Kind::Toggle)
        throw host_->failure("not a toggle");
    return inst.data().as<ToggleProps>().isOn;
}

std::optional<std::string> Element::symbol() const {
    const auto& inst = instance();
    // Other kinds of view, and images from another source, simply have no symbol; this does not
    // throw.
    if (inst.kind() != Kind::Image)
        return std::nullopt;
    const auto& p = inst.data().as<ImageProps>();
    if (p.source != ImageProps::Source::symbol)
        return std::nullopt;
    return p.name;
}

std::optional<std::string> Element::selectedOption() const {
    const auto& inst = instance();
    if (inst.kind() != Kind::Picker)
        throw host_->failure("not a picker");
    const auto& p = inst.data().as<PickerProps>();
    // An index past the end counts as no selection, such as 3 with three options.
    if (!p.selected || *p.selected >= p.options.size())
        return std::nullopt;
    return p.options[*p.selected].title;
}

bool Element::enabled() const {
    return inspect::enabled(instance());
}
bool Element::visible() const {
    return inspect::visible(instance());
}
double Element::opacity() const {
    return inspect::opacity(instance());
}

bool Element::focused() const {
    // Looks at the node's own focus bindings, not at those of its ancestors; one that reads true
    // is enough.
    for (const auto* f : instance().node().modifiers<mod::Focused>())
        if (f->focus.get && f->focus.get())
            return true;
    return false;
}

Font Element::font() const {
    return instance().env().font;
}
std::optional<Paint> Element::foreground() const {
    return instance().env().foreground;
}

std::string Element::color() const {
    const auto fg = foreground();
    if (!fg)
        return "";
    // Only a plain color has a token; any other paint gives the empty string, as no foreground
    // does.
    if (const auto* c = std::get_if<Color>(&*fg))
        return c->token;
    return "";
}

std::string Element::label() const {
    return inspect::accessibilityLabel(instance());
}
std::string Element::hint() const {
    return inspect::accessibilityHint(instance());
}
AccessibilityTrait Element::traits() const {
    return inspect::traits(instance());
}
bool Element::hasTrait(AccessibilityTrait t) const {
    return ui::has(traits(), t);
}
bool Element::accessibilityHidden() const {
    return inspect::accessibilityHidden(instance());
}

std::vector<KeyboardShortcut> Element::shortcuts() const {
    std::vector<KeyboardShortcut> out;
    for (const auto* s : instance().node().modifiers<mod::Shortcut>())
        if (s->enabled)
            out.push_back(s->shortcut);
    return out;
}

std::vector<Element> Element::children() const {
    std::vector<Element> out;
    for (const auto& c : instance().childrenInOrder())
        out.emplace_back(*host_, *c.instance);
    return out;
}

std::optional<Element> Element::slot(Slot s) const {
    if (const Instance* i = instance().slot(s))
        return Element(*host_, *i);
    return std::nullopt;
}

std::optional<Element> Element::parent() const {
    if (const Instance* p = instance().parent())
        return Element(*host_, *p);
    return std::nullopt;
}

std::vector<Element> Element::findAll(const Query& q) const {
    // As the host's queries: the rows lazy stacks left out are built first.
    const Instance& from = instance();
    // A search that makes a lazy stack build more rows must settle before it collects.
    if (host_->tree_ && host_->tree_->showAllRows(const_cast<Instance*>(&from)))
        host_->settle();
    std::vector<Element> out;
    // The instance is looked up again, since settling may have replaced `from`.
    host_->collect(instance(), q, out);
    return out;
}

Element Element::find(const Query& q) const {
    auto all = findAll(q);
    if (all.size() == 1)
        return all.front();
    // Dumped after the search, so the message also shows the rows the search had built.
    const std::string where = "\nwithin:\n" + dump();
    if (all.empty())
        throw host_->failure("no element matches " + q.describe() + where);
    throw host_->failure(std::to_string(all.size()) + " elements match " + q.describe() + where);
}

bool Element::has(const Query& q) const {
    return !findAll(q).empty();
}
size_t Element::count(const Query& q) const {
    return findAll(q).size();
}
std::string Element::dump() const {
    return inspect::dump(instance());
}

void Element::tap() const {
    const Instance& inst = interactable();
    const Instance* prev = nullptr;
    // Walks outward from the touched instance until something takes the tap: a tap on the text in
    // a button's label ends at the button.
    for (const Instance* i = &inst; i; prev = i, i = i->parent()) {
        const Kind k = i->kind();
        // `prev` is the child the walk came up from, null at the start. It tells a tap on a
        // group's label, which opens or closes it, from one inside its content, which goes on to
        // whatever encloses the group.
        const bool viaLabel = prev && i->slot(Slot::label) == prev;
        const bool tappable = k == Kind::Button || k == Kind::NavigationLink || k == Kind::Toggle ||
                              isField(k) || (k == Kind::Menu && i->data().as<MenuProps>().primaryAction) ||
                              (k == Kind::DisclosureGroup && viaLabel) || i->node().modifier<mod::OnTap>() ||
                              i->node().modifier<mod::Tag>();
        if (!tappable)
            continue;
        // The tap ends at a disabled control and is not passed on to an enabled one around it.
        if (!inspect::enabled(*i))
            return; // a disabled control ignores the press
        host_->tapped(*i);
        if (k == Kind::Button) {
            // A copy of the action, which stays alive while it runs whatever the action does to
            // the button.
            if (auto action = i->data().as<ButtonProps>().action)
                action();
        } else if (k == Kind::NavigationLink && i->data().as<NavigationLinkProps>().leadOn) {
            // A link with `leadOn` does this in place of pushing a destination, and needs no stack
            // around it.
            i->data().as<NavigationLinkProps>().leadOn();
        } else if (k == Kind::NavigationLink) {
            // The innermost stack around the link gets the page.
            const auto* stack =
                upward(i, [](const Instance& s) { return s.kind() == Kind::NavigationStack; });
            if (!stack)
                throw host_->failure("a navigation link outside a navigation stack");
            const_cast<Instance*>(stack)->push(i->data().as<NavigationLinkProps>().destination);
        } else if (k == Kind::Toggle) {
            const auto& p = i->data().as<ToggleProps>();
            // Only asks for the opposite value; the view's setter decides what becomes of it.
            if (p.set)
                p.set(!p.isOn);
        } else if (isField(k)) {
            host_->focus(*i);
        } else if (k == Kind::Menu) {
            i->data().as<MenuProps>().primaryAction();
        } else if (k == Kind::DisclosureGroup) {
            const auto& p = i->data().as<DisclosureProps>();
            if (p.setExpanded)
                p.setExpanded(!p.expanded);
        } else if (const auto* t = i->node().modifier<mod::OnTap>()) {
            if (t->action)
                t->action();
        } else {
            // What is left is a row with a tag and no tap action: a tap selects it in its list.
            Element(*host_, *i).select();
        }
        settleAfter();
        return;
    }
    throw host_->failure("nothing takes a tap here");
}

void Element::focus() const {
    const Instance& f = pick(Kind::TextField, "text field", true);
    host_->focus(f);
    settleAfter();
}

void Element::type(std::string_view keys) const {
    const Instance& f = pick(Kind::TextField, "text field", true);
    if (!inspect::enabled(f))
        return;
    // Taken before focusing: the rebuild that follows may replace the field.
    Element field(*host_, f);
    host_->focus(f);
    settleAfter();
    for (const auto& key : codePoints(keys)) {
        // Read again for each key, after the last one has settled, so a setter that alters or
        // refuses text is respected. Typing "ab" after "x" sets "xa" and then "xab". If a key
        // makes the field go away, the next lookup throws.
        const auto& p = field.instance().data().as<TextFieldProps>();
        if (p.set)
            p.set(p.value + key);
        settleAfter();
    }
}

void Element::paste(std::string_view text) const {
    const Instance& f = pick(Kind::TextField, "text field", true);
    if (!inspect::enabled(f))
        return;
    const auto& p = f.data().as<TextFieldProps>();
    // Added at the end in a single change, so the setter sees the whole text at once, unlike typed
    // keys.
    if (p.set)
        p.set(p.value + std::string(text));
    settleAfter();
}

void Element::setText(std::string text) const {
    const Instance& f = pick(Kind::TextField, "text field", true);
    if (!inspect::enabled(f))
        return;
    const auto& p = f.data().as<TextFieldProps>();
    // Replaces the whole value, where typing and pasting add to it.
    if (p.set)
        p.set(std::move(text));
    settleAfter();
}

void Element::submit() const {
    const Instance& f = pick(Kind::TextField, "text field", true);
    if (!inspect::enabled(f))
        return;
    // Actions from the field outward are copied before the first one runs, because running one may
    // change the tree being walked. The innermost runs first, and those further out run as well.
    std::vector<std::function<void()>> actions;
    for (const Instance* i = &f; i; i = i->parent())
        for (const auto* s : i->node().modifiers<mod::OnSubmit>())
            if (s->action)
                actions.push_back(s->action);
    for (auto& a : actions)
        a();
    settleAfter();
}

void Element::toggle() const {
    const Instance& t = pick(Kind::Toggle, "toggle", true);
    if (!inspect::enabled(t))
        return;
    const auto& p = t.data().as<ToggleProps>();
    if (p.set)
        p.set(!p.isOn);
    settleAfter();
}

void Element::select(std::string_view option) const {
    const Instance& pk = pick(Kind::Picker, "picker", true);
    const auto& p = pk.data().as<PickerProps>();
    for (size_t i = 0; i < p.options.size(); ++i) {
        // Titles must match exactly, and the first match decides: if that option is disabled, a
        // later one with the same title is not tried.
        if (p.options[i].title != option)
            continue;
        if (!inspect::enabled(pk) || !p.options[i].enabled)
            return;
        if (p.choose)
            p.choose(i);
        settleAfter();
        return;
    }
    std::string names;
    for (const auto& o : p.options)
        names += " \"" + o.title + "\"";
    throw host_->failure("the picker has no option \"" + std::string(option) + "\"; it has" + names);
}

void Element::select() const {
    const Instance* tagged = nullptr;
    const auto* tag = nearest<mod::Tag>(interactable(), &tagged);
    if (!tag)
        throw host_->failure("not inside a tagged row");
    // Lists without a selection are passed over, so the row may lie in such a list nested in one
    // that has it.
    const auto* list = upward(tagged, [](const Instance& i) {
        return i.kind() == Kind::List && i.data().as<ListProps>().selection.has_value();
    });
    if (!list)
        throw host_->failure("the row is not in a list with a selection");
    // The tagged row's state counts, not that of the part inside it that was touched.
    if (!inspect::enabled(*tagged))
        return;
    list->data().as<ListProps>().selection->set(tag->value);
    settleAfter();
}

void Element::setDate(WallTime t) const {
    const Instance& dp = pick(Kind::DatePicker, "date picker", true);
    if (!inspect::enabled(dp))
        return;
    const auto& p = dp.data().as<DatePickerProps>();
    // A time outside the range moves to its nearest end: with 10:00 as the earliest, 9:00 becomes
    // 10:00. The latest is applied second.
    if (p.earliest && t < *p.earliest)
        t = *p.earliest;
    if (p.latest && t > *p.latest)
        t = *p.latest;
    if (p.set)
        p.set(t);
    settleAfter();
}

void Element::increment() const {
    step(1);
}
void Element::decrement() const {
    step(-1);
}

void Element::step(int direction) const {
    const Instance& st = pick(Kind::Stepper, "stepper", true);
    const auto& p = st.data().as<StepperProps>();
    const std::int64_t next = p.value + direction * p.step;
    // A step over the limit is ignored, not shortened: from 9 by 2 with a maximum of 10, the value
    // stays 9.
    if (!inspect::enabled(st) || next > p.maximum || next < p.minimum)
        return;
    if (p.set)
        p.set(next);
    settleAfter();
}

std::vector<MenuItem> Element::menuItems() const {
    // Listing the items is only a reading, so a covered menu can be listed but not chosen from.
    // The items are built anew on each call.
    const Instance& m = pick(Kind::Menu, "menu", false);
    const auto& p = m.data().as<MenuProps>();
    return p.items ? p.items() : std::vector<MenuItem>{};
}

void Element::choose(const std::vector<std::string>& path) const {
    const Instance& m = pick(Kind::Menu, "menu", true);
    if (!inspect::enabled(m))
        return;
    // Asked through an element for `m` itself, as this element may only contain the menu.
    const auto items = Element(*host_, m).menuItems();
    chooseMenuPath(items, path, [&](const std::string& msg) { return host_->failure(msg); });
    settleAfter();
}

std::vector<MenuItem> Element::contextMenuItems() const {
    const auto* cm = nearest<mod::ContextMenu>(instance());
    if (!cm)
        throw host_->failure("no context menu here");
    return cm->items ? cm->items() : std::vector<MenuItem>{};
}

void Element::chooseFromContextMenu(const std::vector<std::string>& path) const {
    const Instance* owner = nullptr;
    const auto* cm = nearest<mod::ContextMenu>(interactable(), &owner);
    if (!cm)
        throw host_->failure("no context menu here");
    // The view that carries the menu must be enabled; the touched part may lie deep inside it.
    if (!inspect::enabled(*owner))
        return;
    const auto items = cm->items ? cm->items() : std::vector<MenuItem>{};
    chooseMenuPath(items, path, [&](const std::string& msg) { return host_->failure(msg); });
    settleAfter();
}

void Element::hover(bool inside) const {
    const auto* h = nearest<mod::OnHover>(interactable());
    if (!h)
        throw host_->failure("nothing here reacts to hovering");
    // One call reports one crossing; entering and leaving take a call each.
    if (h->action)
        h->action(inside);
    settleAfter();
}

bool Element::drop(std::vector<DropItem> items) const {
    const auto* d = nearest<mod::OnDrop>(interactable());
    if (!d)
        throw host_->failure("nothing here takes drops");
    auto taken = acceptedDrops(d->types, std::move(items));
    // The handler runs only if an item of an accepted type is left, and its answer is the result.
    // It is kept before settling, which may do away with `d`.
    const bool ok = !taken.empty() && d->handler && d->handler(std::move(taken));
    settleAfter();
    return ok;
}

bool Element::dragOnto(const Element& target) const {
    const auto* d = nearest<mod::OnDrag>(interactable());
    if (!d || !d->item)
        throw host_->failure("nothing here can be dragged");
    // The item is made at the moment of the drag, and the target then checks for itself whether it
    // can take input and the item's type.
    return target.drop({d->item()});
}

void Element::pasteItems(std::vector<DropItem> items) const {
    const auto* p = nearest<mod::OnPaste>(interactable());
    if (!p)
        throw host_->failure("nothing here takes a paste");
    auto taken = acceptedDrops(p->types, std::move(items));
    // Items of other types are filtered out first; if none is left the handler is not called.
    if (!taken.empty() && p->handler)
        p->handler(std::move(taken));
    settleAfter();
}

void Element::pressBegin() const {
    press(true);
}
void Element::pressEnd() const {
    press(false);
}

void Element::press(bool began) const {
    const Instance* owner = nullptr;
    const auto* p = nearest<mod::OnPress>(interactable(), &owner);
    if (!p)
        throw host_->failure("nothing here reacts to presses");
    if (!inspect::enabled(*owner))
        return;
    // Beginning and end are independent calls: nothing here checks that an end follows a
    // beginning.
    const auto& action = began ? p->began : p->ended;
    if (action)
        action();
    settleAfter();
}

namespace {
bool scrolls(const Instance& i) {
    const Kind k = i.kind();
    return k == Kind::ScrollView || k == Kind::List || k == Kind::LazyVStack || k == Kind::AdaptiveGrid;
}
} // namespace

void Element::scrollOutOfView() const {
    const Instance& row = instance();
    // Starts at the parent, so a scroll view does not count as its own container.
    if (!upward(row.parent(), scrolls))
        throw host_->failure("not inside a scroll view or lazy container");
    host_->live().scrollOut(const_cast<Instance&>(row));
    settleAfter();
}

void Element::scrollIntoView() const {
    const Instance& row = instance();
    if (!upward(row.parent(), scrolls))
        throw host_->failure("not inside a scroll view or lazy container");
    host_->live().scrollIn(const_cast<Instance&>(row));
    settleAfter();
}

rt::TaskHandle<void> Element::refresh() const {
    const auto* r = nearest<mod::Refreshable>(interactable());
    if (!r || !r->action)
        throw host_->failure("nothing here can be refreshed");
    // Returned without settling, so the caller decides how far the refresh runs and can look at
    // the views meanwhile.
    return rt::spawn(rt::mainQueue(), rt::taskOwning(r->action));
}

void Element::openLink(std::string_view runText) const {
    const Instance& inst = interactable();
    if (inst.kind() != Kind::Text)
        throw host_->failure("links are in texts");
    for (const auto& r : inst.data().as<TextProps>().runs) {
        // The whole text of a run must match. A run with the same text but no link is passed over,
        // so a later linked one is still found.
        if (r.text != runText || !r.link)
            continue;
        if (inst.env().openURL)
            inst.env().openURL(*r.link);
        settleAfter();
        return;
    }
    throw host_->failure("the text has no link \"" + std::string(runText) + "\"");
}

void Element::activate() const {
    // An accessibility action at or above the element takes the place of a tap, and no tap follows
    // even if it holds no function.
    if (const auto* a = nearest<mod::AccessibilityAction>(interactable())) {
        if (a->action)
            a->action();
        settleAfter();
        return;
    }
    tap();
}

} // namespace tandro::ui::test
