#pragma once

#include "base/async/executor.hpp"

#include <concepts>
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <type_traits>
#include <utility>

// USAGE
// -----
// A model method (main thread). This loop may outlive its model, so it holds the model weakly and
// re-locks it after every wait:
//
//     rt::Task<void> InboxModel::refreshLoop(std::weak_ptr<InboxModel> weak, std::shared_ptr<APIClient> api)
//     {
//         while (!rt::cancelled()) {                                     // parameters by value
//             auto page = co_await api->call(API::InboxList{});          // resumes on main again
//             auto self = weak.lock();
//             if (!self) co_return;                                      // released: end at this wake
//             self->rows = std::move(page.rows);                         // a Prop<T>: views rebuild
//             self.reset();                                              // never keep it across a wait
//             const bool slept = co_await rt::sleepFor(rt::secs(30));    // false: cut short by cancel
//             if (!slept) co_return;
//         }
//     }
//     // started with  refresh.replace(rt::mainQueue(), refreshLoop(weak_from_this(), api));  (a TaskSlot)
//
// A debounced view task (restarts whenever the key changes; the previous run is cancelled):
//
//     rt::KeyedTask<std::string> search;   // in the view's state
//     search.update(query, [model](const std::string& q) { return debouncedSearch(model, q); });
//     rt::Task<void> debouncedSearch(std::shared_ptr<Model> model, std::string q) {
//         const bool quiet = co_await rt::sleepFor(rt::secs(0.3));   // false: a newer key cancelled us
//         if (quiet) co_await model->search(q);
//     }
//
// A timed test (virtual clock, no real sleeps):
//
//     TEST(Watch, FiresAfterMoreThanThreeSeconds) {
//         rt::test::World world;
//         auto model = std::make_shared<Model>();
//         model->startWatch();
//         world.advance(rt::secs(3.0));
//         EXPECT_FALSE(model->fired());
//         world.advance(rt::secs(0.5));
//         EXPECT_TRUE(model->fired());
//         EXPECT_EQ(world.run(model->load()), 3);   // auto-advances until the task ends; rethrows
//     }
//
// Rules: coroutine parameters by value (no references, no views); no capturing lambda that is itself a
// coroutine (write a function and call it from the lambda); no co_await inside braced initialisers, `?:`,
// another call's argument list or a condition such as `if (!co_await ...)` (bind the result to a local
// first: `const bool slept = co_await ...;`); no capturing lambda written inside the awaited expression
// (`co_await queue.run(limit, [x] {...})` double-frees its captures with g++ 12: make the task a local first,
// `auto job = queue.run(limit, [x] {...}); co_await std::move(job);`); never hold a mutex across co_await.
namespace tandro::rt {

/// Thrown by throwIfCancelled(); code that ends early because of cancellation may throw it.
struct Cancelled : std::exception {
    const char* what() const noexcept override { return "cancelled"; }
};

/// True when the running task has been asked to stop (false outside a task).
bool cancelled();
/// Throws Cancelled when the running task has been asked to stop.
void throwIfCancelled();
/// The running task's stop token (an empty token outside a task), for handing to blocking or callback APIs.
std::stop_token stopToken();
/// The executor of the running task, or nullptr outside a task.
Executor* currentExecutor();

template <class T = void> class Task;

namespace detail {
struct ResumeJob {
    std::coroutine_handle<> handle;
    void operator()() const { handle.resume(); }
};
} // namespace detail

/// What a suspended awaitable receives: resume() posts the task back onto its own executor. This is the one
/// road by which a task continues after a wait, so a task always resumes where it runs.
struct Resumer {
    std::coroutine_handle<> handle;
    Executor* executor = nullptr;
    std::stop_token token;

    void resume() const { executor->post(detail::ResumeJob{handle}); }
};

namespace detail {

struct PromiseBase;

/// Root tasks (spawned ones and the runtime's own drivers) are tracked while the test world is installed,
/// so that it can cancel and tear down what is still suspended when a test ends.
class RootRegistry {
public:
    virtual ~RootRegistry() = default;
    virtual void add(PromiseBase* root) = 0;
    virtual void remove(PromiseBase* root) = 0;
};
void installRootRegistry(RootRegistry* registry);
RootRegistry* rootRegistry();

void setCurrentTask(PromiseBase* promise);
PromiseBase* currentTask();

struct RequestStop {
    std::stop_source source;
    void operator()() const noexcept { source.request_stop(); }
};

struct PromiseBase {
    Executor* executor = nullptr;
    std::stop_source stop{std::nostopstate};
    std::optional<std::stop_callback<RequestStop>> link; // ties a root's stop to its parent's
    std::coroutine_handle<> continuation;
    Executor* continuationExecutor = nullptr;
    std::exception_ptr error;
    std::coroutine_handle<> self;
    bool detached = false;
    bool ownStop = false; // keeps its own stop source when awaited (Task::withStop)
    RootRegistry* registry = nullptr;

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    ~PromiseBase() {
        if (registry) {
            registry->remove(this);
        }
    }

