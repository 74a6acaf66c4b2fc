#pragma once

#include "TandroApp/app/app_environment.hpp"
#include "api/client/stored_session.hpp"
#include "base/async/task.hpp"

#include <memory>

namespace tandro {

class APIClient;

/// What the sign-in models and steps ask of the session, and nothing more: the session is one. Main thread
/// only.
class SignInSession {
public:
    virtual ~SignInSession() = default;

    /// The one client.
    [[nodiscard]] virtual std::shared_ptr<APIClient> serviceClient() const = 0;
    [[nodiscard]] virtual const AppEnvironment& appEnvironment() const = 0;
    /// Keeps the session the service gave and moves on as signed in.
    virtual rt::Task<void> signedIn(StoredSession session) = 0;
};

} // namespace tandro
