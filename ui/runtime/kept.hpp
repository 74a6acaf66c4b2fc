#pragma once

#include <cstdint>

#include "ui/runtime/tree.hpp"

namespace tandro::ui {

// An instance kept past the build that made it (by a widget between syncs, by a test's handle), asked "is it
// still mine?" one way. A rebuild may free it and make another at the same address, so the address alone
// never says: only the instance mounted in the tree under the serial it had when kept is the one kept.
// `T` is `Instance` or `const Instance`.
template <typename T> class Kept {
public:
    Kept() = default;
    explicit Kept(T& inst) : at_(&inst), serial_(inst.serial()) {}

    // The instance while it is still the one kept, mounted in `tree`; null once it has gone.
    [[nodiscard]] T* in(const Tree& tree) const {
        return at_ && tree.contains(at_) && at_->serial() == serial_ ? at_ : nullptr;
    }
    // Whether `inst`, a mounted instance, is the one kept.
    [[nodiscard]] bool is(const Instance& inst) const { return &inst == at_ && inst.serial() == serial_; }
    [[nodiscard]] bool empty() const { return at_ == nullptr; }
    bool operator==(const Kept&) const = default;

private:
    T* at_ = nullptr;
    std::uint64_t serial_ = 0;
};

} // namespace tandro::ui
