#pragma once

#include "TandroApp/app/model_calls.hpp"
#include "base/json/json.hpp"
#include "base/observe/observe.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tandro {

class APIClient;
class SettingsSession;

/// The base of the business settings pages' models: the page state every page shows (the runner's loading,
/// busy and problem, and `notAllowed`), the way to the service, and the pages' own refusal words. Main
/// thread only.
///
///     auto reading = read(client()->send<API::Team>({.org = org}));
///     if (auto answer = co_await std::move(reading))
///         team = std::move(*answer);
///
/// A refused read (403) locks the page for the model's life; a refused write says who may change it.
class SettingsPage : public rt::Observable, public app::ModelCalls {
public:
    explicit SettingsPage(std::shared_ptr<SettingsSession> session);

    /// The service refused to let this person read the page; never set back.
    rt::Prop<bool> notAllowed{false};
    const std::shared_ptr<SettingsSession> session;

    /// The session's one client.
    [[nodiscard]] std::shared_ptr<APIClient> client() const;
    /// The current business's id; none in the personal space.
    [[nodiscard]] std::optional<std::string> org() const;

    /// One value of `T` from JSON bytes, with the codec's plain rules; throws the decoder's error.
    template <class T> static T decode(std::string_view data) { return json::decode<T>(data); }

protected:
    bool refused(const APIError& error, app::Call call) override;
};

} // namespace tandro
