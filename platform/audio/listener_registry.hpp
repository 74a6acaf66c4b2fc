#pragma once

// Handlers registered under tokens, called from one thread; internal to platform/audio.

#include "platform/audio/audio_process_source.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace tandro::platform {

/// Handlers under a key. Once a token's cancel has returned, its handler is not called again (a call under
/// way finishes first; a handler may cancel its own token).
template <class Key> class ListenerRegistry : public std::enable_shared_from_this<ListenerRegistry<Key>> {
public:
    std::unique_ptr<AudioListenerToken> add(Key key, std::function<void()> handler) {
        auto entry = std::make_shared<Entry>();
        entry->key = key;
        entry->handler = std::move(handler);
        std::lock_guard lock(mutex_);
        const std::uint64_t id = ++lastId_;
        entries_[id] = entry;
        return std::make_unique<Token>(this->weak_from_this(), id, entry);
    }

    /// Calls every handler of the key on the calling thread.
    void fire(const Key& key) {
        std::vector<std::shared_ptr<Entry>> due;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [id, entry] : entries_) {
                if (entry->key == key) {
                    due.push_back(entry);
                }
            }
        }
        for (const auto& entry : due) {
            std::lock_guard running(entry->mutex);
            if (entry->alive) {
                entry->handler();
            }
        }
    }

    std::size_t size() {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    struct Entry {
        Key key;
        std::function<void()> handler;
        std::recursive_mutex mutex;
        bool alive = true;
    };

    struct Token final : AudioListenerToken {
        Token(std::weak_ptr<ListenerRegistry> owner, std::uint64_t id, std::shared_ptr<Entry> entry)
            : owner(std::move(owner)), id(id), entry(std::move(entry)) {}
        ~Token() override { cancel(); }
        void cancel() override {
            {
                std::lock_guard running(entry->mutex);
                entry->alive = false;
            }
            if (auto registry = owner.lock()) {
                std::lock_guard lock(registry->mutex_);
                registry->entries_.erase(id);
            }
        }
        std::weak_ptr<ListenerRegistry> owner;
        std::uint64_t id;
        std::shared_ptr<Entry> entry;
    };

    std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries_;
    std::uint64_t lastId_ = 0;
};

} // namespace tandro::platform
