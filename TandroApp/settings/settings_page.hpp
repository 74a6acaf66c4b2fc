#pragma once

#include "base/async/task.hpp"
#include "base/json/json.hpp"
#include "base/observe/observe.hpp"
#include "core/problem.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

class APIClient;
class SessionModel;

/// The base of the business settings pages' models: the four pieces of page state every page shows, the way
/// to the service, and the one runner through which every read and write of a page goes, with the pages'
/// failure words. Main thread only.
///
///     auto answer = co_await run(false, client()->send<API::Team>({.org = org}));   // a read
///     if (answer) team = std::move(*answer);
///
/// A refused read (403) locks the page for the model's life; a refused write says who may change it.
class SettingsPage : public rt::Observable {
public:
    explicit SettingsPage(std::shared_ptr<SessionModel> session);
    virtual ~SettingsPage() = default;
    SettingsPage(const SettingsPage&) = delete;
    SettingsPage& operator=(const SettingsPage&) = delete;

    /// A read of this page is running.
    rt::Prop<bool> loading{false};
    /// A write of this page is running.
    rt::Prop<bool> busy{false};
    rt::Prop<std::optional<Problem>> problem{};
    /// The service refused to let this person read the page; never set back.
    rt::Prop<bool> notAllowed{false};
    const std::shared_ptr<SessionModel> session;

    /// The session's one client.
    [[nodiscard]] std::shared_ptr<APIClient> client() const;
    /// The current business's id; none in the personal space.
    [[nodiscard]] std::optional<std::string> org() const;

    /// Runs one call of the page (`write` false for a read, true for a write) and hands back its value, or
    /// none when it failed (the failure is recorded). Calls may overlap; each clears its own flag at its end.
    /// Cancelling the calling task ends it with rt::Cancelled and records nothing.
    template <class T> rt::Task<std::optional<T>> run(bool write, rt::Task<T> body) {
        rt::Prop<bool>& flag = write ? busy : loading;
        flag = true;
        problem = std::nullopt;
        std::optional<T> value;
        std::exception_ptr failure;
        bool cancelled = false;
        try {
            value = co_await std::move(body);
        } catch (const rt::Cancelled&) {
            cancelled = true;
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure && !cancelled)
            record(write, failure);
        flag = false;
        if (cancelled)
            std::rethrow_exception(failure);
        co_return value;
    }

    /// One value of `T` from JSON bytes, with the codec's plain rules; throws the decoder's error.
    template <class T> static T decode(std::string_view data) { return json::decode<T>(data); }

private:
    void record(bool write, std::exception_ptr failure);
};

} // namespace tandro
