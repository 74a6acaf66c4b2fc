#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace tandro {

/// An in-process notification centre: named notifications posted synchronously to their observers, on the
/// posting thread. Thread-safe; build one in the composition root.
class NotificationCenter {
public:
    struct Notification {
        std::string name;
        const void* object = nullptr;
    };
    using Observer = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    /// Observes notifications of `name` (of every name when empty). Keep the token to stop observing.
    Token addObserver(std::string name, Observer observer);
    /// Stops an observer; a post already running on another thread may still reach it once.
    void removeObserver(Token token);
    /// Calls every matching observer, in the order they were added, before returning. Observers are called
    /// without the centre's lock held, so they may add, remove or post themselves.
    void post(const std::string& name, const void* object = nullptr);

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const Observer> observer;
    };
    std::mutex mutex_;
    Token next_ = 1;
    std::map<Token, Entry> entries_;
};

} // namespace tandro
