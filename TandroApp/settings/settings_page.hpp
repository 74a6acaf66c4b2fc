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

/// The base of the business settings pages' models: the page state every page shows (the runner's loading,
/// busy and problem, and `notAllowed`), the way to the service, and the pages' own refusal words. Made by
/// the session, one per business, over the one client; main thread only.
///
///     auto reading = read(client()->send<API::Team>({.org = org}));
///     if (auto answer = co_await std::move(reading))
///         team = std::move(*answer);
///
/// A refused read (403) locks the page for the model's life; a refused write says who may change it.
class SettingsPage : public rt::Observable, public app::ModelCalls {
public:
    /// `org` is the business whose page it is; none in the personal space.
    SettingsPage(std::shared_ptr<APIClient> client, std::optional<std::string> org);

    /// The service refused to let this person read the page; never set back.
    rt::Prop<bool> notAllowed{false};

    /// The session's one client.
    [[nodiscard]] const std::shared_ptr<APIClient>& client() const { return client_; }
    /// The business's id; none in the personal space.
    [[nodiscard]] const std::optional<std::string>& org() const { return org_; }

    /// One value of `T` from JSON bytes, with the codec's plain rules; throws the decoder's error.
    template <class T> static T decode(std::string_view data) { return json::decode<T>(data); }

protected:
    bool refused(const APIError& error, app::Call call) override;

private:
    std::shared_ptr<APIClient> client_;
    std::optional<std::string> org_;
};

} // namespace tandro
