/*
 * Reports which programs have streams on the PulseAudio server and which input is the default, and
 * tells listeners of changes. Connection handlers run on the loop thread, where the server cannot
 * be read, so they post tasks to a serial queue; the tasks hold the shared state weakly and do
 * nothing once it is gone. For processes, a task reads the clients, compares them with the
 * previous read and fires the listeners for the differences; for the default input it fires them
 * without reading.
 */
#include "base/async/serial_queue.hpp"
#include "platform/audio/audio_process_source.hpp"
#include "platform/audio/default_input.hpp"
#include "platform/audio/listener_registry.hpp"
#include "platform/audio/pulse_connection.hpp"

#include <atomic>
#include <mutex>
#include <set>

namespace tandro::platform {
namespace {

// First half of a listener key. For activity the second half is a pid; list and restart concern no
// single program and use 0.
enum class Kind { list, activity, restart };
using Key = std::pair<Kind, std::uint32_t>;

// What the posted refreshes share with the source; they hold it weakly.
struct Shared {
    // Guards closed and connection. It is held throughout a refresh's read, so the destructor
    // waits for a running one before the connection goes.
    std::mutex mutex;
    bool closed = false;
    pulse::Connection* connection = nullptr;
    std::shared_ptr<ListenerRegistry<Key>> listeners = std::make_shared<ListenerRegistry<Key>>();
    // The last clients seen, on the listener queue.
    pulse::Clients last;
    // True from the first event until a refresh begins: of three events in a row, the first posts
    // and the other two find it set.
    std::atomic<bool> refreshQueued = false;
};

// Reads the clients again and tells the listeners what changed; on the listener queue.
void refresh(Shared& shared, bool restarted) {
    // Cleared before the read, not after: an event that comes while the read is under way may not
    // be in its result and has to post another refresh.
    shared.refreshQueued = false;
    std::optional<pulse::Clients> now;
    bool connected = false;
    {
        std::lock_guard lock(shared.mutex);
        if (shared.closed) {
            return;
        }
        if (shared.connection) {
            connected = true;
            now = shared.connection->clients();
        }
    }
    // A connection made or lost before the pointer was set is still a restart; its clients are read by the
    // read the source posts once the pointer is set.
    if (restarted) {
        shared.listeners->fire({Kind::restart, 0});
    }
    if (!connected) {
        return;
    }
    // No answer counts as no clients. If a connection is lost with pids 7 and 9 known, the restart
    // is followed by a list change and an activity change for both; once reconnected, they are
    // found as new.
    pulse::Clients clients = now.value_or(pulse::Clients{});
    const pulse::Clients before = std::exchange(shared.last, clients);
    // Compared as sets, because the order of pids follows their streams: 7, 9 turning into 9, 7 is
    // no change of the list.
    if (std::set(before.pids.begin(), before.pids.end()) !=
        std::set(clients.pids.begin(), clients.pids.end())) {
        shared.listeners->fire({Kind::list, 0});
    }
    // Collects pids that are new, differ or are gone, so that watchers of an ended program hear of
    // it too. From {7, 9} to {7, 12} with 7 unchanged, 9 and 12 are told.
    std::set<std::uint32_t> changed;
    for (const auto& [pid, activity] : clients.activity) {
        const auto old = before.activity.find(pid);
        if (old == before.activity.end() || old->second != activity) {
            changed.insert(pid);
        }
    }
    for (const auto& [pid, activity] : before.activity) {
        if (!clients.activity.contains(pid)) {
            changed.insert(pid);
        }
    }
    for (std::uint32_t pid : changed) {
        shared.listeners->fire({Kind::activity, pid});
    }
}

class PulseProcessSource final : public AudioProcessSource {
public:
    explicit PulseProcessSource(PulseProcessSourceOptions options)
        : describe_(std::move(options.describe)),
          queue_(std::make_shared<rt::SerialQueue>(options.listenerLabel)) {
        std::weak_ptr<Shared> weak = shared_;
        // Makes a handler that posts a refresh. The handler shares ownership of the queue; the
        // task it posts holds just the weak pointer.
        auto post = [weak, queue = queue_](bool restarted) {
            return [weak, queue, restarted] {
                queue->post([weak, restarted] {
                    if (auto shared = weak.lock()) {
                        refresh(*shared, restarted);
                    }
                });
            };
        };
        pulse::Connection::Events events;
        events.mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                          PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT);
        // Many events in a row come to one read.
        events.onEvent = [weak, post](pa_subscription_event_type_t, std::uint32_t) {
            if (auto shared = weak.lock(); shared && !shared->refreshQueued.exchange(true)) {
                post(false)();
            }
        };
        // A lost connection, and the next one, count as the server's restart.
        events.onReady = post(true);
        events.onLost = post(true);
        connection_ =
            std::make_unique<pulse::Connection>(options.applicationName, options.server, std::move(events));
        {
            std::lock_guard lock(shared_->mutex);
            shared_->connection = connection_.get();
        }
        // A connection made before the pointer was set was read by nobody: read once now.
        post(false)();
    }