    void unhandled_exception() noexcept { error = std::current_exception(); }
};

/// The protocol of the runtime's own awaitables: ready(), suspend(Resumer) (false: go on without
/// suspending) and result(). Only these (and Tasks) can be awaited inside a Task.
template <class A>
concept Suspendable = requires(A a, const Resumer& r) {
    { a.ready() } -> std::convertible_to<bool>;
    { a.suspend(r) } -> std::convertible_to<bool>;
    a.result();
};

template <class A> struct Bound {
    A inner;
    PromiseBase* promise;

    bool await_ready() { return inner.ready(); }
    bool await_suspend(std::coroutine_handle<> h) {
        return inner.suspend(Resumer{h, promise->executor, promise->stop.get_token()});
    }
    decltype(auto) await_resume() {
        setCurrentTask(promise);
        return inner.result();
    }
};

struct InitialAwait {
    PromiseBase* promise;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { setCurrentTask(promise); }
};

struct FinalAwait {
    bool await_ready() const noexcept { return false; }
    template <class P> std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) const noexcept {
        PromiseBase& p = h.promise();
        if (p.continuation) {
            if (p.continuationExecutor == p.executor) {
                return p.continuation; // same executor and we are on it
            }
            const auto next = p.continuation;
            p.continuationExecutor->post(ResumeJob{next});
            return std::noop_coroutine(); // the awaiting task may already run: touch nothing more
        }
        if (p.detached) {
            h.destroy();
        }
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class T> struct ValueSlot {
    std::optional<T> value;
    template <class U>
    requires std::constructible_from<T, U&&>
    void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
};
template <> struct ValueSlot<void> {
    void return_void() {}
};

template <class T> struct TaskAwait;

template <class T> struct Promise : PromiseBase, ValueSlot<T> {
    Task<T> get_return_object();
    InitialAwait initial_suspend() noexcept { return {this}; }
    FinalAwait final_suspend() noexcept { return {}; }

    template <class U> TaskAwait<U> await_transform(Task<U>&& task) {
        return TaskAwait<U>{std::move(task), this};
    }
    template <class A>
    requires Suspendable<A> &&(!std::is_reference_v<A>)Bound<A> await_transform(A&& a) {
        return Bound<A>{std::move(a), this};
    }
    template <class A>
    requires(!Suspendable<std::remove_cvref_t<A>>) void await_transform(A&&) {
        static_assert(sizeof(A) == 0,
                      "a Task awaits only runtime awaitables and Tasks (co_await std::move(task))");
    }

    T take() {
        if (error) {
            std::rethrow_exception(error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*this->value);
        }
    }
};

void launchRoot(PromiseBase& p, std::coroutine_handle<> h, Executor& ex, std::stop_source stop,
                const std::stop_token* parent);

} // namespace detail

/// A lazy, move-only coroutine. Nothing runs until it is awaited (it then runs on the awaiting task's
/// executor, sharing its cancellation) or started with spawn(). Exceptions are stored and rethrown where it
/// is awaited.
template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;
    using value_type = T;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    /// Runs this task on `ex` when awaited; the awaiting task still resumes on its own executor afterwards.
    Task on(Executor& ex) && {
        if (h_) {
            h_.promise().executor = &ex;
        }
        return std::move(*this);
    }

    /// Gives this task a cancellation of its own when awaited, instead of the awaiting task's (for the
    /// runtime's combinators, which tie the two together themselves).
    Task withStop(std::stop_source stop) && {
        if (h_) {
            h_.promise().stop = std::move(stop);
            h_.promise().ownStop = true;
        }
        return std::move(*this);
    }

    explicit operator bool() const { return static_cast<bool>(h_); }

    /// Gives up ownership of the coroutine frame (for the runtime's own launchers).
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) {
            h_.destroy();
            h_ = {};
        }
    }
    Handle h_;
};

namespace detail {

template <class T> Task<T> Promise<T>::get_return_object() {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

template <class T> struct TaskAwait {
    Task<T> task;
    PromiseBase* parent;
    typename Task<T>::Handle child{};

    bool await_ready() {
        if (!task) {
            throw std::logic_error("awaiting an empty Task");
        }
        return false;
    }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> h) {
        child = task.release();
        auto& c = child.promise();
        if (!c.executor) {
            c.executor = parent->executor;
        }
        if (!c.ownStop) {
            c.stop = parent->stop;
        }
        c.continuation = h;
        c.continuationExecutor = parent->executor;
        if (c.executor == parent->executor) {
            return child;
        }
        c.executor->post(ResumeJob{child});
        return std::noop_coroutine();
    }
    T await_resume() {
        setCurrentTask(parent);
        struct Destroy {
            typename Task<T>::Handle h;
            ~Destroy() { h.destroy(); }
        } guard{std::exchange(child, {})};
        return guard.h.promise().take();
    }
    ~TaskAwait() {
        if (child) {
            child.destroy(); // torn down while the child was suspended
        }
    }
};

/// Starts a task as a root of its own: on `ex`, with the given stop source (tied to `parent` when given).
/// The frame destroys itself when it ends.
inline void launch(Task<void> task, Executor& ex, std::stop_source stop,
                   const std::stop_token* parent = nullptr) {
    auto h = task.release();
    launchRoot(h.promise(), h, ex, std::move(stop), parent);
}

} // namespace detail

} // namespace tandro::rt
