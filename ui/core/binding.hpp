#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tandro::ui {

// A two-way connection to a value that lives elsewhere (view state or a model property). The setter may
// normalise: what a control shows next is whatever `get` returns after the rebuild.
template <class T> struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;

    T operator()() const { return get(); }

    // A binding that always reads the same value and drops writes.
    static Binding constant(T value) {
        return Binding{[value] { return value; }, [](T) {}};
    }

    // A binding over a value kept by the binding itself (handy in tests and previews).
    static Binding stored(T initial) {
        auto box = std::make_shared<T>(std::move(initial));
        return Binding{[box] { return *box; }, [box](T v) { *box = std::move(v); }};
    }

    // A binding seen through a conversion in each direction.
    template <class U, class To, class From> Binding<U> map(To to, From from) const {
        auto self = *this;
        return Binding<U>{[self, to] { return to(self.get()); },
                          [self, from](U v) { self.set(from(std::move(v))); }};
    }
};

} // namespace tandro::ui
