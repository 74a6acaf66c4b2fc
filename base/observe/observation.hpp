#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Dependency tracking between main-thread models and the builds that read them. See observe.hpp.
namespace tandro::rt {

namespace detail {
class PropNode;
struct Subscriber;
} // namespace detail

/// The properties read during one tracked build.
class Dependencies {
public:
    bool empty() const { return nodes_.empty(); }
    size_t size() const { return nodes_.size(); }

private:
    friend class ObservationScope;
    friend class Observation;
    std::vector<std::shared_ptr<detail::PropNode>> nodes_;
};

/// While alive, every Prop read on this thread is recorded here (only in the innermost scope, so a nested
/// build has dependencies of its own).
class ObservationScope {
public:
    ObservationScope();
    ~ObservationScope();
    ObservationScope(const ObservationScope&) = delete;
    ObservationScope& operator=(const ObservationScope&) = delete;

    /// What was read so far (each property once), leaving the scope empty.
    Dependencies take();

    /// Called by Prop on a tracked read.
    static void record(const std::shared_ptr<detail::PropNode>& node);
    /// Records what a nested build read in the current scope as well (a build that depends on all its parts).
    static void record(const Dependencies& deps);

private:
    ObservationScope* outer_;
    std::vector<std::shared_ptr<detail::PropNode>> nodes_;
};

/// A subscription to a set of properties: the first write to any of them marks it dirty and schedules
/// onChange on the main queue; all writes until that runs are folded into the one call (one per event-loop
/// turn). It ends when destroyed or reset.
class Observation {
public:
    Observation() = default;
    Observation(Dependencies deps, std::function<void()> onChange);
    ~Observation();
    Observation(Observation&& other) noexcept;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;

    /// A dependency was written since the subscription began (and onChange has not run yet).
    bool dirty() const;
    void reset();

private:
    std::shared_ptr<detail::Subscriber> subscriber_;
    std::vector<std::shared_ptr<detail::PropNode>> nodes_;
};

/// Tracks a build and re-subscribes after each run: the usual way to keep a view up to date.
class Tracker {
public:
    explicit Tracker(std::function<void()> onChange) : onChange_(std::move(onChange)) {}

    /// Runs build() with its reads recorded and subscribes to exactly those (replacing the last run's).
    template <class F> decltype(auto) track(F&& build) {
        ObservationScope scope;
        struct Resubscribe {
            Tracker* self;
            ObservationScope* scope;
            ~Resubscribe() {
                auto deps = scope->take();
                self->observation_ =
                    deps.empty() ? Observation() : Observation(std::move(deps), self->onChange_);
            }
        } resubscribe{this, &scope};
        return std::forward<F>(build)();
    }

    bool dirty() const { return observation_.dirty(); }
    /// Stops notifications until the next track().
    void stop() { observation_.reset(); }

private:
    std::function<void()> onChange_;
    Observation observation_;
};

namespace detail {
/// The shared record of one property: who depends on it.
class PropNode {
public:
    void subscribe(const std::shared_ptr<Subscriber>& s);
    /// Marks every dependant dirty and schedules their notifications.
    void written();

private:
    std::vector<std::weak_ptr<Subscriber>> subscribers_;
};
} // namespace detail

} // namespace tandro::rt
