/*
 * Keeps a value of some concrete type in a heap box behind a type-erased base, so unrelated types
 * can be stored and compared alike. The constructor fixes the box's type; reads and comparisons
 * check it before downcasting. Copies share one box, which is const.
 */
#pragma once

#include <concepts>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace tandro::ui {

// A copyable value of any equality-comparable type, compared by value. Used where a modifier watches a
// value for changes (onChange, the key of a task).
class AnyValue {
public:
    AnyValue() = default;

    // Without the exclusion of AnyValue, copying a non-const one would pick this template and box
    // it inside another.
    template <class T>
    requires(!std::same_as<std::decay_t<T>, AnyValue> &&
             std::equality_comparable<std::decay_t<T>>) explicit AnyValue(T&& v)
        : box_(std::make_shared<Box<std::decay_t<T>>>(std::forward<T>(v))) {}

    [[nodiscard]] bool empty() const { return !box_; }

    // T must be the exact stored type: after AnyValue(5), get<long>() is null.
    template <class T> [[nodiscard]] const T* get() const {
        if (!box_ || box_->type() != typeid(T))
            return nullptr;
        return &static_cast<const Box<T>*>(box_.get())->value;
    }

    friend bool operator==(const AnyValue& a, const AnyValue& b) {
        if (!a.box_ || !b.box_)
            return !a.box_ && !b.box_;
        // The type test has to come first, because equals casts unchecked.
        return a.box_->type() == b.box_->type() && a.box_->equals(*b.box_);
    }

private:
    struct Base {
        virtual ~Base() = default;
        [[nodiscard]] virtual std::type_index type() const = 0;
        [[nodiscard]] virtual bool equals(const Base& other) const = 0;
    };
    template <class T> struct Box final : Base {
        explicit Box(T v) : value(std::move(v)) {}
        [[nodiscard]] std::type_index type() const override { return typeid(T); }
        [[nodiscard]] bool equals(const Base& other) const override {
            return value == static_cast<const Box&>(other).value;
        }
        T value;
    };
    std::shared_ptr<const Base> box_{};
};

} // namespace tandro::ui
