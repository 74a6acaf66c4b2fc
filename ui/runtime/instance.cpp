#include "ui/runtime/instance.hpp"

#include "ui/runtime/tree.hpp"

namespace tandro::ui {

Instance::Instance(Tree& tree, Instance* parent, Layer* layer)
    : tree_(tree), parent_(parent), layer_(layer), depth_(parent ? parent->depth_ + 1 : 0) {
    tree_.live_.insert(this);
    serial_ = ++tree_.instanceSerial_;
}

Instance::~Instance() {
    tree_.live_.erase(this);
}

std::vector<Instance::Child> Instance::childrenInOrder() const {
    std::vector<Child> out;
    const auto& d = node_.data();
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

Size Instance::offeredSize() const {
    return offered_.value_or(tree_.defaultOfferedSize());
}

void Instance::setOfferedSize(Size s) {
    offered_ = s;
    tree_.markDirty(scope_);
}

void Instance::setFittingChoice(size_t i) {
    fittingChoice_ = i;
    tree_.markDirty(scope_);
}

void Instance::push(std::function<Node()> destination) {
    pageBuilders_.push_back(std::move(destination));
    tree_.markDirty(scope_);
}

bool Instance::pop() {
    if (pageBuilders_.empty())
        return false;
    pageBuilders_.pop_back();
    tree_.markDirty(scope_);
    return true;
}

} // namespace tandro::ui