    ~PulseProcessSource() override {
        {
            // Comes first: after this no refresh touches the connection, so it can be destroyed
            // without the mutex.
            std::lock_guard lock(shared_->mutex);
            shared_->closed = true;
        }
        connection_.reset();
        queue_.reset();
    }

    std::vector<std::uint32_t> processObjectIDs() override {
        std::optional<pulse::Clients> clients = connection_->clients();
        return clients ? clients->pids : std::vector<std::uint32_t>{};
    }

    std::optional<AudioProcessFacts> facts(std::uint32_t objectID) override {
        // The object ID is the pid itself. describe_ takes a signed number, so 2147483648 and
        // above are refused, as is 0, which stands for an unknown pid.
        if (objectID == 0 || objectID > static_cast<std::uint32_t>(INT32_MAX) || !describe_) {
            return std::nullopt;
        }
        return describe_(static_cast<std::int32_t>(objectID));
    }

    AudioProcessActivity activity(std::uint32_t objectID) override {
        // Reads the server again instead of using shared_->last, which belongs to the listener
        // queue and has no lock.
        std::optional<pulse::Clients> clients = connection_->clients();
        if (!clients) {
            return {};
        }
        const auto it = clients->activity.find(objectID);
        return it == clients->activity.end() ? AudioProcessActivity{} : it->second;
    }

    std::unique_ptr<AudioListenerToken> watchProcessList(std::function<void()> handler) override {
        return shared_->listeners->add({Kind::list, 0}, std::move(handler));
    }
    std::unique_ptr<AudioListenerToken> watchActivity(std::uint32_t objectID,
                                                      std::function<void()> handler) override {
        return shared_->listeners->add({Kind::activity, objectID}, std::move(handler));
    }
    std::unique_ptr<AudioListenerToken> watchServiceRestart(std::function<void()> handler) override {
        return shared_->listeners->add({Kind::restart, 0}, std::move(handler));
    }

private:
    std::function<std::optional<AudioProcessFacts>(std::int32_t)> describe_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::shared_ptr<rt::SerialQueue> queue_;
    std::unique_ptr<pulse::Connection> connection_;
};

struct InputShared {
    std::shared_ptr<ListenerRegistry<int>> listeners = std::make_shared<ListenerRegistry<int>>();
};

class PulseDefaultInput final : public DefaultInputSource {
public:
    explicit PulseDefaultInput(PulseDefaultInputOptions options)
        : queue_(std::make_shared<rt::SerialQueue>(options.listenerLabel)) {
        std::weak_ptr<InputShared> weak = shared_;
        // Posts one firing per event, with no comparison: listeners may be told although the
        // default input is the same.
        auto tell = [weak, queue = queue_] {
            queue->post([weak] {
                if (auto shared = weak.lock()) {
                    shared->listeners->fire(0);
                }
            });
        };
        pulse::Connection::Events events;
        // The default source is the server's; a device's bus may change with its properties.
        events.mask =
            static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SOURCE);
        events.onEvent = [tell](pa_subscription_event_type_t, std::uint32_t) { tell(); };
        events.onReady = tell;
        events.onLost = tell;
        connection_ =
            std::make_unique<pulse::Connection>(options.applicationName, options.server, std::move(events));
    }

    ~PulseDefaultInput() override {
        connection_.reset();
        queue_.reset();
    }

    // Waits for the server's answer; without one the result is a default-constructed
    // DefaultInputInfo.
    DefaultInputInfo read() override { return connection_->defaultInput().value_or(DefaultInputInfo{}); }

    std::unique_ptr<AudioListenerToken> watch(std::function<void()> changed) override {
        return shared_->listeners->add(0, std::move(changed));
    }

private:
    std::shared_ptr<InputShared> shared_ = std::make_shared<InputShared>();
    std::shared_ptr<rt::SerialQueue> queue_;
    std::unique_ptr<pulse::Connection> connection_;
};

} // namespace

std::shared_ptr<AudioProcessSource> makePulseProcessSource(PulseProcessSourceOptions options) {
    return std::make_shared<PulseProcessSource>(std::move(options));
}

std::shared_ptr<DefaultInputSource> makePulseDefaultInput(PulseDefaultInputOptions options) {
    return std::make_shared<PulseDefaultInput>(std::move(options));
}

} // namespace tandro::platform
