/*
 * Keeps a mounted node's offered size, fitting choice and pushed pages, and answers questions
 * about what hangs under it. The setters and the page calls change only this instance's records
 * and mark its scope dirty; the page instances themselves are made or unmounted when the tree next
 * reconciles it. The title searches at the end walk the mounted instances in reading order and
 * skip attachments.
 */
#include "ui/runtime/instance.hpp"

#include <algorithm>

#include "ui/runtime/tree.hpp"

namespace tandro::ui {

namespace {

// The page `owner` pushed, compared by identity: the owner may be gone.
template <class Pages> auto pageOf(Pages& pages, const Instance& owner) {
    return std::find_if(pages.begin(), pages.end(),
                        [&](const auto& p) { return p.owner == &owner && p.ownerSerial == owner.serial(); });
}

} // namespace

Instance::Instance(Tree& tree, Instance* parent, Layer* layer)
    : tree_(tree), parent_(parent), layer_(layer), depth_(parent ? parent->depth_ + 1 : 0) {
    // The address is registered for as long as the object exists; the serial tells apart two
    // instances that get the same address one after the other.
    tree_.live_.insert(this);
    serial_ = ++tree_.instanceSerial_;
}

Instance::~Instance() {
    tree_.live_.erase(this);
}

std::vector<Instance::Child> Instance::childrenInOrder() const {
    std::vector<Child> out;
    const auto& d = node_.data();
    // Slot instances pair with the node's slot entries by index. One beyond the entries is
    // reported as `Slot::content`, so the entries are not read past their end.
    for (size_t i = 0; i < slots_.size(); ++i)
        out.push_back({Place::slot, i < d.slots.size() ? d.slots[i].slot : Slot::content, slots_[i].get()});
    for (const auto& c : children_)
        out.push_back({Place::child, Slot::content, c.get()});
    for (const auto& c : attached_)
        out.push_back({Place::attachment, Slot::content, c.get()});
    for (const auto& c : pages_)
        out.push_back({Place::page, Slot::content, c.get()});
    return out;
}

Instance* Instance::slot(Slot s) const {
    const auto& d = node_.data();
    for (size_t i = 0; i < slots_.size() && i < d.slots.size(); ++i)
        if (d.slots[i].slot == s)
            return slots_[i].get();
    return nullptr;
}

Instance::Extra& Instance::extra() {
    if (!extra_)
        extra_ = std::make_unique<Extra>();
    return *extra_;
}

const std::optional<Rect>& Instance::placedFrame() const {
    // The result is a reference, so an instance without extras needs an empty value that outlives
    // the call.
    static const std::optional<Rect> none;
    return extra_ ? extra_->placedFrame : none;
}

Size Instance::offeredSize() const {
    return extra_ && extra_->offered ? *extra_->offered : tree_.defaultOfferedSize();
}

std::uint64_t Instance::changeStamp() const {
    // Tells the next `Tree::touch` to take a new number; changes made between two reads share one.
    tree_.stampRead_ = true;
    return changed_;
}

void Instance::setOfferedSize(Size s) {
    extra().offered = s;
    tree_.markDirty(scope_);
}

void Instance::setFittingChoice(size_t i) {
    fittingChoice_ = i;
    tree_.markDirty(scope_);
}

void Instance::push(std::function<Node()> destination) {
    pageBuilders_.push_back(PushedPage{std::move(destination), nullptr, 0, {}});
    tree_.markDirty(scope_);
}

void Instance::push(const Instance& owner, std::function<Node()> destination, std::function<void()> back) {
    pageBuilders_.push_back(PushedPage{std::move(destination), &owner, owner.serial_, std::move(back)});
    tree_.markDirty(scope_);
}

bool Instance::hasPageOf(const Instance& owner) const {
    return pageOf(pageBuilders_, owner) != pageBuilders_.end();
}

void Instance::popPageOf(const Instance& owner) {
    const auto it = pageOf(pageBuilders_, owner);
    if (it == pageBuilders_.end())
        return;
    // Erases to the end, as later pages lie on top of the owner's: with pages A, B, C, taking off
    // B's leaves only A.
    pageBuilders_.erase(it, pageBuilders_.end());
    tree_.markDirty(scope_);
}

bool Instance::pop() {
    if (pageBuilders_.empty())
        return false;
    // Moved out before the page is dropped and called last, so that a callback that pushes or pops
    // finds the stack already without this page.
    const std::function<void()> back = std::move(pageBuilders_.back().back);
    pageBuilders_.pop_back();
    tree_.markDirty(scope_);
    if (back)
        back();
    return true;
}

std::optional<std::string> navigationTitle(const Instance& inst) {
    if (const auto* t = inst.node().modifier<mod::NavigationTitle>())
        return t->title;
    const auto children = inst.childrenInOrder();
    const Instance* top = nullptr;
    for (const auto& c : children)
        if (c.place == Place::page)
            top = c.instance;
    // With a page pushed, only the top one is asked. If it has no title the result is empty, and
    // the pages beneath do not stand in for it.
    if (top)
        return navigationTitle(*top);
    for (const auto& c : children)
        if (c.place != Place::attachment)
            if (auto t = navigationTitle(*c.instance))
                return t;
    return std::nullopt;
}

namespace {

// The words of the first text at or under `inst`, in reading order.
std::optional<std::string> firstText(const Instance& inst) {
    if (inst.kind() == Kind::Text)
        return inst.data().as<TextProps>().plain();
    for (const auto& c : inst.childrenInOrder())
        if (c.place != Place::attachment)
            if (auto t = firstText(*c.instance))
                return t;
    return std::nullopt;
}

} // namespace

std::optional<std::string> sheetTitle(const Instance& inst) {
    if (auto t = navigationTitle(inst))
        return t;
    const std::function<std::optional<std::string>(const Instance&)> heading =
        [&](const Instance& at) -> std::optional<std::string> {
        for (const auto* t : at.node().modifiers<mod::AccessibilityTraits>())
            if (has(t->add, AccessibilityTrait::header))
                if (auto words = firstText(at); words && !words->empty())
                    return words;
        for (const auto& c : at.childrenInOrder())
            if (c.place != Place::attachment)
                if (auto found = heading(*c.instance))
                    return found;
        return std::nullopt;
    };
    return heading(inst);
}

} // namespace tandro::ui
