#pragma once

#include "TandroApp/signin/sign_in_sources.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro {

/// What the composition root hands the sign-in screens of this system: the passkey provider (offered only
/// when the environment's switch is on), how to make the Google provider for a client id (none for a
/// missing or malformed id), and this computer's name.
struct SignInPlatform {
    std::shared_ptr<PasskeySignIn> passkeys{};
    std::function<std::shared_ptr<GoogleIDTokenSource>(const std::optional<std::string>& clientID)> google{};
    std::string computerName = "This Mac";
};

} // namespace tandro
