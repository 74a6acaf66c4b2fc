#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tandro::text::detail {

/// Formatters built once per key and shared: building an ICU formatter costs tens of microseconds, far more
/// than formatting with it, and screens format the same few kinds of text on every rebuild. Bounded: past
/// `limit` keys it starts again, so a stream of distinct keys cannot grow it without end. Values must be safe
/// to use from several threads once built.
template <typename Value> class FormatterCache {
public:
    explicit FormatterCache(std::size_t limit = 128) : limit_(limit) {}

    template <typename Make> Value get(const std::string& key, Make&& make) {
        {
            std::lock_guard lock(mutex_);
            if (auto found = entries_.find(key); found != entries_.end())
                return found->second;
        }
        // Built outside the lock: two threads may both build one, and either copy is right.
        Value made = std::forward<Make>(make)();
        std::lock_guard lock(mutex_);
        if (entries_.size() >= limit_)
            entries_.clear();
        entries_.emplace(key, made);
        return made;
    }

private:
    std::size_t limit_;
    std::mutex mutex_;
    std::map<std::string, Value, std::less<>> entries_;
};

} // namespace tandro::text::detail
