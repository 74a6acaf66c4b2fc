#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "ui/core/binding.hpp"
#include "ui/core/environment.hpp"
#include "ui/core/scroll_proxy.hpp"

namespace tandro::ui {

class Instance;
struct Scope;

namespace detail {
struct StateBoxBase {
    virtual ~StateBoxBase() = default;
    std::weak_ptr<Scope> scope{};
    void changed() const; // marks the owning view for a rebuild
};
template <class T> struct StateBox final : StateBoxBase {
    explicit StateBox(T v) : value(std::move(v)) {}
    T value;
};
} // namespace detail

// View state that belongs to one identity of a view: it survives rebuilds and goes with the view.
template <class T> class State {
public:
    explicit State(std::shared_ptr<detail::StateBox<T>> box) : box_(std::move(box)) {}

    [[nodiscard]] const T& get() const { return box_->value; }
    const T& operator*() const { return box_->value; }
    const T* operator->() const { return &box_->value; }

    // Writing a different value rebuilds the view (an equal value changes nothing).
    void set(T value) const {
        if constexpr (std::equality_comparable<T>) {
            if (box_->value == value)
                return;
        }
        box_->value = std::move(value);
        box_->changed();
    }
    // Changes the value in place and rebuilds.
    template <class F> void update(F change) const {
        change(box_->value);
        box_->changed();
    }
    [[nodiscard]] Binding<T> binding() const {
        auto self = *this;
        return Binding<T>{[self] { return self.get(); }, [self](T v) { self.set(std::move(v)); }};
    }

private:
    std::shared_ptr<detail::StateBox<T>> box_{};
};

// What a view's body receives: its own state, focus and the environment.
class Context {
public:
    explicit Context(Instance& instance) : instance_(instance) {}

    // The state called `name`, made from `initial` the first time this view identity is built.
    template <class T> State<T> state(std::string_view name, T initial) {
        return stateFrom<T>(name, [&] { return std::move(initial); });
    }
    // As `state`, with the first value made by `make` only when needed (view-owned models).
    template <class T, class F> State<T> stateFrom(std::string_view name, F&& make) {
        auto& slot = stateSlot(name, typeid(T));
        if (!slot) {
            auto box = std::make_shared<detail::StateBox<T>>(make());
            box->scope = scope();
            slot = box;
        }
        return State<T>(std::static_pointer_cast<detail::StateBox<T>>(slot));
    }

    // A focus flag for a field (see `Node::focused`), false when the view is first built.
    Binding<bool> focus(std::string_view name) {
        return state<bool>("focus:" + std::string(name), false).binding();
    }

    // A scroll proxy kept with the view, for `ScrollOptions::proxy`.
    std::shared_ptr<ScrollProxy> scrollProxy(std::string_view name) {
        return stateFrom<std::shared_ptr<ScrollProxy>>(name, [] { return std::make_shared<ScrollProxy>(); })
            .get();
    }

    // The context lives only while the body is built: actions keep copies of what they need, such as
    // `dismissAction()` or `env().openURL`, never the context itself.
    [[nodiscard]] const Environment& env() const;
    [[nodiscard]] WallTime now() const { return env().currentTime(); }
    void openURL(const std::string& url) const;
    void dismiss() const;
    [[nodiscard]] std::function<void()> dismissAction() const;

private:
    std::shared_ptr<detail::StateBoxBase>& stateSlot(std::string_view name, const std::type_info& type);
    [[nodiscard]] std::weak_ptr<Scope> scope() const;

    Instance& instance_;
};

} // namespace tandro::ui
