#pragma once

#include "TandroApp/app/off_main.hpp"
#include "TandroDesktopApp/me/me_importer.hpp"
#include "base/async/clock.hpp"
#include "base/async/sleep.hpp"
#include "base/settings/settings_store.hpp"
#include "device/device_data_error.hpp"

#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tandro::me_test {

/// The computer's side, scripted; calls counted. By default a computer with neither Messages nor Apple
/// Notes, as this desktop is.
struct FakeSources final : DesktopMeSources {
    std::atomic<bool> readable = true;
    std::vector<std::string> accounts;
    std::optional<std::int64_t> latest;
    std::vector<SelfMessage> messages;
    std::exception_ptr messagesError;
    std::vector<device::NotesBridge::Note> changed;
    std::exception_ptr notesError;
    /// Real-thread worlds only: how long the slow calls take.
    rt::Duration readDelay{};
    bool messagesHere = false;
    bool notesHere = false;

    std::atomic<int> canReadCalls = 0, accountCalls = 0, latestCalls = 0, messageCalls = 0, notesCalls = 0,
                     askCalls = 0;
    std::mutex mutex;
    std::vector<std::pair<std::int64_t, std::vector<std::string>>> asked;
    std::vector<WallTime> notesSince;

    bool canReadMessages() override {
        ++canReadCalls;
        return readable;
    }
    std::vector<std::string> ownAccounts() override {
        ++accountCalls;
        return accounts;
    }
    std::optional<std::int64_t> latestMessage() override {
        ++latestCalls;
        return latest;
    }
    std::vector<SelfMessage> selfMessages(std::int64_t after,
                                          const std::vector<std::string>& handles) override {
        ++messageCalls;
        {
            std::lock_guard lock(mutex);
            asked.emplace_back(after, handles);
        }
        if (readDelay.count() > 0)
            rt::blockingSleep(readDelay);
        if (messagesError)
            std::rethrow_exception(messagesError);
        std::vector<SelfMessage> out;
        for (const auto& m : messages)
            if (m.rowID > after)
                out.push_back(m);
        return out;
    }
    std::vector<device::NotesBridge::Note> notes(WallTime since) override {
        ++notesCalls;
        {
            std::lock_guard lock(mutex);
            notesSince.push_back(since);
        }
        if (readDelay.count() > 0)
            rt::blockingSleep(readDelay);
        if (notesError)
            std::rethrow_exception(notesError);
        return changed;
    }
    bool askForNotes() override {
        ++askCalls;
        return true;
    }
    bool hasMessages() override { return messagesHere; }
    bool hasNotes() override { return notesHere; }
};

/// The service side, scripted; every call recorded.
struct FakeSink final : MeNotesSink {
    std::optional<bool> open = true;
    /// The meOpen answer comes after this long (virtual time), so a test can act mid-pass.
    rt::Duration openDelay{};
    /// The add with this index (0-based, counted over the sink's life) throws.
    std::optional<int> failAdd;
    std::optional<int> failReplace;
    /// Me note ids gone on the service.
    std::vector<std::string> gone;
    int meOpenCalls = 0;
    std::vector<std::pair<std::string, std::string>> added;    // text, key
    std::vector<std::pair<std::string, std::string>> replaced; // id, body
    int adds = 0, replaces = 0;
    std::function<void()> onAdd;

    rt::Task<std::optional<bool>> meOpen() override {
        ++meOpenCalls;
        if (openDelay.count() > 0)
            (void)co_await rt::sleepFor(openDelay);
        co_return open;
    }
    rt::Task<std::string> add(std::string text, std::string key) override {
        const int index = adds++;
        if (onAdd)
            onAdd();
        if (failAdd == index)
            throw std::runtime_error("offline");
        added.emplace_back(text, key);
        co_return "me-" + std::to_string(added.size());
    }
    rt::Task<bool> replace(std::string noteId, std::string body) override {
        const int index = replaces++;
        if (failReplace == index)
            throw std::runtime_error("offline");
        if (std::find(gone.begin(), gone.end(), noteId) != gone.end())
            co_return false;
        replaced.emplace_back(noteId, body);
        co_return true;
    }
};

/// An importer over the two fakes, the given store and the runtime's wall clock. Make it after the world.
inline std::shared_ptr<MeImporter>
importer(std::shared_ptr<SettingsStore> defaults,
         std::shared_ptr<FakeSources> sources = std::make_shared<FakeSources>(),
         std::shared_ptr<FakeSink> sink = std::make_shared<FakeSink>()) {
    return std::make_shared<MeImporter>(
        std::move(sink), std::move(sources), std::move(defaults), [] { return rt::clock().wall(); },
        std::make_shared<app::OffMain>(app::OffMain::filesLabel));
}

} // namespace tandro::me_test
