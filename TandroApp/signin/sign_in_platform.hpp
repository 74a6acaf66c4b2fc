#pragma once

#include "TandroApp/signin/sign_in_sources.hpp"
#include "base/async/serial_queue.hpp"
#include "base/async/task.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

class HttpTransport;
struct AppEnvironment;
namespace platform {
class BrowserAuthorization;
class HostNaming;
class SecurityKeys;
} // namespace platform

/// What the composition root hands the sign-in screens of this system: the passkey provider (offered only
/// when the environment's switch is on), how to make the Google provider for a client id (none for a
/// missing or malformed id), and this computer's name.
struct SignInPlatform {
    std::shared_ptr<PasskeySignIn> passkeys{};
    std::function<std::shared_ptr<GoogleIDTokenSource>(const std::optional<std::string>& clientID)> google{};
    /// This computer's name as the system shows it ("This Mac" when it has none), read off the main queue
    /// once; none: the sign-in screens say "This Mac".
    std::function<rt::Task<std::string>()> computerName{};
};

/// The platform's services the sign-in screens stand on, made by the composition root.
struct SignInServices {
    std::shared_ptr<platform::SecurityKeys> securityKeys;
    std::shared_ptr<platform::BrowserAuthorization> browserAuthorization;
    std::shared_ptr<platform::HostNaming> hostName;
    /// Where the host name is read (a blocking system-bus call): one of the root's off-main queues.
    std::shared_ptr<rt::SerialQueue> runner;
};

/// This system's set: passkeys on roaming security keys for the service's own relying parties, Google in
/// the default browser with a loopback redirect (token exchange over `transport`), and the computer's name
/// read once from the system.
SignInPlatform makeSignInPlatform(const AppEnvironment& environment, std::shared_ptr<HttpTransport> transport,
                                  SignInServices services);

} // namespace tandro
