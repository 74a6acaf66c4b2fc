/*
 * Ties a view's body to its mounted instance: state is found by name in the instance's own
 * storage, and a state box that changes marks the instance's scope dirty, so that the tree builds
 * it again.
 */
#include "ui/core/context.hpp"

#include "ui/runtime/tree.hpp"

namespace tandro::ui {

void detail::StateBoxBase::changed() const {
    if (auto s = scope.lock())
        if (s->alive && s->tree)
            s->tree->markDirty(s);
}

const Environment& Context::env() const {
    return instance_.env();
}

void Context::openURL(const std::string& url) const {
    if (env().openURL)
        env().openURL(url);
}

void Context::dismiss() const {
    if (env().dismiss)
        env().dismiss();
}

// The closure keeps its own copy of the dismiss function, so it can still be called after the
// instance and its environment have gone.
std::function<void()> Context::dismissAction() const {
    auto d = env().dismiss;
    return [d] {
        if (d)
            d();
    };
}

std::shared_ptr<detail::StateBoxBase>& Context::stateSlot(std::string_view name, const std::type_info& type) {
    auto& extra = instance_.extra();
    auto it = extra.stateTypes.find(name);
    if (it == extra.stateTypes.end()) {
        extra.stateTypes.emplace(std::string(name), std::type_index(type));
    } else if (it->second != std::type_index(type)) {
        throw std::logic_error("view state \"" + std::string(name) + "\" is read as two different types");
    }
    return extra.state[std::string(name)];
}

std::weak_ptr<Scope> Context::scope() const {
    return instance_.scope_;
}

} // namespace tandro::ui
