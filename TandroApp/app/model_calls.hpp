#pragma once

#include "base/async/task.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace tandro {
class APIError;
}

namespace tandro::app {

/// What a call of a model does: a read shows what is there, a write changes something.
enum class Call { read, write };

/// The words of a failed service call every screen shows: offline, too many tries (with the wait), or that
/// it didn't go through. The service's own message is never shown.
Problem problemOf(const APIError& error);
/// The notice of a read or write the device's being offline stopped.
Problem offlineProblem();

/// The one failure rule of the application. None when there is nothing to show: the call was cancelled, or
/// the service ended the session (the session shows sign-in). A refused write the service explains
/// ("conflict", "invalid", "bad_request" with a message) shows that explanation, a forbidden write the role
/// notice; everything else takes `problemOf`, and a failure that is not an APIError didn't go through.
std::optional<Problem> problemOf(std::exception_ptr failure, Call call = Call::read);

/// The service's error a failure carries, for a model that reads its status or code; none for any other
/// failure. Lives as long as `failure`.
const APIError* serviceError(const std::exception_ptr& failure);

/// The failure as the service's error: itself, or a transport error carrying the description of any other
/// failure (for a model whose words take an APIError).
APIError errorOf(const std::exception_ptr& failure);

/// The code of the service's answer ("forbidden", "conflict"...); empty for every other failure.
std::string serverCode(const APIError& error);
std::string serverCode(const std::exception_ptr& failure);

/// The value a call hands back through the runner: the call's value, or none when it failed (for a call
/// without a value: whether it went through).
template <class T> using CallResult = std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>;

/// Whether a failure is the calling task's cancellation.
bool isCancelled(const std::exception_ptr& failure);

/// How a call ended, for a model that files each failure itself (a problem per list, a refusal that closes a
/// tab, a problem handed back to the caller): the value, or the failure.
template <class T> struct Attempt {
    CallResult<T> value{};
    std::exception_ptr failure{};
    /// The failure's words under the one rule (none for a cancelled call or an ended session).
    [[nodiscard]] std::optional<Problem> words(Call call) const { return problemOf(failure, call); }
    /// The service's error, when the failure is one.
    [[nodiscard]] const APIError* error() const { return serviceError(failure); }
    /// The words of a read whose failure stands in one part of the screen (a pane, a panel, a list): as
    /// `words`, and an ended session's as a call that didn't go through, since nothing else shows it there.
    [[nodiscard]] Problem partWords() const { return words(Call::read).value_or(Problem::didntGoThrough()); }
    /// The failure is the calling task's cancellation.
    [[nodiscard]] bool cancelled() const { return isCancelled(failure); }
};

/// Runs work to its end and hands back how it ended, a cancellation included, instead of throwing: the one
/// place a failure is caught. Models run their calls through `ModelCalls`, which is built on it; work whose
/// ending someone else hears (a kit call racing its deadline, a stream followed to its end) runs here.
template <class T> rt::Task<Attempt<T>> ended(rt::Task<T> body) {
    Attempt<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(body);
            outcome.value = true;
        } else {
            outcome.value = co_await std::move(body);
        }
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

/// Runs a call as `ModelCalls::attempt` does, for a model whose own problem is of another kind: `flag`
/// (when given) is raised while it runs, and it hands back the value or the failure; cancelling ends the
/// calling task with rt::Cancelled.
template <class T> rt::Task<Attempt<T>> attempted(rt::Task<T> body, rt::Prop<bool>* flag = nullptr) {
    if (flag)
        *flag = true;
    auto running = ended(std::move(body));
    Attempt<T> outcome = co_await std::move(running);
    if (flag)
        *flag = false;
    if (isCancelled(outcome.failure))
        std::rethrow_exception(outcome.failure);
    co_return outcome;
}

/// How a call shows while it runs and when it fails; `read` and `write` take the defaults. A quiet reload, a
/// poll or a call whose failure belongs to one part of a screen says otherwise.
struct Shown {
    /// The flag raised while the call runs: none for the kind's own (`loading` for a read, `busy` for a
    /// write). A field of the model.
    rt::Prop<bool>* flag = nullptr;
    /// Whether a flag is raised at all.
    bool raises = true;
    /// Whether `problem` is cleared when the call starts.
    bool clearsProblem = true;
    /// Given the problem the failure rule made of a failure: true to show it in `problem` (what happens
    /// without one), false when the model keeps it elsewhere or drops it.
    std::function<bool(const Problem&)> onFailure{};
    /// The item the call works on, for a model that marks which item is under way: while the call runs
    /// `mark` holds `id`. Calls may overlap: the one started last shows, and the first to end clears it
    /// whatever it holds then. A field of the model; none marks nothing.
    rt::Prop<std::optional<std::string>>* mark = nullptr;
    std::string id{};
};

/// Holds a flag of the model up for a whole step of several calls and what it awaits between them (a
/// sign-in that goes on to hand over the session): raised when made, lowered when the step ends, also when
/// the step is cancelled or fails. The calls inside take `Shown{.raises = false}`.
class Raised {
public:
    explicit Raised(rt::Prop<bool>& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    rt::Prop<bool>& flag_;
};

/// The base of a feature model's calls to the service: the loading and busy flags, the problem, and the
/// one runner every call goes through. Main thread only; the model holds it, so whoever starts a model's
/// task keeps the model alive while it runs (`keepingAlive`, a view's `start(model, task)`).
///
///     auto call = client_->send<API::MeReminderList>();
///     if (auto answer = co_await read(std::move(call)))
///         reminders = std::move(answer->reminders);
///
/// Calls may overlap; each clears its own flag at its end. Cancelling the calling task ends it with
/// rt::Cancelled and records nothing.
class ModelCalls {
public:
    ModelCalls() = default;
    virtual ~ModelCalls() = default;
    ModelCalls(const ModelCalls&) = delete;
    ModelCalls& operator=(const ModelCalls&) = delete;

