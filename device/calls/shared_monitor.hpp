#pragma once

#include "base/async/serial_queue.hpp"
#include "device/calls/audio_process_subscription.hpp"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tandro::device {

/// A shared watcher of one value: every subscriber gets the current value at once and then each change;
/// the system watch runs only while somebody subscribes. Its state lives on its own serial queue, where the
/// handlers are called; a handler must not read `isWatching` or `current` of its own monitor.
template <class Value> class SharedMonitor : public std::enable_shared_from_this<SharedMonitor<Value>> {
public:
    using Stop = std::function<void()>;
    /// Starts the system watch: takes the change callback (callable from any thread), returns its stop.
    using Start = std::function<Stop(std::function<void(Value)>)>;
    using Handler = std::function<void(const Value&)>;

    static std::shared_ptr<SharedMonitor> make(std::string label, std::function<Value()> read, Start start) {
        return std::shared_ptr<SharedMonitor>(
            new SharedMonitor(std::move(label), std::move(read), std::move(start)));
    }

    bool isWatching() {
        return queue_->syncFor(rt::secs(10), [this] { return stop_ != nullptr; }).value_or(false);
    }

    /// The stored value while watching, else a fresh read.
    Value current() {
        std::optional<Value> value =
            queue_->syncFor(rt::secs(10), [this] { return value_ ? *value_ : read_(); });
        return value ? *value : read_();
    }

    std::unique_ptr<AudioProcessSubscription> subscribe(Handler handler) {
        const std::uint64_t id = ++nextId_;
        queue_->post([self = this->shared_from_this(), id, handler = std::move(handler)] {
            self->subscribers_[id] = handler;
            if (!self->stop_) {
                std::weak_ptr<SharedMonitor> weak = self;
                self->stop_ = self->start_([weak, queue = self->queue_](Value value) {
                    queue->post([weak, value = std::move(value)] {
                        if (auto m = weak.lock()) {
                            m->changed(value);
                        }
                    });
                });
                if (!self->stop_) {
                    self->stop_ = [] {};
                }
                self->value_ = self->read_();
            }
            if (self->value_) {
                handler(*self->value_);
            }
        });
        std::weak_ptr<SharedMonitor> weak = this->shared_from_this();
        return std::make_unique<AudioProcessSubscription>([weak, queue = queue_, id] {
            if (weak.expired()) {
                return;
            }
            queue->post([weak, id] {
                auto m = weak.lock();
                if (!m || m->subscribers_.erase(id) == 0 || !m->subscribers_.empty()) {
                    return;
                }
                Stop stop = std::move(m->stop_);
                m->stop_ = nullptr;
                m->value_.reset();
                if (stop) {
                    stop();
                }
            });
        });
    }

private:
    SharedMonitor(std::string label, std::function<Value()> read, Start start)
        : read_(std::move(read)), start_(std::move(start)),
          queue_(std::make_shared<rt::SerialQueue>(std::move(label))) {}

    void changed(const Value& value) {
        if (!stop_ || (value_ && *value_ == value)) {
            return;
        }
        value_ = value;
        const auto handlers = subscribers_;
        for (const auto& [id, handler] : handlers) {
            handler(value);
        }
    }

    std::function<Value()> read_;
    Start start_;
    std::shared_ptr<rt::SerialQueue> queue_;
    Stop stop_;
    std::optional<Value> value_;
    std::map<std::uint64_t, Handler> subscribers_;
    std::atomic<std::uint64_t> nextId_ = 0;
};

} // namespace tandro::device
