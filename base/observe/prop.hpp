#pragma once

#include "base/observe/observable.hpp"
#include "base/observe/observation.hpp"

#include <concepts>
#include <memory>
#include <utility>

namespace tandro::rt {

namespace detail {
/// In checked builds (all but Release), stops the program when called off the main queue, as a sequence
/// checker would, so that a wrong-thread write fails in tests instead of racing in use.
void checkMainQueueWrite();
/// Whether this build has that check.
bool checksMainQueueWrites();
} // namespace detail

/// An observed property of a model (main thread only). Reading it with get() or () inside a tracked build
/// records the dependency; writing it with set() or = marks the dependants dirty. By default only a
/// different value notifies; Notify::everyWrite notifies on every write (say so where a model needs it).
template <class T> class Prop {
public:
    Prop() : Prop(T{}) {}
    explicit Prop(T initial, Notify notify = Notify::onChange)
        : value_(std::move(initial)), notify_(notify), node_(std::make_shared<detail::PropNode>()) {}
    Prop(const Prop&) = delete;
    Prop& operator=(const Prop&) = delete;

    const T& get() const {
        ObservationScope::record(node_);
        return value_;
    }
    const T& operator()() const { return get(); }
    /// Reads without recording a dependency.
    const T& peek() const { return value_; }

    void set(T value) {
        checkQueue();
        if (!changes(value)) {
            return;
        }
        value_ = std::move(value);
        node_->written();
    }
    Prop& operator=(T value) {
        set(std::move(value));
        return *this;
    }

    /// Changes the value in place (for lists and records); notifies as set() would.
    template <class F> void mutate(F&& change) {
        checkQueue();
        if constexpr (std::equality_comparable<T>) {
            if (notify_ == Notify::onChange) {
                T copy = value_;
                std::forward<F>(change)(copy);
                set(std::move(copy));
                return;
            }
        }
        std::forward<F>(change)(value_);
        node_->written();
    }

    /// Changes the value in place without the copy `mutate` compares with: `change` returns whether it
    /// changed anything (a large value where the writer knows, such as one element of a long list).
    template <class F> void mutateInPlace(F&& change) {
        checkQueue();
        const bool changed = std::forward<F>(change)(value_);
        if (changed || notify_ == Notify::everyWrite)
            node_->written();
    }

private:
    static void checkQueue() { detail::checkMainQueueWrite(); }

    bool changes(const T& value) const {
        if constexpr (std::equality_comparable<T>) {
            return notify_ == Notify::everyWrite || !(value == value_);
        } else {
            return true;
        }
    }

    T value_;
    Notify notify_;
    std::shared_ptr<detail::PropNode> node_;
};

} // namespace tandro::rt