    /// A read is running.
    rt::Prop<bool> loading{false};
    /// A write is running.
    rt::Prop<bool> busy{false};
    /// Why the last call failed; cleared when a call starts.
    rt::Prop<std::optional<Problem>> problem{};

    template <class T> rt::Task<CallResult<T>> read(rt::Task<T> call, Shown shown = {}) {
        return run(Call::read, std::move(call), std::move(shown));
    }
    template <class T> rt::Task<CallResult<T>> write(rt::Task<T> call, Shown shown = {}) {
        return run(Call::write, std::move(call), std::move(shown));
    }

    /// The optimistic change: `change` shows on `value` at once, then `save` runs as a write; when it fails,
    /// `undo(now, before)` takes back only what this change did (see put_back.hpp), so that other changes
    /// made meanwhile stay. Hands back what `write` does. `value` is a field of the model.
    template <class T, class R, class Change, class Undo>
    rt::Task<CallResult<R>> change(rt::Prop<T>& value, Change change, Undo undo, rt::Task<R> save,
                                   Shown shown = {}) {
        const T before = value.peek();
        value.mutate(change);
        auto saving = write(std::move(save), std::move(shown));
        auto saved = co_await std::move(saving);
        if (!saved)
            value.mutate([&](T& now) { undo(now, before); });
        co_return saved;
    }

    /// Records a failure as the runner would for a call of kind `call` (for work that is not one call).
    void record(Call call, std::exception_ptr failure, const Shown& shown = {});

    template <class T> using Attempt = app::Attempt<T>;
    /// Runs a call as `read` or `write` do (the flag `shown` names is raised and its item marked while it
    /// runs; cancelling ends the calling task with rt::Cancelled), but leaves `problem` alone and hands back
    /// the failure instead of recording it.
    template <class T> rt::Task<Attempt<T>> attempt(Call call, rt::Task<T> body, Shown shown = {}) {
        rt::Prop<bool>* flag = flagOf(call, shown);
        if (flag)
            *flag = true;
        if (shown.mark)
            *shown.mark = std::optional<std::string>(shown.id);
        auto running = ended(std::move(body));
        Attempt<T> outcome = co_await std::move(running);
        if (flag)
            *flag = false;
        if (shown.mark)
            *shown.mark = std::nullopt;
        if (isCancelled(outcome.failure))
            std::rethrow_exception(outcome.failure);
        co_return outcome;
    }

protected:
    /// The model's own reading of a failure, asked before the shared rule: true when it dealt with it (a
    /// refused read that locks a page, a gate that closes).
    virtual bool refused(const APIError& error, Call call);

private:
    rt::Prop<bool>* flagOf(Call call, const Shown& shown) {
        if (!shown.raises)
            return nullptr;
        if (shown.flag)
            return shown.flag;
        return call == Call::write ? &busy : &loading;
    }

    template <class T> rt::Task<CallResult<T>> run(Call call, rt::Task<T> body, Shown shown) {
        rt::Prop<bool>* flag = flagOf(call, shown);
        if (flag)
            *flag = true;
        if (shown.mark)
            *shown.mark = std::optional<std::string>(shown.id);
        if (shown.clearsProblem)
            problem = std::nullopt;
        auto running = ended(std::move(body));
        Attempt<T> outcome = co_await std::move(running);
        const bool cancelled = isCancelled(outcome.failure);
        if (outcome.failure && !cancelled)
            record(call, outcome.failure, shown);
        if (flag)
            *flag = false;
        if (shown.mark)
            *shown.mark = std::nullopt;
        if (cancelled)
            std::rethrow_exception(outcome.failure);
        co_return std::move(outcome.value);
    }
};

} // namespace tandro::app
