/*
 * Keeps an in-memory process table and a table of watches behind one mutex, so that a test can
 * play the part of the audio system. The setters only change what the reads answer; no handler
 * runs until the test calls the matching fire method. Watches are added through one private path
 * that hands out a token, and cancelling or destroying the token takes the watch out again. The
 * source must outlive its tokens, since they reach back into it through a plain pointer.
 */
#pragma once

#include "platform/audio/audio_process_source.hpp"

#include <map>
#include <mutex>
#include <set>

namespace tandro::platform {

/// An audio process source for tests: the test sets the clients and fires the listeners (on the calling
/// thread); listeners can be refused.
class FakeAudioProcessSource final : public AudioProcessSource {
public:
    enum class Watch { list, activity, restart };

    std::vector<std::uint32_t> processObjectIDs() override {
        std::lock_guard lock(mutex_);
        ++listReads_;
        return ids_;
    }
    std::optional<AudioProcessFacts> facts(std::uint32_t id) override {
        std::lock_guard lock(mutex_);
        const auto it = facts_.find(id);
        return it == facts_.end() ? std::nullopt : std::optional(it->second);
    }
    // An id that was never set answers a default-constructed activity, whereas `facts` answers
    // nullopt for one.
    AudioProcessActivity activity(std::uint32_t id) override {
        std::lock_guard lock(mutex_);
        const auto it = activity_.find(id);
        return it == activity_.end() ? AudioProcessActivity{} : it->second;
    }
    std::unique_ptr<AudioListenerToken> watchProcessList(std::function<void()> handler) override {
        return add(Watch::list, 0, std::move(handler));
    }
    std::unique_ptr<AudioListenerToken> watchActivity(std::uint32_t id,
                                                      std::function<void()> handler) override {
        return add(Watch::activity, id, std::move(handler));
    }
    std::unique_ptr<AudioListenerToken> watchServiceRestart(std::function<void()> handler) override {
        return add(Watch::restart, 0, std::move(handler));
    }

    // What the test sets.
    void setIds(std::vector<std::uint32_t> ids) {
        std::lock_guard lock(mutex_);
        ids_ = std::move(ids);
    }
    void setFacts(std::uint32_t id, std::optional<AudioProcessFacts> facts) {
        std::lock_guard lock(mutex_);
        // nullopt removes the entry, so `facts` then answers as for an id that was never set.
        if (facts) {
            facts_[id] = *facts;
        } else {
            facts_.erase(id);
        }
    }
    void setActivity(std::uint32_t id, AudioProcessActivity activity) {
        std::lock_guard lock(mutex_);
        activity_[id] = activity;
    }
    // Refusal touches only later registrations; watches that already exist stay and still fire.
    void refuse(Watch kind, bool refused) {
        std::lock_guard lock(mutex_);
        if (refused) {
            refused_.insert(kind);
        } else {
            refused_.erase(kind);
        }
    }

    // Firing the listeners.
    void fireList() { fire(Watch::list, 0); }
    void fireActivity(std::uint32_t id) { fire(Watch::activity, id); }
    void fireRestart() { fire(Watch::restart, 0); }

    std::size_t liveWatches() const {
        std::lock_guard lock(mutex_);
        return watches_.size();
    }
    // Counts across all objects of the kind: activity watches on ids 7 and 9 give 2.
    std::size_t liveWatches(Watch kind) const {
        std::lock_guard lock(mutex_);
        std::size_t n = 0;
        for (const auto& [id, w] : watches_) {
            n += w.kind == kind ? 1 : 0;
        }
        return n;
    }
    int listReads() const {
        std::lock_guard lock(mutex_);
        return listReads_;
    }

private:
    struct Entry {
        Watch kind;
        std::uint32_t object;
        std::function<void()> handler;
    };
    struct Token final : AudioListenerToken {
        Token(FakeAudioProcessSource* owner, int id) : owner(owner), id(id) {}
        ~Token() override { cancel(); }
        void cancel() override {
            std::lock_guard lock(owner->mutex_);
            // Ids are not reused, so a second cancel (an explicit one, then the destructor's)
            // finds nothing to erase.
            owner->watches_.erase(id);
        }
        FakeAudioProcessSource* owner;
        int id;
    };

    std::unique_ptr<AudioListenerToken> add(Watch kind, std::uint32_t object, std::function<void()> handler) {
        std::lock_guard lock(mutex_);
        // A refused kind gets a null token and leaves no entry, so the watch counts stay as they
        // were.
        if (refused_.contains(kind)) {
            return nullptr;
        }
        const int id = ++lastId_;
        watches_[id] = Entry{kind, object, std::move(handler)};
        return std::make_unique<Token>(this, id);
    }
    // Matches kind and object together: `fireActivity(7)` reaches activity watches on 7 but not
    // those on 9. List and restart watches are stored under object 0, hence the 0 they are fired
    // with.
    void fire(Watch kind, std::uint32_t object) {
        std::vector<std::function<void()>> handlers;
        {
            std::lock_guard lock(mutex_);
            for (const auto& [id, w] : watches_) {
                if (w.kind == kind && w.object == object) {
                    handlers.push_back(w.handler);
                }
            }
        }
        // Called on copies after the lock is released: the mutex is not recursive, and a handler
        // may read the source, add a watch or cancel its own token.
        for (auto& h : handlers) {
            h();
        }
    }

    mutable std::mutex mutex_;
    std::vector<std::uint32_t> ids_;
    std::map<std::uint32_t, AudioProcessFacts> facts_;
    std::map<std::uint32_t, AudioProcessActivity> activity_;
    std::set<Watch> refused_;
    std::map<int, Entry> watches_;
    int lastId_ = 0;
    int listReads_ = 0;
};

} // namespace tandro::platform
