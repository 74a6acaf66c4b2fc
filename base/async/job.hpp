/*
 * Wraps a callable of any type behind one virtual call, owned through a unique_ptr, so a Job can
 * be moved but not copied.
 */
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace tandro::rt {

/// A move-only piece of work for an executor (it may own move-only captures).
class Job {
public:
    Job() = default;
    // Job itself is excluded, so moving a Job does not wrap it in another.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Job> && std::is_invocable_v<F&>) Job(F&& f)
        : impl_(std::make_unique<Impl<std::decay_t<F>>>(std::forward<F>(f))) {}

    Job(Job&&) noexcept = default;
    Job& operator=(Job&&) noexcept = default;

    // An empty Job has no impl_ to call; check operator bool first where it may be empty.
    void operator()() { impl_->call(); }
    explicit operator bool() const { return impl_ != nullptr; }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void call() = 0;
    };
    template <class F> struct Impl final : Base {
        explicit Impl(F&& f) : fn(std::move(f)) {}
        explicit Impl(const F& f) : fn(f) {}
        void call() override { fn(); }
        F fn;
    };
    std::unique_ptr<Base> impl_;
};

} // namespace tandro::rt
