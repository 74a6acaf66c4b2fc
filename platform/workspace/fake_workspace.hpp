/*
 * Plays the desktop's part in tests without launching anything. Each lookup, open and handler
 * start first appends an entry with its thread to one list, then works out its answer, so a call
 * that finds no handler is listed too. One mutex guards that list and the settings, which lets a
 * test arrange and inspect on its own thread while the code under test calls from another.
 */
#pragma once

#include "platform/workspace/workspace.hpp"

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tandro::platform {

/// Records every call; handlers come from a table the test fills (keyed by scheme).
class FakeWorkspace final : public Workspace {
public:
    struct Call {
        enum class Kind { lookup, openWith, plainOpen, startHandler };
        Kind kind;
        std::string url;         // the scheme for startHandler
        std::string application; // for openWith
        std::thread::id thread;

        // The thread is left out, so an expected call can be written with {} in its place.
        bool operator==(const Call& other) const {
            return kind == other.kind && url == other.url && application == other.application;
        }
    };

    explicit FakeWorkspace(std::string own = "tandro.desktop") : own_(std::move(own)) {}

    void setHandler(std::string scheme, std::string application) {
        std::lock_guard lock(mutex_);
        handlers_[std::move(scheme)] = std::move(application);
    }
    void setPlainOpenResult(bool result) {
        std::lock_guard lock(mutex_);
        plainOpenResult_ = result;
    }
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    std::optional<std::string> applicationToOpen(std::string_view url) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Call::Kind::lookup, std::string(url), {}, std::this_thread::get_id()});
        const auto colon = url.find(':');
        if (colon == std::string_view::npos)
            return std::nullopt;
        const auto found = handlers_.find(std::string(url.substr(0, colon)));
        if (found == handlers_.end())
            return std::nullopt;
        return found->second;
    }
    // Needs no lock, since own_ is not changed after construction; this call is not recorded.
    std::string ownApplication() const override { return own_; }
    using Workspace::open;
    bool open(std::string_view url, std::string_view application) override {
        std::lock_guard lock(mutex_);
        calls_.push_back(
            {Call::Kind::openWith, std::string(url), std::string(application), std::this_thread::get_id()});
        return true;
    }
    // The inherited overload with a callback lands here through the base's default: it is recorded
    // as plainOpen, and its callback runs on the calling thread once the lock is released.
    bool open(std::string_view url) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Call::Kind::plainOpen, std::string(url), {}, std::this_thread::get_id()});
        return plainOpenResult_;
    }
    bool startHandler(std::string_view scheme) override {
        std::lock_guard lock(mutex_);
        calls_.push_back({Call::Kind::startHandler, std::string(scheme), {}, std::this_thread::get_id()});
        const auto found = handlers_.find(std::string(scheme));
        return found != handlers_.end() && found->second != own_;
    }

private:
    mutable std::mutex mutex_;
    std::string own_;
    std::map<std::string, std::string> handlers_;
    std::vector<Call> calls_;
    bool plainOpenResult_ = true;
};

} // namespace tandro::platform
