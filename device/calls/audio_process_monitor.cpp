#include "device/calls/audio_process_monitor.hpp"

#include "base/async/clock.hpp"
#include "base/log/logger.hpp"
#include "core/kit_brand.hpp"

#include <cmath>
#include <stdexcept>

namespace tandro::device {
namespace {

const log::Logger& audioLog() {
    static const log::Logger logger(KitBrand::current().id, "audio");
    return logger;
}

// Long enough for any read of the source; a wait that still runs out answers as if nothing were known.
const rt::Duration syncLimit = rt::secs(10);

AudioProcessInfo rowOf(AudioProcessMonitor::ObjectID id, const platform::AudioProcessFacts& facts,
                       const platform::AudioProcessActivity& activity) {
    return {id, facts.pid, facts.bundleID, facts.processName, activity.input, activity.output, facts.ours};
}

} // namespace

std::shared_ptr<AudioProcessMonitor>
AudioProcessMonitor::make(std::shared_ptr<platform::AudioProcessSource> source, double pollInterval,
                          std::shared_ptr<rt::SerialQueue> queue) {
    if (!(std::isfinite(pollInterval) && pollInterval > 0)) {
        throw std::invalid_argument("the poll interval must be a finite positive number of seconds");
    }
    if (!queue) {
        queue = std::make_shared<rt::SerialQueue>(KitBrand::current().id + ".audioprocesses");
    }
    return std::make_shared<AudioProcessMonitor>(std::move(source), pollInterval, std::move(queue));
}

AudioProcessMonitor::AudioProcessMonitor(std::shared_ptr<platform::AudioProcessSource> source,
                                         double pollInterval, std::shared_ptr<rt::SerialQueue> queue)
    : source_(std::move(source)), queue_(std::move(queue)), pollInterval_(pollInterval) {}

template <class F> auto AudioProcessMonitor::onQueue(F fn) {
    return queue_->syncFor(syncLimit, std::move(fn));
}

bool AudioProcessMonitor::isWatching() {
    return onQueue([this] { return watching_; }).value_or(false);
}

std::unique_ptr<AudioProcessSubscription> AudioProcessMonitor::subscribe(Callback callback) {
    // The registration holds the monitor strongly until it has run.
    auto self = shared_from_this();
    // Handed out here, so that the cancel action knows its id at once.
    const std::uint64_t id = ++nextSubscriber_;
    queue_->post([self, id, callback = std::move(callback)]() mutable {
        self->subscribers_[id] = callback;
        if (!self->watching_) {
            self->startWatching();
        }
        callback(self->published_ ? *self->published_ : self->currentList());
    });
    std::weak_ptr<AudioProcessMonitor> weak = self;
    return std::make_unique<AudioProcessSubscription>([weak, id] {
        if (auto monitor = weak.lock()) {
            monitor->queue_->post([weak, id] {
                auto m = weak.lock();
                if (!m || m->subscribers_.erase(id) == 0) {
                    return;
                }
                if (m->subscribers_.empty()) {
                    m->stopWatching();
                }
            });
        }
    });
}

std::vector<AudioProcessInfo> AudioProcessMonitor::snapshot() {
    return onQueue([this] {
               if (watching_) {
                   return published_ ? *published_ : currentList();
               }
               return readAll(*source_);
           })
        .value_or(std::vector<AudioProcessInfo>{});
}

std::pair<std::vector<AudioProcessMonitor::ObjectID>, std::vector<AudioProcessMonitor::ObjectID>>
AudioProcessMonitor::diff(const std::set<ObjectID>& old, const std::vector<ObjectID>& now) {
    std::vector<ObjectID> added;
    std::set<ObjectID> seen;
    for (ObjectID id : now) {
        if (!old.contains(id) && seen.insert(id).second) {
            added.push_back(id);
        }
    }
    const std::set<ObjectID> present(now.begin(), now.end());
    std::vector<ObjectID> removed;
    for (ObjectID id : old) {
        if (!present.contains(id)) {
            removed.push_back(id);
        }
    }
    return {added, removed};
}

std::vector<AudioProcessInfo> AudioProcessMonitor::readAll(platform::AudioProcessSource& source) {
    std::vector<AudioProcessInfo> out;
    for (ObjectID id : source.processObjectIDs()) {
        if (std::optional<platform::AudioProcessFacts> facts = source.facts(id)) {
            out.push_back(rowOf(id, *facts, source.activity(id)));
        }
    }
    return out;
}

std::function<void()> AudioProcessMonitor::hop(void (AudioProcessMonitor::*step)()) {
    // The queue is captured beside the weak monitor, so the handler never keeps the monitor alive.
    return [queue = queue_, weak = weak_from_this(), step] {
        queue->post([weak, step] {
            if (auto m = weak.lock()) {
                ((*m).*step)();
            }
        });
    };
}

std::function<void()> AudioProcessMonitor::hopActivity(ObjectID id) {
    return [queue = queue_, weak = weak_from_this(), id] {
        queue->post([weak, id] {
            if (auto m = weak.lock()) {
                m->activityChanged(id);
            }
        });
    };
}

void AudioProcessMonitor::startWatching() {
    watching_ = true;
    restartWatch_ = source_->watchServiceRestart(hop(&AudioProcessMonitor::serviceRestarted));
    installListWatch();
    listChanged(false);
    published_ = currentList();
}

void AudioProcessMonitor::stopWatching() {
    watching_ = false;
    if (restartWatch_) {
        restartWatch_->cancel();
        restartWatch_.reset();
    }
    tearDown();
}

void AudioProcessMonitor::tearDown() {
    if (listWatch_) {
        listWatch_->cancel();
        listWatch_.reset();
    }
    if (poll_) {
        queue_->cancel(*poll_);
        poll_.reset();
    }
    for (auto& [id, token] : activityWatches_) {
        token->cancel();
    }
    activityWatches_.clear();
    ids_.clear();
    order_.clear();
    facts_.clear();
    missingFacts_.clear();
    activity_.clear();
    published_.reset();
}

void AudioProcessMonitor::installListWatch() {
    listWatch_ = source_->watchProcessList([queue = queue_, weak = weak_from_this()] {
        queue->post([weak] {
            if (auto m = weak.lock()) {
                m->listChanged(true);
            }
        });
    });
    if (listWatch_) {
        if (poll_) {
            queue_->cancel(*poll_);
            poll_.reset();
        }
        return;
    }
    if (!poll_) {
        audioLog().error(
            "Core Audio wouldn't take the process-list listener; looking every %{public}ld s instead",
            static_cast<long>(pollInterval_));
        startPoll();
    }
}

void AudioProcessMonitor::startPoll() {
    if (!poll_) {
        schedulePoll();
    }
}

void AudioProcessMonitor::schedulePoll() {
    poll_ = queue_->at(rt::after(rt::clock().now(), rt::secs(pollInterval_)), [weak = weak_from_this()] {
        if (auto m = weak.lock()) {
            m->poll_.reset();
            // The next firing is set before the tick, which clears it again once the listener is taken.
            m->schedulePoll();
            m->pollTick();
        }
    });
}

void AudioProcessMonitor::pollTick() {
    if (!watching_ || listWatch_) {
        return;
    }
    installListWatch();
    listChanged(false);
    for (const auto& [id, facts] : facts_) {
        if (!activityWatches_.contains(id)) {
            readActivity(id);
        }
    }
    publishIfChanged();
}

void AudioProcessMonitor::readActivity(ObjectID id) {
    activity_[id] = source_->activity(id);
}

void AudioProcessMonitor::listChanged(bool publish) {
    if (!watching_) {
        return;
    }
    ids_ = source_->processObjectIDs();
    std::set<ObjectID> known;
    for (const auto& [id, facts] : facts_) {
        known.insert(id);
    }
    const auto [added, removed] = diff(known, ids_);
    for (ObjectID id : removed) {
        if (auto watch = activityWatches_.find(id); watch != activityWatches_.end()) {
            watch->second->cancel();
            activityWatches_.erase(watch);
        }
        facts_.erase(id);
        activity_.erase(id);
    }
    missingFacts_.clear();
    for (ObjectID id : added) {
        if (std::optional<platform::AudioProcessFacts> facts = source_->facts(id)) {
            missingFacts_.erase(id);
            facts_[id] = *facts;
            watch(id);
            readActivity(id);
        } else {
            missingFacts_.insert(id);
        }
    }
    for (const auto& [id, facts] : facts_) {
        if (!activityWatches_.contains(id)) {
            watch(id);
            readActivity(id);
        }
    }
    setOrder();
    if (publish) {
        publishIfChanged();
    }
}

void AudioProcessMonitor::setOrder() {
    order_.clear();
    for (ObjectID id : ids_) {
        if (facts_.contains(id)) {
            order_.push_back(id);
        }
    }
}

void AudioProcessMonitor::watch(ObjectID id) {
    if (activityWatches_.contains(id)) {
        return;
    }
    if (std::unique_ptr<platform::AudioListenerToken> token = source_->watchActivity(id, hopActivity(id))) {
        activityWatches_[id] = std::move(token);
    }
}

void AudioProcessMonitor::activityChanged(ObjectID id) {
    if (!watching_) {
        return;
    }
    if (!missingFacts_.empty()) {
        for (auto it = missingFacts_.begin(); it != missingFacts_.end();) {
            const ObjectID missing = *it;
            if (std::optional<platform::AudioProcessFacts> facts = source_->facts(missing)) {
                it = missingFacts_.erase(it);
                facts_[missing] = *facts;
                watch(missing);
                readActivity(missing);
            } else {
                ++it;
            }
        }
        setOrder();
    }
    if (facts_.contains(id)) {
        readActivity(id);
    }
    publishIfChanged();
}

void AudioProcessMonitor::serviceRestarted() {
    if (!watching_) {
        return;
    }
    audioLog().notice("coreaudiod restarted; watching the audio processes again");
    std::optional<std::vector<AudioProcessInfo>> remembered = published_;
    tearDown();
    installListWatch();
    listChanged(false);
    published_ = std::move(remembered);
    publishIfChanged();
}

std::vector<AudioProcessInfo> AudioProcessMonitor::currentList() const {
    std::vector<AudioProcessInfo> out;
    out.reserve(order_.size());
    for (ObjectID id : order_) {
        const auto activity = activity_.find(id);
        out.push_back(
            rowOf(id, facts_.at(id),
                  activity == activity_.end() ? platform::AudioProcessActivity{} : activity->second));
    }
    return out;
}

void AudioProcessMonitor::publishIfChanged() {
    std::vector<AudioProcessInfo> list = currentList();
    if (published_ && *published_ == list) {
        return;
    }
    published_ = list;
    // A copy: a subscriber's own cancel or subscribe only queues, but the list must stay one for all.
    const std::map<std::uint64_t, Callback> callbacks = subscribers_;
    for (const auto& [id, callback] : callbacks) {
        callback(list);
    }
}

} // namespace tandro::device
