/*
 * Keeps observers in a map under a mutex and posts to a snapshot of the matching ones. Tokens only
 * count up, so the map's order is the order of adding.
 */
#include "core/notification_center.hpp"

#include <vector>

namespace tandro {

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Observer observer) {
    std::lock_guard lock(mutex_);
    Token token = next_++;
    entries_.emplace(token, Entry{std::move(name), std::make_shared<const Observer>(std::move(observer))});
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    std::lock_guard lock(mutex_);
    entries_.erase(token);
}

void NotificationCenter::post(const std::string& name, const void* object) {
    std::vector<std::shared_ptr<const Observer>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [token, entry] : entries_) {
            if (entry.name.empty() || entry.name == name) {
                matching.push_back(entry.observer);
            }
        }
    }
    // The lock is released by now. The shared pointers keep each observer alive, so one removed by
    // an earlier observer in this post is still called.
    const Notification notification{name, object};
    for (const auto& observer : matching) {
        (*observer)(notification);
    }
}

} // namespace tandro
