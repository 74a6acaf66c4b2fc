#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace tandro::ui {

// A value kept on the heap and copied with its holder, for a large value that few holders have: a variant
// of many kinds is as large as its largest kind, so the rare large ones live here and the common ones stay
// small. An empty box reads as a default value and takes no memory until it is written.
template <class T> class Boxed {
public:
    Boxed() = default;
    Boxed(T value) : value_(std::make_unique<T>(std::move(value))) {} // NOLINT(google-explicit-constructor)
    Boxed(const Boxed& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        if (this != &other)
            value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    ~Boxed() = default;

    [[nodiscard]] const T& get() const {
        if (value_)
            return *value_;
        static const T empty{};
        return empty;
    }
    [[nodiscard]] T& get() {
        if (!value_)
            value_ = std::make_unique<T>();
        return *value_;
    }
    const T* operator->() const { return &get(); }
    T* operator->() { return &get(); }
    const T& operator*() const { return get(); }
    T& operator*() { return get(); }

private:
    std::unique_ptr<T> value_;
};

} // namespace tandro::ui
