#pragma once

#include "base/async/serial_queue.hpp"
#include "device/calls/audio_process_info.hpp"
#include "device/calls/audio_process_subscription.hpp"
#include "platform/audio/audio_process_source.hpp"

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace tandro::device {

/// The live list of the sound server's audio clients, with whether each runs input and output, for any
/// number of subscribers. Watches (listeners, or a poll when the list listener is refused) only while
/// somebody subscribes. Every field lives on one serial queue; subscribers are called there with the whole
/// list, only when it changed.
class AudioProcessMonitor : public std::enable_shared_from_this<AudioProcessMonitor> {
public:
    using Callback = std::function<void(const std::vector<AudioProcessInfo>&)>;
    using ObjectID = std::uint32_t;

    /// `pollInterval` in seconds, finite and positive. No queue: a new one labelled with the brand id and
    /// ".audioprocesses". Reads and installs nothing yet.
    static std::shared_ptr<AudioProcessMonitor> make(std::shared_ptr<platform::AudioProcessSource> source,
                                                     double pollInterval,
                                                     std::shared_ptr<rt::SerialQueue> queue = nullptr);

    /// Any thread, also from inside a subscriber.
    bool isWatching();
    /// Any thread; returns at once. The callback gets the current list soon after, then every change.
    std::unique_ptr<AudioProcessSubscription> subscribe(Callback callback);
    /// The published list while watching; a direct read of the source otherwise.
    std::vector<AudioProcessInfo> snapshot();

    /// The ids of `now` not in `old` (in order, once each) and those of `old` not in `now` (ascending).
    static std::pair<std::vector<ObjectID>, std::vector<ObjectID>> diff(const std::set<ObjectID>& old,
                                                                        const std::vector<ObjectID>& now);
    /// One read of every client with facts, installing nothing.
    static std::vector<AudioProcessInfo> readAll(platform::AudioProcessSource& source);

    AudioProcessMonitor(std::shared_ptr<platform::AudioProcessSource> source, double pollInterval,
                        std::shared_ptr<rt::SerialQueue> queue);

private:
    template <class F> auto onQueue(F fn);
    void startWatching();
    void stopWatching();
    void tearDown();
    void installListWatch();
    void startPoll();
    void schedulePoll();
    void pollTick();
    void listChanged(bool publish);
    void watch(ObjectID id);
    void readActivity(ObjectID id);
    void activityChanged(ObjectID id);
    void serviceRestarted();
    void publishIfChanged();
    void setOrder();
    std::vector<AudioProcessInfo> currentList() const;
    // A handler for the source: hops onto the queue, holding the monitor weakly.
    std::function<void()> hop(void (AudioProcessMonitor::*step)());
    std::function<void()> hopActivity(ObjectID id);

    std::shared_ptr<platform::AudioProcessSource> source_;
    std::shared_ptr<rt::SerialQueue> queue_;
    double pollInterval_;
    bool watching_ = false;
    std::vector<ObjectID> ids_;
    std::vector<ObjectID> order_;
    std::map<ObjectID, platform::AudioProcessFacts> facts_;
    std::set<ObjectID> missingFacts_;
    std::map<ObjectID, platform::AudioProcessActivity> activity_;
    std::map<ObjectID, std::unique_ptr<platform::AudioListenerToken>> activityWatches_;
    std::unique_ptr<platform::AudioListenerToken> listWatch_;
    std::unique_ptr<platform::AudioListenerToken> restartWatch_;
    std::optional<rt::TimerId> poll_;
    std::map<std::uint64_t, Callback> subscribers_;
    std::atomic<std::uint64_t> nextSubscriber_ = 0;
    std::optional<std::vector<AudioProcessInfo>> published_;
};

} // namespace tandro::device
