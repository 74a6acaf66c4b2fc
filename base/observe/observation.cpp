/*
 * Records which properties a build reads and calls back once per batch of writes to them. An
 * ObservationScope collects the nodes read, and an Observation subscribes one Subscriber to each
 * of them. A write marks the Subscriber dirty and puts it in the pending list, which a job on the
 * main queue, or deliverChanges, empties through flush. Nodes hold only weak references; the
 * Observation and the pending list keep a Subscriber alive.
 */
#include "base/observe/observation.hpp"

#include "base/async/executor.hpp"

#include "base/observe/changes_pending.hpp"
#include "base/observe/prop.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tandro::rt {

namespace detail {
struct Subscriber {
    std::function<void()> onChange;
    bool dirty = false;
    bool active = true;
};
} // namespace detail

namespace {

thread_local ObservationScope* currentScope = nullptr;

// Notifications waiting for the next turn of the main queue. Main thread only.
struct Pending {
    std::vector<std::shared_ptr<detail::Subscriber>> subscribers;
    bool posted = false;
};
Pending& pending() {
    static Pending p;
    return p;
}

void flush() {
    auto& p = pending();
    p.posted = false;
    // The list is taken out before the callbacks run, since a callback may write properties and so
    // add entries; those go into a fresh list with a new job. due also keeps a Subscriber alive if
    // its callback destroys the Observation.
    auto due = std::move(p.subscribers);
    p.subscribers.clear();
    for (auto& s : due) {
        // An earlier callback in this batch may have reset this subscription.
        if (s->active && s->dirty) {
            // Cleared before the call so that a write made inside onChange schedules another one.
            s->dirty = false;
            s->onChange();
        }
    }
}

// Runs the flush, or (when the main queue drops the job unrun, as a test world does when it ends) forgets
// what was pending so that later writes schedule afresh.
struct FlushJob {
    struct Guard {
        bool ran = false;
        ~Guard() {
            if (!ran) {
                pending().posted = false;
                pending().subscribers.clear();
            }
        }
    };
    // Held by pointer so that moving the job takes the guard along; as a plain member, the
    // moved-from one would be destroyed with ran still false and clear the pending list.
    std::unique_ptr<Guard> guard = std::make_unique<Guard>();
    void operator()() {
        guard->ran = true;
        flush();
    }
};

void schedule(const std::shared_ptr<detail::Subscriber>& s) {
    auto& p = pending();
    p.subscribers.push_back(s);
    if (!p.posted) {
        p.posted = true;
        mainQueue().post(FlushJob{});
    }
}

} // namespace

ObservationScope::ObservationScope() : outer_(currentScope) {
    currentScope = this;
}
ObservationScope::~ObservationScope() {
    // Scopes form a stack, so they must end in reverse order of creation.
    currentScope = outer_;
}

Dependencies ObservationScope::take() {
    Dependencies deps;
    deps.nodes_ = std::move(nodes_);
    nodes_.clear();
    return deps;
}

void ObservationScope::record(const std::shared_ptr<detail::PropNode>& node) {
    if (!currentScope) {
        return;
    }
    auto& nodes = currentScope->nodes_;
    if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) {
        nodes.push_back(node);
    }
}

void ObservationScope::record(const Dependencies& deps) {
    for (const auto& node : deps.nodes_)
        record(node);
}

Observation::Observation(Dependencies deps, std::function<void()> onChange) : nodes_(std::move(deps.nodes_)) {
    // Nothing read, nothing to be told about (most builds of leaf views).
    if (nodes_.empty())
        return;
    subscriber_ = std::make_shared<detail::Subscriber>();
    subscriber_->onChange = std::move(onChange);
    for (auto& node : nodes_) {
        node->subscribe(subscriber_);
    }
}

Observation::~Observation() {
    reset();
}

Observation::Observation(Observation&& other) noexcept
    : subscriber_(std::move(other.subscriber_)), nodes_(std::move(other.nodes_)) {}

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        reset();
        subscriber_ = std::move(other.subscriber_);
        nodes_ = std::move(other.nodes_);
    }
    return *this;
}

bool Observation::dirty() const {
    return subscriber_ && subscriber_->dirty;
}

void Observation::reset() {
    if (subscriber_) {
        // The pending list may still own the Subscriber, so dropping the pointer alone would not
        // stop a call already scheduled.
        subscriber_->active = false;
        subscriber_.reset();
    }
    nodes_.clear();
}

void detail::checkMainQueueWrite() {
#ifdef TANDRO_THREAD_CHECKS
    if (!onMainQueue()) {
        std::fputs("an observable property was written off the main queue\n", stderr);
        std::abort();
    }
#endif
}

bool detail::checksMainQueueWrites() {
#ifdef TANDRO_THREAD_CHECKS
    return true;
#else
    return false;
#endif
}

bool changesPending() {
    return !pending().subscribers.empty();
}

void deliverChanges() {
    // The flush posted for them finds nothing left.
    if (changesPending())
        flush();
}

void detail::PropNode::subscribe(const std::shared_ptr<Subscriber>& s) {
    // Tracker subscribes anew after each run, so without this the list would grow with every
    // rebuild.
    std::erase_if(subscribers_, [](const std::weak_ptr<Subscriber>& w) { return w.expired(); });
    subscribers_.push_back(s);
}

void detail::PropNode::written() {
    std::erase_if(subscribers_, [](const std::weak_ptr<Subscriber>& w) { return w.expired(); });
    for (auto& w : subscribers_) {
        auto s = w.lock();
        // Skipping dirty subscribers folds writes: two writes to one property and one to another
        // give one list entry and one call.
        if (s && s->active && !s->dirty) {
            s->dirty = true;
            schedule(s);
        }
    }
}

} // namespace tandro::rt
