#pragma once

#include "base/async/task.hpp"
#include "base/async/task_group.hpp"
#include "base/async/timeout.hpp"
#include "core/error.hpp"
#include "core/ms_date.hpp"

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tandro {

// Nothing calls this yet: the business screens' first loads (Sales, Inbox, Customers) will.
/// What a screen needs to load its data without hanging: deadlines, parts loaded together, and the words of a
/// failed load.
struct Loading {
    /// The deadline for loading a screen, in seconds.
    static constexpr double screenDeadline = 20;

    /// A load passed its deadline.
    class TimedOut : public Error {
    public:
        explicit TimedOut(double seconds);
        /// The product name followed by " didn't answer in time."; the seconds do not appear.
        double seconds;
        bool operator==(const TimedOut& other) const { return seconds == other.seconds; }
    };

    /// What a screen shows while it has no data.
    struct Failed {
        std::string text;
        bool operator==(const Failed&) const = default;
    };
    struct Spinner {
        bool operator==(const Spinner&) const = default;
    };
    using Placeholder = std::variant<Failed, Spinner>;

    /// The work's value or its own error; TimedOut(seconds) at the deadline, after asking the work to stop (a
    /// late result is dropped); rt::Cancelled at once when the caller is cancelled.
    template <class T> static rt::Task<T> withDeadline(double seconds, rt::Task<T> work);

    /// A part of a screen: work that runs on the main queue.
    using Part = std::function<rt::Task<void>()>;

    /// Runs every part at once, each under its own deadline, and gives the words of those that failed, timed
    /// out or were cancelled (the others are absent). Never throws; a cancelled caller gets an empty map.
    /// Call it on the main queue.
    template <class K>
    static rt::Task<std::map<K, std::string>> parts(std::map<K, Part> parts, double seconds);

    /// The error's text for people, or "That didn't load." when that is empty.
    static std::string words(std::exception_ptr error);
    static std::string words(const std::exception& error);
    /// The spinner without failure words, else the failure.
    static Placeholder placeholder(const std::optional<std::string>& error);
    /// "This <device> isn't signed in to <product>, so <what> can't load."
    static std::string notSignedIn(const std::string& device, const std::string& what);

    static WallTime msDate(double milliseconds) { return tandro::msDate(milliseconds); }

private:
    template <class T>
    using Caught = std::variant<std::conditional_t<std::is_void_v<T>, std::monostate, T>, std::exception_ptr>;

    // Holds the work's own error as a value, so that the only rt::TimedOut out of the deadline wait is its
    // own.
    template <class T> static rt::Task<Caught<T>> caught(rt::Task<T> work) {
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(work);
                co_return Caught<T>(std::monostate{});
            } else {
                T value = co_await std::move(work);
                co_return Caught<T>(std::in_place_index<0>, std::move(value));
            }
        } catch (...) {
            error = std::current_exception();
        }
        co_return Caught<T>(std::in_place_index<1>, error);
    }

    template <class K>
    static rt::Task<std::pair<K, std::optional<std::string>>> part(K key, Part run, double seconds) {
        std::optional<std::string> failure;
        try {
            auto timed = withDeadline(seconds, run());
            co_await std::move(timed);
        } catch (...) {
            failure = words(std::current_exception());
        }
        co_return std::pair<K, std::optional<std::string>>(std::move(key), std::move(failure));
    }
};

template <class T> rt::Task<T> Loading::withDeadline(double seconds, rt::Task<T> work) {
    std::optional<Caught<T>> outcome;
    try {
        auto timed = rt::withDeadlineUnstructured(rt::secs(seconds), caught<T>(std::move(work)));
        Caught<T> result = co_await std::move(timed);
        outcome.emplace(std::move(result));
    } catch (const rt::TimedOut&) {
        outcome.reset();
    }
    if (!outcome) {
        throw TimedOut(seconds);
    }
    if (outcome->index() == 1) {
        std::rethrow_exception(std::get<1>(*outcome));
    }
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(std::get<0>(*outcome));
    }
}

template <class K>
rt::Task<std::map<K, std::string>> Loading::parts(std::map<K, Part> parts, double seconds) {
    std::map<K, std::string> failures;
    if (parts.empty()) {
        co_return failures;
    }
    rt::TaskGroup<std::pair<K, std::optional<std::string>>> group;
    for (auto& [key, run] : parts) {
        group.add(part<K>(key, run, seconds));
    }
    while (true) {
        auto next = co_await group.next();
        if (!next) {
            break;
        }
        if (next->second) {
            failures.insert_or_assign(std::move(next->first), std::move(*next->second));
        }
    }
    if (rt::cancelled()) {
        failures.clear();
    }
    co_return failures;
}

} // namespace tandro
