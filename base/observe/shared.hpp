#pragma once

#include <concepts>
#include <memory>
#include <utility>
#include <vector>

namespace tandro::rt {

/// A value made once and never changed, held by all its copies together: copying one is copying a
/// pointer, and two copies of the same value compare equal without comparing what they hold. For the
/// elements of long model lists, which a list view keeps to compare with next time and its rows show.
template <class T> class Shared {
public:
    explicit Shared(T value) : value_(std::make_shared<const T>(std::move(value))) {}

    [[nodiscard]] const T& get() const { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return value_.get(); }

    friend bool operator==(const Shared& a, const Shared& b) requires std::equality_comparable<T> {
        if (a.value_ == b.value_)
            return true;
        return a.value_ && b.value_ && *a.value_ == *b.value_;
    }

private:
    std::shared_ptr<const T> value_;
};

/// Each value of a list, moved into its own `Shared`.
template <class T> std::vector<Shared<T>> shareEach(std::vector<T> values) {
    std::vector<Shared<T>> out;
    out.reserve(values.size());
    for (auto& v : values)
        out.emplace_back(std::move(v));
    return out;
}

} // namespace tandro::rt
