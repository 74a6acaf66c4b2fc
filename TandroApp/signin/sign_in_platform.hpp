#pragma once

#include "TandroApp/signin/sign_in_sources.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class Browser;
class HttpTransport;
struct AppEnvironment;

/// What the composition root hands the sign-in screens of this system: the passkey provider (offered only
/// when the environment's switch is on), how to make the Google provider for a client id (none for a
/// missing or malformed id), and this computer's name.
struct SignInPlatform {
    std::shared_ptr<PasskeySignIn> passkeys{};
    std::function<std::shared_ptr<GoogleIDTokenSource>(const std::optional<std::string>& clientID)> google{};
    std::string computerName = "This Mac";
};

/// This system's set: passkeys on roaming security keys for the service's own relying parties, Google in
/// the default browser with a loopback redirect (token exchange over `transport`), and the computer's name
/// read once from the system.
SignInPlatform makeSignInPlatform(const AppEnvironment& environment, std::shared_ptr<HttpTransport> transport,
                                  std::shared_ptr<Browser> browser);

} // namespace tandro
